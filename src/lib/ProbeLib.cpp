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

namespace {


// Hashing and equality of keys without case, on views into the answer, so
// that 50,000 keys cost no allocation.
struct TFoldHash {
    size_t operator()(std::string_view s) const {
        size_t h = 1469598103934665603ull;
        for (char c : s)
            h = (h ^ uint8_t(LowerAscii(c))) * 1099511628211ull;
        return h;
    }
};
struct TFoldEqual {
    bool operator()(std::string_view a, std::string_view b) const { return SameText(a, b); }
};

bool FoldedIdLine(std::string_view line) { return line.size() >= 4 && SameText(line.substr(0, 4), "_id_"); }

}  // namespace

int ParseProbeListing(std::string_view body, std::vector<TProbeEntry> &entries) {
    entries.clear();
    if (body.empty() || !IsIdLine(body))
        return -3;

    // The objects are the listing's lines sorted without case, the "_id_"
    // lines first; a value is that of the first line, in the same order,
    // with the wanted key.  Both follow without sorting every line: the
    // lines beginning "_id_" (any case) stand together in the sorted order,
    // so only they are sorted, and of the lines of one key the first in
    // sorted order is the least by CompareText (the earlier on a tie).
    std::vector<std::string_view> idLines;
    std::unordered_map<std::string_view, std::string_view, TFoldHash, TFoldEqual> firstLine;
    firstLine.reserve(body.size() / 20);
    auto take = [&](std::string_view line) {
        if (FoldedIdLine(line))
            idLines.push_back(line);
        auto [it, added] = firstLine.emplace(KeyOf(line), line);
        if (!added && CompareText(line, it->second) < 0)
            it->second = line;
    };
    size_t start = 0;
    for (size_t i = 0; i < body.size(); ++i) {
        char c = body[i];
        if (c == '\r' || c == '\n') {
            take(body.substr(start, i - start));
            if (c == '\r' && i + 1 < body.size() && body[i + 1] == '\n')
                ++i;
            start = i + 1;
        }
    }
    if (start < body.size())
        take(body.substr(start));

    std::stable_sort(idLines.begin(), idLines.end(),
                     [](std::string_view a, std::string_view b) { return CompareText(a, b) < 0; });

    std::string key;
    auto lookup = [&](std::string_view prefix, const std::string &id) {
        key.assign(prefix);
        key += id;
        auto it = firstLine.find(key);
        return it == firstLine.end() ? std::string() : std::string(ValueOf(it->second));
    };

    // A title holding a line break can put a stray line in front of the
    // "_id_" lines; the objects begin at the first of those.
    auto first = std::find_if(idLines.begin(), idLines.end(), IsIdLine);
    entries.reserve(size_t(idLines.end() - first));
    for (auto it = first; it != idLines.end() && IsIdLine(*it); ++it) {
        TProbeEntry e;
        e.Id = std::string(KeyOf(*it).substr(4, 50));
        e.Title = lookup("title_", e.Id);
        e.DateTime = lookup("datetime_", e.Id);
        e.MetaType = EffectiveMetaType(lookup("type_", e.Id), e.Title);
        e.SizeText = lookup("size_", e.Id);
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
