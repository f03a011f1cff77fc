#include "lib/WorkFiles.h"

#include "lib/Errors.h"
#include "lib/StringLib.h"

#include <climits>
#include <cstdlib>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

double LocalDays(time_t seconds, long nanos) {
    struct tm local {};
    localtime_r(&seconds, &local);
    // tm_gmtoff: the local offset at that moment.
    double localSeconds = double(seconds) + double(local.tm_gmtoff) + double(nanos) / 1e9;
    return localSeconds / 86400.0 + 25569.0;  // 1970-01-01 is day 25569
}

void WriteAll(int fd, const std::string &bytes, const std::string &path) {
    if (!WriteAllBytes(fd, bytes.data(), bytes.size())) {
        ::close(fd);
        throw EFileError("Cannot create file " + path);
    }
}

enum class TRenamed { Yes, NoCopy, Failed };

// Writes data to a new file beside target and renames it over target, so
// a link or file planted at that name is replaced, never written through,
// and a failed write leaves the old contents whole.  NoCopy: no file could
// be made beside it.
TRenamed WriteBesideAndRename(const std::string &target, const std::string &data, mode_t mode) {
    std::string temp = target + ".XXXXXX";
    const int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return TRenamed::NoCopy;
    bool ok = fchmod(fd, mode) == 0 && WriteAllBytes(fd, data.data(), data.size());
    ok = close(fd) == 0 && ok;
    if (ok && rename(temp.c_str(), target.c_str()) == 0)
        return TRenamed::Yes;
    unlink(temp.c_str());
    return TRenamed::Failed;
}

long long Nanoseconds(const timespec &t) { return (long long)t.tv_sec * 1000000000LL + t.tv_nsec; }

TFileStamp StampFrom(const struct stat &st) {
    TFileStamp stamp;
    stamp.Size = (long long)st.st_size;
    stamp.MTimeNs = Nanoseconds(st.st_mtim);
    stamp.CTimeNs = Nanoseconds(st.st_ctim);
    stamp.Inode = (unsigned long long)st.st_ino;
    stamp.Device = (unsigned long long)st.st_dev;
    return stamp;
}

// Reads what fd holds from its position on; no more than maxBytes when
// that is not negative (false when there is more), and only while stopped
// says no.
bool ReadAll(int fd, std::string &bytes, long long maxBytes = -1, const std::function<bool()> &stopped = nullptr) {
    char buffer[65536];
    for (;;) {
        if (stopped && stopped())
            return false;
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        if (maxBytes >= 0 && (long long)(bytes.size() + size_t(n)) > maxBytes)
            return false;
        bytes.append(buffer, size_t(n));
    }
}

}  // namespace

bool WriteAllBytes(int fd, const void *data, size_t size) {
    const char *p = static_cast<const char *>(data);
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, p + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += size_t(n);
    }
    return true;
}

std::string TempDirectory() {
    for (const char *name : {"TEMP", "TMPDIR"}) {
        std::string v = GetEnvVar(name);
        if (!v.empty()) {
            while (v.size() > 1 && v.back() == '/')
                v.pop_back();
            return v;
        }
    }
    return "/tmp";
}

std::string CreateWorkDir(const std::string &temp) {
    // A new directory of a random name, made by the system in one step: a
    // name that anything stands under is never used, and nothing else of
    // TEMP is ever taken instead.
    std::string pattern = temp + "/QLETXXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr)
        throw EFileError("Cannot create the working directory in " + temp + " (" + std::strerror(errno) + ")");
    ::chmod(pattern.c_str(), 0700);   // whatever the umask said
    return pattern;
}

void RemoveWorkDir(const std::string &dir, const std::vector<std::string> &keep) {
    if (dir.empty())
        return;
    if (DIR *d = opendir(dir.c_str())) {
        while (dirent *e = readdir(d)) {
            std::string name = e->d_name;
            if (name == "." || name == ".." || std::find(keep.begin(), keep.end(), name) != keep.end())
                continue;
            ::unlink((dir + "/" + name).c_str());  // directories stay, as do files we may not delete
        }
        closedir(d);
    }
    ::rmdir(dir.c_str());
}

std::string WorkFileName(int32_t index, const std::string &id, const std::string &extension) {
    auto clean = [](std::string s) {
        for (char &c : s) {
            unsigned char u = static_cast<unsigned char>(c);
            if (u < 32 || u == 127 || c == '/' || c == '\\' || c == ':' || c == '*' || c == '?' ||
                c == '"' || c == '<' || c == '>' || c == '|')
                c = '_';
        }
        return s;
    };
    // The name always begins with digits and "_", so it can be neither "."
    // nor ".." and, without any "/", names a file directly in the directory.
    return IntToText(index) + "_" + clean(id) + clean(extension);
}

// The whole file; a path that is not a readable regular file reads as
// nothing, and is reported so that a write does not overwrite what it could
// not read.
TReadState ReadWholeFile(const std::string &path, std::string &data) {
    data.clear();
    // Non-blocking, so that a path naming a pipe cannot stall the window.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT || errno == ENOTDIR ? TReadState::Missing : TReadState::Failed;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return TReadState::Failed;
    }
    const bool ok = ReadAll(fd, data);
    close(fd);
    if (!ok)
        data.clear();
    return ok ? TReadState::Ok : TReadState::Failed;
}

std::string ReadFileBytes(const std::string &path) {
    std::string out;
    if (ReadWholeFile(path, out) != TReadState::Ok)
        throw EFileError("Cannot open file " + path);
    return out;
}

void WriteFileBytes(const std::string &path, const std::string &bytes) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        throw EFileError("Cannot create file " + path);
    WriteAll(fd, bytes, path);
    if (::close(fd) != 0)
        throw EFileError("Cannot create file " + path);
}

void WriteFileReplacing(const std::string &path, const std::string &bytes) {
    if (WriteBesideAndRename(path, bytes, 0644) != TRenamed::Yes)
        throw EFileError("Cannot create file " + path);
}

bool MakePrivateDirs(const std::string &path) {
    struct stat st;
    if (stat(path.c_str(), &st) == 0)
        return S_ISDIR(st.st_mode);
    const std::string parent = DirName(path);
    if (parent != path && !MakePrivateDirs(parent))
        return false;
    return mkdir(path.c_str(), 0700) == 0 || errno == EEXIST;
}

// A new copy is written beside the file and renamed over it, so a failed
// write (full disk, size limit) leaves the old contents whole, and a link
// or file planted at that name meanwhile is replaced, never written
// through.  Where no copy can be made beside it (a directory we may not
// write to, a file of another owner) the file is written in place, as long
// as the file itself lets us and it is the very file looked at first.
TReplaceResult ReplaceFileSafely(const std::string &path, const std::string &data, bool privateData) {
    TReplaceResult result;
    struct stat old;
    const bool exists = lstat(path.c_str(), &old) == 0;
    if (exists) {
        if (S_ISLNK(old.st_mode)) {
            result.Refusal = "it is a symbolic link, and Quillet does not write through links";
            return result;
        }
        // A file the user made read-only stays as it is.
        if (!S_ISREG(old.st_mode) || access(path.c_str(), W_OK) != 0)
            return result;
    } else if (!MakePrivateDirs(DirName(path))) {
        return result;
    }

    // A new file is the user's alone: it may hold host and user names.
    mode_t mode = exists ? (old.st_mode & 07777) : 0600;
    const bool narrow = exists && privateData && (mode & 077) != 0;
    if (narrow)
        mode &= ~mode_t(077);

    if (!exists || old.st_uid == geteuid()) {
        const TRenamed renamed = WriteBesideAndRename(path, data, mode);
        if (renamed != TRenamed::NoCopy || !exists) {
            result.Ok = renamed == TRenamed::Yes;
            result.MadePrivate = result.Ok && narrow;
            return result;
        }
    }

    const int fd = open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ELOOP)
            result.Refusal = "it is a symbolic link, and Quillet does not write through links";
        return result;
    }
    struct stat now;
    if (fstat(fd, &now) != 0 || !S_ISREG(now.st_mode) || now.st_dev != old.st_dev || now.st_ino != old.st_ino) {
        close(fd);
        return result;
    }
    if (now.st_nlink > 1) {
        close(fd);
        result.Refusal = "it has other names (hard links), and writing it in place would change the file "
                         "under those names too";
        return result;
    }
    if (narrow && fchmod(fd, mode) != 0) {
        close(fd);
        result.Refusal = "other users can read it and its permissions cannot be changed, so no password "
                         "is written into it";
        return result;
    }
    bool ok = ftruncate(fd, 0) == 0 && WriteAllBytes(fd, data.data(), data.size());
    ok = close(fd) == 0 && ok;
    result.Ok = ok;
    result.MadePrivate = ok && narrow;
    return result;
}

bool StampOf(const std::string &path, TFileStamp &stamp) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0)
        return false;
    stamp = StampFrom(st);
    return true;
}

bool OwnFileStamp(const std::string &path, TFileStamp &stamp) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid())
        return false;
    stamp = StampFrom(st);
    return true;
}

bool ReadOwnFile(const std::string &path, std::string &bytes, TFileStamp &stamp, long long maxBytes,
                 const std::function<bool()> &stopped) {
    bytes.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid();
    if (ok) {
        stamp = StampFrom(st);
        ok = maxBytes < 0 || stamp.Size <= maxBytes;
    }
    if (ok) {
        // Room for the whole file at once: no copy of a large file while
        // the string grows.
        bytes.reserve(size_t(stamp.Size));
        ok = ReadAll(fd, bytes, maxBytes, stopped);
    }
    ::close(fd);
    if (!ok)
        std::string().swap(bytes);
    return ok;
}

bool FileClockNow(const std::string &markerPath, long long &nowNs) {
    const int fd = ::open(markerPath.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    struct stat st {};
    // Setting its times to now changes it, so the system gives it the
    // change time of this moment.
    const bool ok = ::futimens(fd, nullptr) == 0 && ::fstat(fd, &st) == 0;
    ::close(fd);
    if (ok)
        nowNs = Nanoseconds(st.st_ctim);
    return ok;
}

bool FileExists(const std::string &path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string DirName(const std::string &path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

double DateTimeNow() {
    timespec ts {};
    clock_gettime(CLOCK_REALTIME, &ts);
    return LocalDays(ts.tv_sec, ts.tv_nsec);
}

double FileDateTime(const std::string &path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return 0;
    struct tm local {};
    time_t t = st.st_mtim.tv_sec;
    localtime_r(&t, &local);
    long long localSeconds = (long long)t + local.tm_gmtoff;
    localSeconds -= ((localSeconds % 2) + 2) % 2;  // the two-second step
    return double(localSeconds) / 86400.0 + 25569.0;
}

std::vector<TDirEntry> ListEntries(const std::string &dir, const std::string &extension) {
    std::vector<TDirEntry> out;
    DIR *d = opendir(dir.c_str());
    if (!d)
        return out;
    while (dirent *e = readdir(d)) {
        std::string name = e->d_name;
        if (name == "." || name == "..")
            continue;
        if (name.size() < extension.size() ||
            !SameText(std::string_view(name).substr(name.size() - extension.size()), extension))
            continue;
        out.push_back({name, FileDateTime(dir + "/" + name)});
    }
    closedir(d);
    return out;
}
