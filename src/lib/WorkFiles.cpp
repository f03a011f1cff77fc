#include "lib/WorkFiles.h"

#include "lib/Errors.h"
#include "lib/StringLib.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::mt19937 &Random() {
    static std::mt19937 rng(uint32_t(std::chrono::system_clock::now().time_since_epoch().count()));
    return rng;
}

std::string DrawWorkDirName() {
    std::uniform_int_distribution<int> dist(0, 99998);
    return "QLET" + IntToText(dist(Random()));
}

// The names in dir, sorted, for prefix look-ups.
std::vector<std::string> SortedNames(const std::string &dir) {
    std::vector<std::string> names;
    if (DIR *d = opendir(dir.c_str())) {
        while (dirent *e = readdir(d))
            names.emplace_back(e->d_name);
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

bool SomeNameBeginsWith(const std::vector<std::string> &sorted, const std::string &prefix) {
    auto it = std::lower_bound(sorted.begin(), sorted.end(), prefix);
    return it != sorted.end() && it->compare(0, prefix.size(), prefix) == 0;
}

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

std::string MakeWorkDirName(const std::string &temp) {
    const std::vector<std::string> names = SortedNames(temp);
    // With (nearly) every name taken, give up after many more draws than
    // there are names: the empty text says so.
    for (int draw = 0; draw < 1000000; ++draw) {
        std::string name = DrawWorkDirName();
        std::string path = temp + "/" + name;
        struct stat st {};
        if (lstat(path.c_str(), &st) == 0)
            continue;  // taken, by a directory or anything else
        if (SomeNameBeginsWith(names, name))
            continue;
        return path;
    }
    return std::string();
}

std::string CreateWorkDir(const std::string &temp) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string path = MakeWorkDirName(temp);
        if (path.empty())
            break;
        if (::mkdir(path.c_str(), 0700) == 0) {
            ::chmod(path.c_str(), 0700);  // whatever the umask said
            return path;
        }
        if (errno != EEXIST)
            return path;  // not writable: start-up goes on, writes fail later
    }
    return temp + "/QLET";  // no free name: the writes of working files fail later
}

void RemoveWorkDir(const std::string &dir) {
    if (dir.empty())
        return;
    if (DIR *d = opendir(dir.c_str())) {
        while (dirent *e = readdir(d)) {
            std::string name = e->d_name;
            if (name == "." || name == "..")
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

std::string ReadFileBytes(const std::string &path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw EFileError("Cannot open file " + path);
    std::string out;
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ::close(fd);
            throw EFileError("Cannot open file " + path);
        }
        if (n == 0)
            break;
        out.append(buf, size_t(n));
    }
    ::close(fd);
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
    std::string pattern = path + ".XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    int fd = ::mkstemp(name.data());
    if (fd < 0)
        throw EFileError("Cannot create file " + path);
    ::fchmod(fd, 0644);
    WriteAll(fd, bytes, path);
    if (::close(fd) != 0 || ::rename(name.data(), path.c_str()) != 0) {
        ::unlink(name.data());
        throw EFileError("Cannot create file " + path);
    }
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
