// The session's part in editing through working files: handing sources
// out, finding the files that changed, and what must outlive the run.

#include "session/ZopeSession.h"

#include "lib/Digest.h"
#include "lib/Errors.h"
#include "lib/ObjectKinds.h"
#include "lib/StringLib.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace {

// Touched in the working directory before the files are read: its change
// time is the file system's clock at that moment (FileClockNow).  The
// leading dot keeps it apart from every working file's name, which begins
// with digits.
const char *const kClockFile = ".clock";

std::string TooLargeWhy(const std::string &name, long long size, const std::string &metaType, long long limit) {
    return "its working file " + name + " holds " + SizeText(size) + ", more than the server takes for a " +
           metaType + " (" + SizeText(limit) + " at most). The file stays as it is; a smaller version of it is " +
           "stored as usual.";
}

// What the watcher last settled on: a file that keeps this stamp is not
// read again.  A stamp that a later write could leave as it is (the file
// changed in the same tick of the file system's clock as it was read) is
// not kept.
void SettleOn(TWorkFile &file, const TDueFile &due, const std::string &digest) {
    if (due.Settled) {
        file.Seen = due.Stamp;
        file.SeenDigest = digest;
    } else {
        file.Seen = TFileStamp{};
        file.SeenDigest.clear();
    }
}

}  // namespace

long long LargestSource(const std::string &metaType, size_t readLimit) {
    // Zope takes a request body into memory only up to its
    // form-memory-limit, 1 MiB in a stock instance (FORM_MEMORY_LIMIT in
    // ZPublisher/HTTPRequest.py, zope.conf form-memory-limit), and refuses
    // a larger one with 400 "data exceeds memory limit".  That holds for
    // DTML (manage_edit over XML-RPC), Page Templates and Scripts (their
    // PUT reads REQUEST['BODY']).  A DTML request holds the text escaped
    // and wrapped, so a file somewhat smaller than the limit may still be
    // refused; the server then says so, as for any refusal.  A File's PUT
    // reads BODYFILE and has no such limit, but what is stored must be read
    // back, after the store and by the check before the next one, and no
    // answer is taken beyond readLimit.
    constexpr long long kFormMemoryLimit = 1LL << 20;
    if (SourceKindOf(metaType) == TSourceKind::File)
        return (long long)readLimit;
    return kFormMemoryLimit;
}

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
    entry.SentSize = (long long)text.size();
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

bool TZopeSession::WatchedNow(TWorkFile &file, const std::function<bool(const TItem &)> &gone) const {
    if (file.Orphaned || file.Deleted)
        return false;
    // Files are matched to their objects by name, never by the index in
    // the name: the index may name another node by now.
    if (file.Serial != 0) {
        const TItem *record = Records.Find(file.Serial);
        if (!record)
            return false;   // deleted through the program
        // Deleted on the server behind our back: nothing to store into.
        if (gone && gone(*record))
            return false;
        file.Path = record->Path;   // it may have moved
    }
    return true;
}

void TZopeSession::ReadWorkFiles(std::vector<TDueFile> &due, const std::vector<long long> &maxBytes) {
    if (Running)
        throw std::logic_error("working files were read while a server call ran");
    const std::string dir = WorkDir;
    const std::string what = due.size() == 1 ? "Reading the working file " + due.front().Name
                                             : "Reading " + IntToText(int32_t(due.size())) + " working files";
    long long reads = 0;
    TTransferJob job(what, [&due, &maxBytes, &dir, &reads](TTransferProgress &progress) {
        // Taken before any file is read: whatever changes a file after
        // this moment gives it a change time of at least clock, so a file
        // whose change time lies before it keeps its stamp only while it
        // keeps its bytes.
        long long clock = 0;
        const bool clockKnown = FileClockNow(dir + "/" + kClockFile, clock);
        const auto stopped = [&progress] { return progress.Stopped(); };
        for (size_t i = 0; i < due.size() && !stopped(); ++i) {
            TDueFile &d = due[i];
            const std::string path = dir + "/" + d.Name;
            TFileStamp after;
            ++reads;
            // Still being written when its stamp changed meanwhile: the
            // next call reads it whole.
            if (!ReadOwnFile(path, d.Bytes, d.Stamp, maxBytes[i], stopped) || !StampOf(path, after) ||
                after != d.Stamp) {
                std::string().swap(d.Bytes);
                continue;
            }
            d.Digest = ContentDigest(d.Bytes);
            d.Settled = clockKnown && d.Stamp.CTimeNs < clock;
        }
    });
    // No call begins while the files are read, as while a request runs.
    AwaitJob(job);
    WorkFileReadCount += reads;
    job.Rethrow();
}

std::vector<TDueFile> TZopeSession::DueWorkFiles(const std::function<bool(const TItem &)> &gone) {
    // What the stamps say, here: only the files they do not settle are
    // read, on the worker.
    std::vector<TDueFile> due, toRead;
    std::vector<long long> maxBytes;
    for (auto &[name, file] : WorkFiles) {
        TFileStamp stamp;
        if (!WatchedNow(file, gone) || !OwnFileStamp(WorkDir + "/" + name, stamp) || stamp == file.Seen)
            continue;
        TDueFile d;
        d.Name = name;
        d.Path = file.Path;
        d.MetaType = file.MetaType;
        d.Serial = file.Serial;
        d.Stamp = stamp;
        const long long limit = LargestSource(file.MetaType, Http.MaxAnswerBytes);
        // Larger than the server takes, and not the bytes handed out or
        // stored (those have another length): refused unread.  Its size
        // alone decided, and a write that keeps the stamp keeps the size.
        if (stamp.Size > limit && stamp.Size != file.SentSize) {
            d.Refused = TooLargeWhy(name, stamp.Size, file.MetaType, limit);
            d.Settled = true;
            due.push_back(std::move(d));
            continue;
        }
        maxBytes.push_back(std::max(limit, file.SentSize));
        toRead.push_back(std::move(d));
    }
    if (!toRead.empty())
        ReadWorkFiles(toRead, maxBytes);

    // Other handlers may have run while the files were read.
    for (TDueFile &d : toRead) {
        auto it = WorkFiles.find(d.Name);
        if (d.Digest.empty() || it == WorkFiles.end() || !WatchedNow(it->second, gone))
            continue;
        TWorkFile &file = it->second;
        if (d.Digest == file.Sent || d.Digest == file.Held) {
            SettleOn(file, d, d.Digest);
            continue;
        }
        d.Path = file.Path;
        d.Serial = file.Serial;
        const long long limit = LargestSource(file.MetaType, Http.MaxAnswerBytes);
        if ((long long)d.Bytes.size() > limit) {
            d.Refused = TooLargeWhy(d.Name, (long long)d.Bytes.size(), file.MetaType, limit);
            std::string().swap(d.Bytes);
        }
        due.push_back(std::move(d));
    }
    std::sort(due.begin(), due.end(), [](const TDueFile &a, const TDueFile &b) { return a.Name < b.Name; });
    return due;
}

void TZopeSession::WorkFileSent(const TDueFile &due) {
    auto it = WorkFiles.find(due.Name);
    if (it == WorkFiles.end())
        return;
    TWorkFile &file = it->second;
    file.Sent = due.Digest.empty() ? ContentDigest(due.Bytes) : due.Digest;
    file.SentSize = (long long)due.Bytes.size();
    file.Held.clear();
    SettleOn(file, due, file.Sent);
    if (TItem *record = Records.Find(file.Serial))
        record->LastOpened = DateTimeNow();
}

void TZopeSession::HoldWorkFile(const TDueFile &due) {
    auto it = WorkFiles.find(due.Name);
    if (it == WorkFiles.end())
        return;
    TWorkFile &file = it->second;
    // Refused unread: the stamp alone keeps it back.
    if (!due.Refused.empty() && due.Digest.empty()) {
        SettleOn(file, due, {});
        return;
    }
    file.Held = due.Digest.empty() ? ContentDigest(due.Bytes) : due.Digest;
    SettleOn(file, due, file.Held);
}

bool TZopeSession::HoldsUnstored(const std::string &name, const TWorkFile &file) const {
    const std::string path = WorkDir + "/" + name;
    if (file.Orphaned)
        return FileExists(path);
    // What the stamp tells needs no reading: the watcher settled on the
    // file as it is, or its length is not that of the bytes sent.
    TFileStamp stamp;
    if (OwnFileStamp(path, stamp) && (stamp == file.Seen || stamp.Size != file.SentSize))
        return stamp != file.Seen || file.SeenDigest != file.Sent;
    std::string bytes;
    if (ReadWholeFile(path, bytes) != TReadState::Ok)
        return false;   // gone, or nothing we would read
    return ContentDigest(bytes) != file.Sent;
}

std::vector<std::string> TZopeSession::WorkFilesToKeep() const {
    std::vector<std::string> keep;
    for (const auto &[name, file] : WorkFiles)
        if (HoldsUnstored(name, file))
            keep.push_back(name);
    return keep;
}

bool TZopeSession::ForgetWorkFile(const std::string &name) {
    auto it = WorkFiles.find(name);
    if (it == WorkFiles.end())
        return false;
    TWorkFile &file = it->second;
    if (TItem *record = Records.Find(file.Serial); record && record->EditFile == name) {
        record->EditFile.clear();
        record->LastOpened = 0;
    }
    if (HoldsUnstored(name, file)) {
        // Kept, to the end of the run and after it, and no longer watched.
        file.Deleted = true;
        return true;
    }
    std::remove((WorkDir + "/" + name).c_str());
    WorkFiles.erase(it);
    return false;
}

void TZopeSession::ReleaseHold(const std::string &name) {
    auto it = WorkFiles.find(name);
    if (it == WorkFiles.end())
        return;
    it->second.Held.clear();
    it->second.Seen = TFileStamp{};
    it->second.SeenDigest.clear();
}

bool TZopeSession::TakeIntoWorkFile(const std::string &name, const std::string &text) {
    auto it = WorkFiles.find(name);
    if (it == WorkFiles.end())
        return false;
    // In place, as a hand-out writes it: the outside editor has the file
    // open by its name.
    TWorkFile &file = it->second;
    const std::string path = WorkDir + "/" + name;
    try {
        WriteFileBytes(path, text);
    } catch (const EFileError &) {
        // What a write cut short left there is held back, never sent.
        std::string left;
        if (ReadWholeFile(path, left) == TReadState::Ok)
            file.Held = ContentDigest(left);
        return false;
    }
    file.Sent = ContentDigest(text);
    file.SentSize = (long long)text.size();
    file.Held.clear();
    // Read once more by the watcher, which finds the bytes sent.
    file.Seen = TFileStamp{};
    file.SeenDigest.clear();
    return true;
}
