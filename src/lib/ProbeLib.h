#pragma once
// The probe: a small DTML document in the tree's root that lists the
// objects of the folder it is requested through, five "key=value" lines per
// object, in one answer.

#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

// The probe's id and its source (11 lines, each ended by a line feed).
extern const char *const kProbeId;
std::string ProbeText();

// One object of a listing, as the probe describes it.
struct TProbeEntry {
    std::string Id;        // never empty, ".", ".." nor holding "/"
    std::string Title;     // line breaks kept
    std::string DateTime;
    std::string MetaType;  // "Broken Product" already applied
    std::string SizeText;  // still text: the caller converts it
};

// Reads a probe answer.  -3 when it is no listing (empty, or not beginning
// with "_id_"), -2 when it ends inside an object's block (cut short: no
// listing either); otherwise 0 with the
// objects ordered by id without case (punctuation before digits before
// letters), each read from its own block of lines keyed exactly by its id.
// Ids that could not name a child of the folder are left out, and an id
// listed twice is shown once.
int ParseProbeListing(std::string_view body, std::vector<TProbeEntry> &entries);

// The same reading, piece by piece as the answer arrives: Begin, Take of
// each piece in order, then Finish, which gives what ParseProbeListing
// gives for the pieces put together.  Each object is read once its block
// is complete, so that after the last piece only the sort is left.
class TProbeParser {
public:
    void Begin();
    void Take(std::string_view piece);
    int Finish(std::vector<TProbeEntry> &entries);
    size_t BytesTaken() const { return Taken; }

private:
    enum class TState { First, Between, Title, Size, Type, DateTime, Failed, NoListing };
    void Line(std::string_view line);
    void EndBlock(std::string_view dateTime);
    struct TBlock {
        std::string IdLine;
        TProbeEntry Entry;
    };
    TState State = TState::First;
    std::string Pending;       // the start of a line that has not ended yet
    size_t Taken = 0;
    bool AfterCr = false;      // the last piece ended a line with a CR: a LF next ends nothing more
    std::string Id, IdLine, Title, Size, Type;
    std::vector<TBlock> Blocks;
    std::unordered_set<std::string> Seen;
};

// Zope's management listing as a GET of
// folder/manage_get_sortedObjects?sortkey=position&revkey=asc gives it:
// the repr of a list of {'id': ..., 'quoted_id': ..., 'obj': <...>}, one
// a child, without loading more of each object than its class and path.
// Gives ids and kinds (from the objects' classes; empty for a class not
// named in ClassMetaType) with no titles, sizes or times, in the order
// and with the ids ParseProbeListing would give.  0, or -3 when the body is
// no such list, or an object in it lives elsewhere than folderPath + "/" +
// its id (a leaf acquires its folder's listing: its "children" would be
// its siblings; below a virtual host's root the physical path may begin
// with more folders), or no object says where it lives.  An empty body is an
// empty folder (Zope answers 204 for one).
int ParseObjectList(std::string_view body, const std::string &folderPath, std::vector<TProbeEntry> &entries);

// The meta type of a stock Zope class by its name ("DTMLMethod" gives
// "DTML Method"); empty for others.
std::string ClassMetaType(std::string_view className);

// Whether objects of the meta type are folders of Zope's own (Folder,
// Folder (Ordered), BTreeFolder2), whose management listing lists their
// own objects: another object acquires its folder's.
bool IsFolderKind(const std::string &metaType);

// "Product" objects whose title begins with "BROKEN PRODUCT " (any case).
std::string EffectiveMetaType(const std::string &metaType, const std::string &title);

// The position of metaType in names, case ignored; 0 when absent.
int MetaTypeIndex(const std::vector<std::string> &names, const std::string &metaType);
