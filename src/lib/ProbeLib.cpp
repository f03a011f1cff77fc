#include "lib/ProbeLib.h"

#include "lib/ObjectPath.h"
#include "lib/StringLib.h"

#include <algorithm>
#include <cstdint>
#include <utility>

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

// The tree shows the objects in the order of their id lines, case
// ignored, punctuation before digits before letters.  The blocks are
// taken.
template <class TBlocks> void TakeInTreeOrder(TBlocks &blocks, std::vector<TProbeEntry> &entries) {
    using TBlock = typename TBlocks::value_type;
    std::stable_sort(blocks.begin(), blocks.end(),
                     [](const TBlock &a, const TBlock &b) { return CompareText(a.IdLine, b.IdLine) < 0; });
    entries.reserve(blocks.size());
    for (TBlock &b : blocks)
        entries.push_back(std::move(b.Entry));
    blocks.clear();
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
    case TState::DateTime:
        if (!ReadValueLine(line, "datetime_", Id, value)) {
            State = TState::Failed;
            return;
        }
        State = TState::Between;
        EndBlock(value);
        return;
    default: return;
    }
}

// The block's last line came: its object joins the listing, unless its id
// could name no child or was listed before.
void TProbeParser::EndBlock(std::string_view dateTime) {
    if (!UsableId(Id) || !Seen.insert(Id).second)
        return;
    TBlock block;
    block.IdLine = std::move(IdLine);
    TProbeEntry &e = block.Entry;
    e.Id = Id;
    e.Title = std::move(Title);
    e.SizeText = std::move(Size);
    e.MetaType = EffectiveMetaType(Type, e.Title);
    e.DateTime.assign(dateTime);
    Blocks.push_back(std::move(block));
    Title.clear();
    Size.clear();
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
    TakeInTreeOrder(Blocks, entries);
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

// ---------------------------------------------------------------------------
// The management listing (manage_get_sortedObjects), read as Python writes
// a list of dicts: OFS/ObjectManager.py gives each child as
// {'id': id, 'quoted_id': quote(id), 'obj': child}, and the child's repr is
// "<DTMLMethod at /folder/id>" (OFS/SimpleItem.py Item.__repr__, " used for
// /other" added when acquired from elsewhere) or, for classes without that
// repr, persistent's "<OFS.userfolder.UserFolder object at 0x... oid 0x2 in
// <ZODB.Connection.Connection object at 0x...>>".  Ids hold no "<", ">" or
// "&" (checkValidId), so the brackets of a repr nest cleanly.

std::string ClassMetaType(std::string_view className) {
    // The stock classes of Zope 5.13 and 6.2 with Products.PythonScripts,
    // each class's meta_type.
    static const std::pair<const char *, const char *> kClasses[] = {
        {"Folder", "Folder"},
        {"OrderedFolder", "Folder (Ordered)"},
        {"DTMLMethod", "DTML Method"},
        {"DTMLDocument", "DTML Document"},
        {"File", "File"},
        {"Image", "Image"},
        {"ZopePageTemplate", "Page Template"},
        {"PythonScript", "Script (Python)"},
        {"UserFolder", "User Folder"},
        {"VirtualHostMonster", "Virtual Host Monster"},
        {"BTreeFolder2", "BTreeFolder2"},
    };
    for (const auto &c : kClasses)
        if (className == c.first)
            return c.second;
    return {};
}

bool IsFolderKind(const std::string &metaType) {
    return metaType == "Folder" || metaType == "Folder (Ordered)" || metaType == "BTreeFolder2";
}

namespace {

class TReprReader {
public:
    explicit TReprReader(std::string_view text) : Text(text) {}
    bool AtEnd() { return Skip() >= Text.size(); }
    bool Take(char c) {
        if (Skip() < Text.size() && Text[At] == c) {
            ++At;
            return true;
        }
        return false;
    }
    // A Python string literal, '...' or "...", with its escapes.
    bool String(std::string &out) {
        out.clear();
        Skip();
        return ReadPythonQuoted(Text, At, false, out);
    }
    // An object's repr, <...> with what it nests.
    bool Object(std::string_view &out) {
        if (Skip() >= Text.size() || Text[At] != '<')
            return false;
        const size_t start = At;
        int depth = 0;
        while (At < Text.size()) {
            const char c = Text[At++];
            if (c == '<')
                ++depth;
            else if (c == '>' && --depth == 0) {
                out = Text.substr(start + 1, At - start - 2);
                return true;
            }
        }
        return false;
    }

private:
    size_t Skip() {
        while (At < Text.size() && (Text[At] == ' ' || Text[At] == '\n' || Text[At] == '\r' || Text[At] == '\t'))
            ++At;
        return At;
    }
    std::string_view Text;
    size_t At = 0;
};

// One {'id': ..., 'quoted_id': ..., 'obj': <...>} of the list: its id and
// its object's repr, without the brackets.  False when it is no such dict.
bool ReadObjectDict(TReprReader &r, std::string &id, std::string_view &object) {
    if (!r.Take('{'))
        return false;
    std::string key, text;
    bool hasId = false, hasObject = false;
    for (bool firstKey = true; !r.Take('}'); firstKey = false) {
        if ((!firstKey && !r.Take(',')) || !r.String(key) || !r.Take(':'))
            return false;
        if (key == "obj") {
            if (!r.Object(object))
                return false;
            hasObject = true;
        } else if (r.String(text)) {
            if (key == "id") {
                id = text;
                hasId = true;
            }
        } else {
            return false;
        }
    }
    return hasId && hasObject;
}

// Where an object's repr says it lives.
enum class TPlace { Unsaid, Here, Elsewhere };

// "DTMLMethod at /folder/id", "OFS.userfolder.UserFolder object at 0x...":
// the class's name without its module, and whether the object lives at
// want (the path's end).
TPlace ReadRepr(std::string_view object, const std::string &want, std::string_view &className) {
    const size_t space = object.find(' ');
    const std::string_view name = object.substr(0, space);
    className = name;
    if (const size_t dot = name.rfind('.'); dot != std::string_view::npos)
        className = name.substr(dot + 1);
    if (space == std::string_view::npos || object.compare(space, 4, " at ") != 0 || object.size() <= space + 4 ||
        object[space + 4] != '/')
        return TPlace::Unsaid;
    std::string_view where = object.substr(space + 4);
    if (const size_t usedFor = where.find(" used for "); usedFor != std::string_view::npos)
        where = where.substr(0, usedFor);
    // The physical path: below a virtual host's root it begins with
    // the folders above that root.
    if (where.size() < want.size() || where.compare(where.size() - want.size(), want.size(), want) != 0)
        return TPlace::Elsewhere;
    return TPlace::Here;
}

}  // namespace

int ParseObjectList(std::string_view body, const std::string &folderPath, std::vector<TProbeEntry> &entries) {
    entries.clear();
    TReprReader r(body);
    if (r.AtEnd())
        return 0;
    if (!r.Take('['))
        return -3;
    std::string base = folderPath;
    while (!base.empty() && base.back() == '/')
        base.pop_back();
    struct TBlock {
        std::string IdLine;
        TProbeEntry Entry;
    };
    std::vector<TBlock> blocks;
    std::unordered_set<std::string> seen;
    bool placed = false;   // some object said where it lives
    bool first = true;
    while (!r.Take(']')) {
        if (!first && !r.Take(','))
            return -3;
        first = false;
        std::string id;
        std::string_view object;
        if (!ReadObjectDict(r, id, object))
            return -3;
        std::string_view className;
        const TPlace place = ReadRepr(object, ChildPath(base, id), className);
        if (place == TPlace::Elsewhere)
            return -3;
        placed = placed || place == TPlace::Here;
        if (!UsableId(id) || !seen.insert(id).second)
            continue;
        TBlock b;
        b.IdLine = "_id_" + id + "=" + id;
        b.Entry.Id = std::move(id);
        b.Entry.MetaType = ClassMetaType(className);
        blocks.push_back(std::move(b));
    }
    if (!r.AtEnd() || (!blocks.empty() && !placed))
        return -3;
    // The probe's order (TProbeParser::Finish).
    TakeInTreeOrder(blocks, entries);
    return 0;
}
