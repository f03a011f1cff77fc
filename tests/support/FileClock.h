#pragma once
// Waiting for the file system's clock in the working-file tests: a file
// saved some time before the watcher looks is one the watcher may trust
// by its stamp.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

inline long long ChangeTimeNs(const struct stat &st) {
    return (long long)st.st_ctim.tv_sec * 1000000000LL + st.st_ctim.tv_nsec;
}

// Waits until the file system's clock has moved past the file's last
// change, as it has for a file saved some time before a tick comes.
inline void WaitPastChange(const std::string &file) {
    const std::string probe = file + ".probe";
    for (int i = 0; i < 2000; ++i) {
        struct stat probed {}, changed {};
        const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::futimens(fd, nullptr), 0);
        ASSERT_EQ(::fstat(fd, &probed), 0);
        ::close(fd);
        ASSERT_EQ(::lstat(file.c_str(), &changed), 0);
        if (ChangeTimeNs(probed) > ChangeTimeNs(changed)) {
            ::unlink(probe.c_str());
            return;
        }
        ::usleep(1000);
    }
    FAIL() << "the file system's clock stands still";
}
