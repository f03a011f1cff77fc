// The session's part in editing through working files and in managing
// objects: creating, deleting, copying and moving.

#include "session/ZopeSession.h"

#include "lib/StringLib.h"

// ---------------------------------------------------------------------------
// Working files

std::string TZopeSession::HandOut(uint64_t serial, int32_t index, const std::string &text,
                                  const std::string &extension) {
    TItem *record = Records.Find(serial);
    if (!record)
        return {};
    // The index in a name can come round again for another object, and a
    // file of an earlier connection can lie there: such a file stays with
    // its object, and this one gets a name of its own.
    auto taken = [&](const std::string &candidate) {
        const uint64_t owner = WorkFileOwner(candidate);
        return owner != serial && (owner != 0 || FileExists(WorkDir + "/" + candidate));
    };
    std::string name = WorkFileName(index, record->Id, extension);
    for (int n = 2; taken(name); ++n)
        name = WorkFileName(index, record->Id + "(" + IntToText(n) + ")", extension);
    record->EditFile = name;
    const std::string file = WorkDir + "/" + name;
    WriteFileBytes(file, NormalizeLines(text));
    WorkFileOwners[name] = serial;
    record->LastOpened = DateTimeNow();
    return file;
}

uint64_t TZopeSession::WorkFileOwner(const std::string &fileName) const {
    auto it = WorkFileOwners.find(fileName);
    return it == WorkFileOwners.end() ? 0 : it->second;
}

bool TZopeSession::GoneFromItsFolder(const TItem &record) const {
    if (Records.Shown(record.Serial))
        return false;
    // The folder's path is the object's without "/" and the id at its end
    // (the root "/" gives its children paths of one slash).
    const std::string &path = record.Path;
    const std::string tail = "/" + record.Id;
    if (path.size() < tail.size() || path.compare(path.size() - tail.size(), tail.size(), tail) != 0)
        return false;
    const std::string folder = path.substr(0, path.size() - tail.size());
    for (const std::string &candidate : {folder, folder.empty() ? std::string("/") : folder}) {
        const TItem *parent = Records.FindPath(candidate);
        if (parent && Records.Shown(parent->Serial) && parent->Listed &&
            ChildPath(parent->Path, record.Id) == path)
            return true;
    }
    return false;
}

std::vector<TDueFile> TZopeSession::DueWorkFiles(const std::string &extension) const {
    std::vector<TDueFile> due;
    for (const TDirEntry &entry : ListEntries(WorkDir, extension)) {
        // Files are matched to their objects by name, never by the index in
        // the name: the index may name another node by now.
        const uint64_t serial = WorkFileOwner(entry.Name);
        const TItem *record = serial ? Records.Find(serial) : nullptr;
        if (!record)
            continue;   // not ours, or the object is gone
        if (!(entry.Time > record->LastOpened))
            continue;
        // Deleted on the server behind our back: nothing to store into.
        // LastOpened stays, so the file goes should the object come back.
        if (GoneFromItsFolder(*record))
            continue;
        due.push_back({serial, entry.Name});
    }
    return due;
}

TZopeSession::TWorkFileStore TZopeSession::StoreWorkFile(const TDueFile &due) {
    TWorkFileStore out;
    const TItem *record = Records.Find(due.Serial);
    if (!record)
        return out;
    out.Found = true;
    out.Path = record->Path;
    const std::string title = record->Title;
    const std::string text = EscapeMarkup(NormalizeLines(ReadFileBytes(WorkDir + "/" + due.Name)));
    out.Outcome = StoreSource(out.Path, title, text);
    if (TItem *again = Records.Find(due.Serial))
        again->LastOpened = DateTimeNow();
    return out;
}

// ---------------------------------------------------------------------------
// Creating, deleting, copying and moving

void TZopeSession::AddObject(const std::string &folderPath, const std::string &addMethod, const std::string &id,
                             const std::string &title) {
    Call(folderPath, BuildMethodCall({addMethod, EscapeMarkup(id), EscapeMarkup(title)}));
}

void TZopeSession::FillObject(const std::string &path, const std::string &text, const std::string &title) {
    Call(path, BuildMethodCall({"manage_edit", EscapeMarkup(NormalizeLines(text)), EscapeMarkup(title)}));
}

void TZopeSession::DeleteObject(const std::string &folderPath, const std::string &id) {
    Call(folderPath, BuildMethodCall({"manage_delObjects", EscapeMarkup(id)}));
}

void TZopeSession::CutObject(const std::string &folderPath, const std::string &path, const std::string &id) {
    Call(folderPath, BuildMethodCall({"manage_cutObjects", EscapeMarkup(id)}));
    CutPath = path;
    CutId = id;
}

void TZopeSession::CopyObject(const std::string &folderPath, const std::string &id) {
    Call(folderPath, BuildMethodCall({"manage_copyObjects", EscapeMarkup(id)}));
}

TMovePlan TZopeSession::PasteObjects(const std::string &targetPath, bool targetListed) {
    TMovePlan plan;
    if (!CutPath.empty()) {
        const std::string newPath = ChildPath(targetPath, CutId);
        const TItem *there = Records.FindPath(newPath);
        if (newPath != CutPath && targetListed && !(there && Records.Shown(there->Serial))) {
            plan.From = CutPath;
            plan.To = newPath;
        }
    }
    CutPath.clear();
    CutId.clear();
    Call(targetPath, BuildMethodCall({"manage_pasteObjects"}));
    return plan;
}

void TZopeSession::FollowMove(TMovePlan &plan) {
    if (plan.From.empty())
        return;
    const TItem *left = Records.FindPath(plan.From);
    if (left && Records.Shown(left->Serial))
        return;
    Records.Move(plan.From, plan.To);
    plan.Followed = true;
}

void TZopeSession::ConfirmMove(const TMovePlan &plan) {
    if (!plan.Followed)
        return;
    const TItem *arrived = Records.FindPath(plan.To);
    if (!(arrived && Records.Shown(arrived->Serial)))
        Records.Move(plan.To, plan.From);
}
