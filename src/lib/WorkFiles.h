#pragma once
// The per-run working directory, working-file names, file reading and
// writing as the program needs them, and local date-times.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// TEMP, else TMPDIR, else /tmp.
std::string TempDirectory();

// Creates the working directory under temp: "QLET" and six random
// characters, mode 0700, always a new directory.  Throws EFileError when
// none can be made.
std::string CreateWorkDir(const std::string &temp);
// Deletes every file in dir but those named in keep, then dir when it is
// empty; failures are ignored.
void RemoveWorkDir(const std::string &dir, const std::vector<std::string> &keep = {});

// index + "_" + id + extension, with every character that a file name
// cannot hold (or that could lead out of the directory) replaced by "_".
std::string WorkFileName(int32_t index, const std::string &id, const std::string &extension);

// Whole-file reading and writing, bytes as they are.  Errors:
// EFileError "Cannot open file %s" / "Cannot create file %s".
std::string ReadFileBytes(const std::string &path);

enum class TReadState { Ok, Missing, Failed };
// The whole file into data, never blocking on a pipe; anything but a
// readable regular file reads as nothing, Missing when there is no entry at
// all, so that a writer can tell "empty" from "could not read".
TReadState ReadWholeFile(const std::string &path, std::string &data);
// What replacing a file came to.
struct TReplaceResult {
    bool Ok = false;
    // Why the file was left alone, when that was for a reason of the file's
    // own (a symbolic link, ...) rather than a plain failure to write;
    // written to follow "Unable to write to FILE: ".
    std::string Refusal;
    // The file could be read by other users and no longer can.
    bool MadePrivate = false;
};
// The one way to replace a file outside the working directory.  The file's
// contents are replaced by a copy written beside it and renamed over it,
// keeping the old file's mode (a new one gets 0600, in private directories
// made as needed).  Where no copy can be made beside it, the file is
// written in place as long as it lets us.  A symbolic link at path is
// never written through, nor a file with other names written in place:
// both are refused, and what they lead to stays as it was.  privateData:
// the data must not be readable by others, so a file open to them is made
// the user's alone (refused where its mode cannot be changed).
TReplaceResult ReplaceFileSafely(const std::string &path, const std::string &data, bool privateData);
// Creates the missing directories of path, each open to the user alone;
// false when path cannot be made a directory.
bool MakePrivateDirs(const std::string &path);
// Creates or truncates; never follows a symbolic link at path.
void WriteFileBytes(const std::string &path, const std::string &bytes);
// Writes a new file beside path and renames it over path, so a link or file
// planted at that name is replaced, never written through.
void WriteFileReplacing(const std::string &path, const std::string &bytes);
bool FileExists(const std::string &path);

// What the file system says of a file without reading it: its size, its
// modification and change times to the nanosecond, and which file it is
// (an editor that saves by renaming a new file over the old one makes
// another).  Equal stamps say the file may well be unchanged; a stamp whose
// change time lies before the file system's clock at the moment the file
// was read (FileClockNow) cannot stay the same through a later write.
struct TFileStamp {
    long long Size = -1;
    long long MTimeNs = 0;
    long long CTimeNs = 0;
    unsigned long long Inode = 0;
    unsigned long long Device = 0;
    bool operator==(const TFileStamp &o) const {
        return Size == o.Size && MTimeNs == o.MTimeNs && CTimeNs == o.CTimeNs && Inode == o.Inode &&
               Device == o.Device;
    }
    bool operator!=(const TFileStamp &o) const { return !(*this == o); }
};
// The stamp of the entry at path itself (a link is not followed).
bool StampOf(const std::string &path, TFileStamp &stamp);
// The same, only for a regular file of the user's own (what ReadOwnFile
// reads).
bool OwnFileStamp(const std::string &path, TFileStamp &stamp);
// Reads a file only when it is a regular file of the user's own, never
// through a link; stamp as it was when the file was opened.  A file larger
// than maxBytes (when it is not negative) is not read: false, with its
// stamp.  stopped, when given, is asked as the reading goes on and ends it
// (false).
bool ReadOwnFile(const std::string &path, std::string &bytes, TFileStamp &stamp, long long maxBytes = -1,
                 const std::function<bool()> &stopped = nullptr);
// The file system's clock: the change time the file at markerPath (made
// when missing, never through a link) takes now, in nanoseconds.  A file
// on the same file system changed later than this moment gets a change
// time of at least this value.  False when the marker cannot be touched.
bool FileClockNow(const std::string &markerPath, long long &nowNs);
// Writes all of data to fd, going on after interruptions; false on failure.
bool WriteAllBytes(int fd, const void *data, size_t size);
// The directory part of a path ("." when it has none).
std::string DirName(const std::string &path);

// Local date-times as days since 1899-12-30, the fraction being the time.
double DateTimeNow();
// A file's last-write time as a local date-time, rounded down to an even
// second (the resolution the watcher compares at); 0 when it cannot be read.
double FileDateTime(const std::string &path);

struct TDirEntry {
    std::string Name;
    double Time = 0;  // FileDateTime
};
// Entries of dir whose names end in extension (case ignored; every entry
// when it is empty), in the order the file system gives them.
std::vector<TDirEntry> ListEntries(const std::string &dir, const std::string &extension);
