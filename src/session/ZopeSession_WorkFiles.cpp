// The session's part in editing through working files: handing sources
// out, finding the files that changed, and what must outlive the run.

#include "session/ZopeSession.h"

#include "lib/Digest.h"
#include "lib/StringLib.h"

TItem *TZopeSession::RecordFor(const std::string &path, bool &isNew) {
    TItem *record = Records.RecordFor(path, isNew);
    if (!isNew)
        return record;
    for (auto &[name, file] : WorkFiles)
        if (!file.Orphaned && !file.Deleted && file.Serial == 0 && file.Path == path) {
            file.Serial = record->Serial;
            record->EditFile = name;
            record->LastOpened = file.HandedOut;
        }
    return record;
}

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
        return owner != serial && (WorkFiles.count(candidate) || FileExists(WorkDir + "/" + candidate));
    };
    std::string name = WorkFileName(index, record->Id, extension);
    for (int n = 2; taken(name); ++n)
        name = WorkFileName(index, record->Id + "(" + IntToText(n) + ")", extension);
    const std::string file = WorkDir + "/" + name;
    // The server's bytes as they are: an editor that saves them unchanged
    // sends nothing.
    WriteFileBytes(file, text);
    record->EditFile = name;
    record->LastOpened = DateTimeNow();
    TWorkFile &entry = WorkFiles[name];
    entry = TWorkFile{};
    entry.Name = name;
    entry.Path = record->Path;
    entry.MetaType = record->MetaType;
    entry.Serial = serial;
    entry.HandedOut = record->LastOpened;
    entry.Sent = ContentDigest(text);
    return file;
}

const TWorkFile *TZopeSession::WorkFile(const std::string &name) const {
    auto it = WorkFiles.find(name);
    return it == WorkFiles.end() ? nullptr : &it->second;
}

uint64_t TZopeSession::WorkFileOwner(const std::string &fileName) const {
    const TWorkFile *file = WorkFile(fileName);
    return file && !file->Orphaned && !file->Deleted ? file->Serial : 0;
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

bool TZopeSession::ReadWorkFile(const TWorkFile &file, std::string &bytes) const {
    const std::string path = WorkDir + "/" + file.Name;
    TFileStamp before, after;
    if (!ReadOwnFile(path, bytes, before) || !StampOf(path, after))
        return false;
    // Still being written: the next tick reads it whole.
    return before == after;
}

std::vector<TDueFile> TZopeSession::DueWorkFiles() {
    std::vector<TDueFile> due;
    for (auto &[name, file] : WorkFiles) {
        if (file.Orphaned || file.Deleted)
            continue;
        // Files are matched to their objects by name, never by the index in
        // the name: the index may name another node by now.
        if (file.Serial != 0) {
            const TItem *record = Records.Find(file.Serial);
            if (!record)
                continue;   // deleted through the program
            // Deleted on the server behind our back: nothing to store into.
            if (GoneFromItsFolder(*record))
                continue;
            file.Path = record->Path;   // it may have moved
        }
        TDueFile d;
        if (!ReadWorkFile(file, d.Bytes))
            continue;
        const std::string digest = ContentDigest(d.Bytes);
        if (digest == file.Sent || digest == file.Held)
            continue;
        d.Name = name;
        d.Path = file.Path;
        d.MetaType = file.MetaType;
        d.Serial = file.Serial;
        due.push_back(std::move(d));
    }
    return due;
}

void TZopeSession::WorkFileSent(const TDueFile &due) {
    auto it = WorkFiles.find(due.Name);
    if (it == WorkFiles.end())
        return;
    it->second.Sent = ContentDigest(due.Bytes);
    it->second.Held.clear();
    if (TItem *record = Records.Find(it->second.Serial))
        record->LastOpened = DateTimeNow();
}

void TZopeSession::HoldWorkFile(const TDueFile &due) {
    auto it = WorkFiles.find(due.Name);
    if (it != WorkFiles.end())
        it->second.Held = ContentDigest(due.Bytes);
}

std::vector<std::string> TZopeSession::WorkFilesToKeep() const {
    std::vector<std::string> keep;
    for (const auto &[name, file] : WorkFiles) {
        std::string bytes;
        if (ReadWholeFile(WorkDir + "/" + name, bytes) != TReadState::Ok)
            continue;   // gone, or nothing we would read
        if (file.Orphaned || ContentDigest(bytes) != file.Sent)
            keep.push_back(name);
    }
    return keep;
}
