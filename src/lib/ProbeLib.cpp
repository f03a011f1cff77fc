#include "lib/ProbeLib.h"

#include "lib/StringLib.h"

#include <algorithm>
#include <unordered_set>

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

// The answer's lines: split at CR LF, a lone CR and a lone LF.
std::vector<std::string_view> AnswerLines(std::string_view body) {
    std::vector<std::string_view> lines;
    lines.reserve(body.size() / 16);
    size_t start = 0;
    for (size_t i = 0; i < body.size(); ++i) {
        const char c = body[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(body.substr(start, i - start));
            if (c == '\r' && i + 1 < body.size() && body[i + 1] == '\n')
                ++i;
            start = i + 1;
        }
    }
    if (start < body.size())
        lines.push_back(body.substr(start));
    return lines;
}

// The id of a line "_id_" + id + "=" + id, which the probe writes for each
// object; an id may hold "=" itself, so the line is read by its halves.
bool ReadIdLine(std::string_view line, std::string_view &id) {
    if (line.size() < 5 || line.compare(0, 4, "_id_") != 0 || (line.size() - 5) % 2 != 0)
        return false;
    const size_t n = (line.size() - 5) / 2;
    if (line[4 + n] != '=' || line.substr(4, n) != line.substr(5 + n))
        return false;
    id = line.substr(4, n);
    return true;
}

// The value of a line key + id + "=" + value; false for another line.
bool ReadValueLine(std::string_view line, std::string_view key, std::string_view id, std::string_view &value) {
    const size_t head = key.size() + id.size() + 1;
    if (line.size() < head || line.compare(0, key.size(), key) != 0 || line.compare(key.size(), id.size(), id) != 0 ||
        line[head - 1] != '=')
        return false;
    value = line.substr(head);
    return true;
}

// An id that could not name a child of the folder: it would name the
// folder itself, its parent or another object.
bool UsableId(std::string_view id) {
    return !id.empty() && id != "." && id != ".." && id.find('/') == std::string_view::npos;
}

struct TBlock {
    std::string_view IdLine;
    TProbeEntry Entry;
};

}  // namespace

int ParseProbeListing(std::string_view body, std::vector<TProbeEntry> &entries) {
    entries.clear();
    if (body.compare(0, 4, "_id_") != 0)
        return -3;

    // Each object is a block of five lines, all keyed by its own id: "_id_",
    // "title_" (a title holding line breaks goes on over further lines up
    // to the size line), "size_", "type_", "datetime_".  Reading a block by
    // its id keeps such a title from passing for objects of its own.  An
    // answer that ends inside a block was cut short: no listing.
    const std::vector<std::string_view> lines = AnswerLines(body);
    std::vector<TBlock> blocks;
    std::unordered_set<std::string_view> seen;
    size_t i = 0;
    while (i < lines.size()) {
        std::string_view id;
        if (!ReadIdLine(lines[i], id)) {
            ++i;   // a stray line between blocks belongs to no object
            continue;
        }
        TBlock block;
        block.IdLine = lines[i++];
        std::string_view title, size, type, datetime;
        if (i >= lines.size() || !ReadValueLine(lines[i], "title_", id, title))
            return -2;
        std::string fullTitle(title);
        for (++i; i < lines.size() && !ReadValueLine(lines[i], "size_", id, size); ++i)
            fullTitle.append("\n").append(lines[i]);
        if (i + 2 >= lines.size() || !ReadValueLine(lines[i + 1], "type_", id, type) ||
            !ReadValueLine(lines[i + 2], "datetime_", id, datetime))
            return -2;
        i += 3;
        if (!UsableId(id) || !seen.insert(id).second)
            continue;
        TProbeEntry &e = block.Entry;
        e.Id = std::string(id);
        e.Title = std::move(fullTitle);
        e.SizeText = std::string(size);
        e.MetaType = EffectiveMetaType(std::string(type), e.Title);
        e.DateTime = std::string(datetime);
        blocks.push_back(std::move(block));
    }

    // The tree shows the objects in the order of their id lines, case
    // ignored, punctuation before digits before letters.
    std::stable_sort(blocks.begin(), blocks.end(),
                     [](const TBlock &a, const TBlock &b) { return CompareText(a.IdLine, b.IdLine) < 0; });
    entries.reserve(blocks.size());
    for (TBlock &b : blocks)
        entries.push_back(std::move(b.Entry));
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
