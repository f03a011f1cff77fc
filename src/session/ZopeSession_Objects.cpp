// The session's part in managing objects: creating, deleting, copying and
// moving.

#include "session/ZopeSession.h"

#include "lib/StringLib.h"
#include "net/Reasons.h"

// ---------------------------------------------------------------------------
// Creating, deleting, copying and moving

void TZopeSession::AddObject(const std::string &folderPath, const std::string &addMethod, const std::string &id,
                             const std::string &title) {
    // The folder's own constructors (manage_addFolder,
    // manage_addDTMLMethod, manage_addDTMLDocument) take the same names
    // from a form.
    Invoke(folderPath, addMethod, {{"id", id}, {"title", title}}, "Adding " + ChildPath(folderPath, id));
}

// Nothing is returned here: the result of either call is dropped. Over plain HTTP, StoreSource
// undoes the escaping before it posts the form, so escaping here only meets what that method
// expects.
void TZopeSession::FillObject(const std::string &path, const std::string &text, const std::string &title) {
    // The same bytes and title either way: an XML-RPC string's line ends
    // are read as LF, and the edit form takes the title with the source.
    if (Plain) {
        StoreSource(path, title, EscapeMarkup(XmlLineEnds(NormalizeLines(text))));
        return;
    }
    Call(path, BuildMethodCall({"manage_edit", EscapeMarkup(NormalizeLines(text)), EscapeMarkup(title)}),
         "Storing " + path);
}

TChangeOutcome TZopeSession::DeleteObject(const std::string &folderPath, const std::string &id) {
    return TChangeOutcome{
        Invoke(folderPath, "manage_delObjects", {{"ids", id}}, "Deleting " + ChildPath(folderPath, id)).Why};
}

// The remembered cut is dropped before the request, so after a refused cut PasteObjects has no
// move to plan.
TChangeOutcome TZopeSession::CutObject(const std::string &folderPath, const std::string &path, const std::string &id) {
    CutPath.clear();
    CutId.clear();
    TChangeOutcome out{Invoke(folderPath, "manage_cutObjects", {{"ids", id}}, "Cutting " + path).Why};
    if (out.Done()) {
        CutPath = path;
        CutId = id;
    }
    return out;
}

TChangeOutcome TZopeSession::CopyObject(const std::string &folderPath, const std::string &id) {
    return TChangeOutcome{
        Invoke(folderPath, "manage_copyObjects", {{"ids", id}}, "Copying " + ChildPath(folderPath, id)).Why};
}

TMovePlan TZopeSession::PasteObjects(const std::string &targetPath, bool targetListed) {
    TMovePlan plan;
    if (!CutPath.empty()) {
        const std::string newPath = ChildPath(targetPath, CutId);
        if (newPath != CutPath && targetListed) {
            plan.From = CutPath;
            plan.To = newPath;
        }
    }
    CutPath.clear();
    CutId.clear();
    // The clipboard goes as the cookie the cut or copy set.
    plan.Why = Invoke(targetPath, "manage_pasteObjects", {}, "Pasting into " + targetPath).Why;
    if (!plan.Done())
        plan.From.clear(), plan.To.clear();
    return plan;
}

void TZopeSession::MoveRecords(const std::string &from, const std::string &to) {
    Records.Move(from, to);
    // Collected first, because erasing and inserting while iterating could invalidate the iterator
    // or visit a new key.
    std::vector<std::pair<std::string, TLaterDigest>> moved;
    // The added slash keeps siblings out: "/a/x" takes "/a/x/y" but not "/a/xy".
    for (const auto &[path, digest] : SourceDigests)
        if (path == from || path.rfind(from + "/", 0) == 0)
            moved.emplace_back(path, digest);
    for (const auto &[path, digest] : moved) {
        SourceDigests.erase(path);
        // From "/a/x" to "/b/x", the key "/a/x/y" keeps its tail "/y" and becomes "/b/x/y".
        SourceDigests[to + path.substr(from.size())] = digest;
    }
}

void TZopeSession::ReleaseRecords(const std::string &path) {
    for (auto &[name, file] : WorkFiles) {
        const TItem *record = Records.Find(file.Serial);
        // The record's path wins, since file.Path is refreshed only when WatchedNow runs and may
        // predate a move.
        const std::string &at = record ? record->Path : file.Path;
        if (at == path || at.rfind(path + "/", 0) == 0)
            file.Deleted = true;
    }
    // Last, because the loop above finds current paths through these records.
    Records.Release(path);
}
