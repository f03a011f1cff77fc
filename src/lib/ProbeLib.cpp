#include "lib/ProbeLib.h"

#include "lib/StringLib.h"

#include <algorithm>
#include <unordered_map>

const char *const kProbeId = "QuilletProbe";

std::string ProbeText() {
    return "<dtml-if version>\n"
           "0.5B\n"
           "<dtml-else>\n"
           "<dtml-in \"PARENTS[0].objectValues()\">\n"
           "_id_<dtml-var id>=<dtml-var id>\n"
           "title_<dtml-var id>=<dtml-var title>\n"
           "size_<dtml-var id>=<dtml-var get_size>\n"
           "type_<dtml-var id>=<dtml-var meta_type>\n"
           "datetime_<dtml-var id>=problem!\n"
           "</dtml-in>\n"
           "</dtml-if>\n";
}

namespace {

std::string_view KeyOf(std::string_view line) {
    size_t eq = line.find('=');
    return eq == std::string_view::npos ? line : line.substr(0, eq);
}

std::string_view ValueOf(std::string_view line) {
    size_t eq = line.find('=');
    return eq == std::string_view::npos ? std::string_view() : line.substr(eq + 1);
}

bool IsIdLine(std::string_view line) { return line.size() >= 4 && line.compare(0, 4, "_id_") == 0; }

}  // namespace

int ParseProbeListing(std::string_view body, std::vector<TProbeEntry> &entries) {
    entries.clear();
    if (body.empty() || !IsIdLine(body))
        return -3;

    // Split without copying: the views point into body.
    std::vector<std::string_view> lines;
    lines.reserve(body.size() / 24);
    size_t start = 0;
    for (size_t i = 0; i < body.size(); ++i) {
        char c = body[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(body.substr(start, i - start));
            if (c == '\r' && i + 1 < body.size() && body[i + 1] == '\n')
                ++i;
            start = i + 1;
        }
    }
    if (start < body.size())
        lines.push_back(body.substr(start));

    std::stable_sort(lines.begin(), lines.end(),
                     [](std::string_view a, std::string_view b) { return CompareText(a, b) < 0; });

    // The first line of each key in sorted order answers the look-ups.
    std::unordered_map<std::string, std::string_view> values;
    values.reserve(lines.size());
    for (std::string_view line : lines)
        values.emplace(FoldCase(KeyOf(line)), ValueOf(line));
    auto lookup = [&values](const std::string &key) {
        auto it = values.find(FoldCase(key));
        return it == values.end() ? std::string() : std::string(it->second);
    };

    // A title holding a line break can put a stray line (even an empty one)
    // in front of the "_id_" lines; the objects begin at the first of those.
    auto first = std::find_if(lines.begin(), lines.end(), IsIdLine);
    entries.reserve(size_t(std::count_if(first, lines.end(), IsIdLine)));
    for (auto it = first; it != lines.end() && IsIdLine(*it); ++it) {
        std::string_view key = KeyOf(*it);
        TProbeEntry e;
        e.Id = std::string(key.substr(4, 50));
        e.Title = lookup("title_" + e.Id);
        e.DateTime = lookup("datetime_" + e.Id);
        e.MetaType = EffectiveMetaType(lookup("type_" + e.Id), e.Title);
        e.SizeText = lookup("size_" + e.Id);
        entries.push_back(std::move(e));
    }
    return 0;
}

std::string EffectiveMetaType(const std::string &metaType, const std::string &title) {
    static const std::string kBroken = "BROKEN PRODUCT ";
    if (metaType == "Product" && UpperCase(title).compare(0, kBroken.size(), kBroken) == 0)
        return "Broken Product";
    return metaType;
}

int MetaTypeIndex(const std::vector<std::string> &names, const std::string &metaType) {
    for (size_t i = 0; i < names.size(); ++i)
        if (SameText(names[i], metaType))
            return int(i);
    return 0;
}
