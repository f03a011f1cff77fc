#include "lib/ProbeLib.h"

#include "lib/StringLib.h"

#include <algorithm>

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

}  // namespace

// Each object is a block of five lines, all keyed by its own id: "_id_",
// "title_" (a title holding line breaks goes on over further lines up to
// the size line), "size_", "type_", "datetime_".  Reading a block by its
// id keeps such a title from passing for objects of its own.  An answer
// that ends inside a block was cut short: no listing.  Lines end at CR LF,
// a lone CR and a lone LF.

void TProbeParser::Begin() {
    State = TState::First;
    Pending.clear();
    Taken = 0;
    AfterCr = false;
    Blocks.clear();
    Seen.clear();
}

void TProbeParser::Take(std::string_view piece) {
    Taken += piece.size();
    size_t start = 0;
    for (size_t i = 0; i < piece.size(); ++i) {
        const char c = piece[i];
        if (c != '\r' && c != '\n')
            continue;
        // The LF of a CR LF whose CR ended the last piece.
        if (c == '\n' && i == 0 && AfterCr && Pending.empty()) {
            AfterCr = false;
            start = 1;
            continue;
        }
        if (Pending.empty()) {
            Line(piece.substr(start, i - start));
        } else {
            Pending.append(piece.substr(start, i - start));
            Line(Pending);
            Pending.clear();
        }
        if (c == '\r' && i + 1 < piece.size() && piece[i + 1] == '\n')
            ++i;
        AfterCr = c == '\r' && i + 1 == piece.size();
        start = i + 1;
    }
    if (start < piece.size()) {
        Pending.append(piece.substr(start));
        AfterCr = false;
    }
}

void TProbeParser::Line(std::string_view line) {
    if (State == TState::First) {
        if (line.compare(0, 4, "_id_") != 0) {
            State = TState::NoListing;
            return;
        }
        State = TState::Between;
    }
    std::string_view value;
    switch (State) {
    case TState::Between: {
        std::string_view id;
        if (!ReadIdLine(line, id))
            return;   // a stray line between blocks belongs to no object
        Id.assign(id);
        IdLine.assign(line);
        State = TState::Title;
        return;
    }
    case TState::Title:
        if (!ReadValueLine(line, "title_", Id, value)) {
            State = TState::Failed;
            return;
        }
        Title.assign(value);
        State = TState::Size;
        return;
    case TState::Size:
        if (ReadValueLine(line, "size_", Id, value)) {
            Size.assign(value);
            State = TState::Type;
        } else {
            Title.append("\n").append(line);
        }
        return;
    case TState::Type:
        if (!ReadValueLine(line, "type_", Id, value)) {
            State = TState::Failed;
            return;
        }
        Type.assign(value);
        State = TState::DateTime;
        return;
    case TState::DateTime: {
        if (!ReadValueLine(line, "datetime_", Id, value)) {
            State = TState::Failed;
            return;
        }
        State = TState::Between;
        if (!UsableId(Id) || !Seen.insert(Id).second)
            return;
        TBlock block;
        block.IdLine = std::move(IdLine);
        TProbeEntry &e = block.Entry;
        e.Id = Id;
        e.Title = std::move(Title);
        e.SizeText = std::move(Size);
        e.MetaType = EffectiveMetaType(Type, e.Title);
        e.DateTime.assign(value);
        Blocks.push_back(std::move(block));
        Title.clear();
        Size.clear();
        return;
    }
    default: return;
    }
}

int TProbeParser::Finish(std::vector<TProbeEntry> &entries) {
    entries.clear();
    if (!Pending.empty()) {
        const std::string last = std::move(Pending);
        Pending.clear();
        Line(last);
    }
    if (State == TState::First || State == TState::NoListing)
        return -3;
    if (State != TState::Between)
        return -2;
    // The tree shows the objects in the order of their id lines, case
    // ignored, punctuation before digits before letters.
    std::stable_sort(Blocks.begin(), Blocks.end(),
                     [](const TBlock &a, const TBlock &b) { return CompareText(a.IdLine, b.IdLine) < 0; });
    entries.reserve(Blocks.size());
    for (TBlock &b : Blocks)
        entries.push_back(std::move(b.Entry));
    Blocks.clear();
    Seen.clear();
    return 0;
}

int ParseProbeListing(std::string_view body, std::vector<TProbeEntry> &entries) {
    TProbeParser parser;
    parser.Begin();
    parser.Take(body);
    return parser.Finish(entries);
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
