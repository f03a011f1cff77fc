// The working files of outside editors and the watcher's decisions: which
// file changed, which object it belongs to, and what must outlive the run.

#include "CoreFixture.h"
#include "support/FileClock.h"

#include "lib/StringLib.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::vector<std::string> Names(const std::vector<TDueFile> &due) {
    std::vector<std::string> out;
    for (const auto &d : due)
        out.push_back(d.Name);
    return out;
}


// Writes text at the file's beginning and makes it size bytes long; the
// rest is a hole, which costs neither disk nor time to make.
void WriteSparse(const std::string &file, const std::string &text, long long size) {
    WriteFileBytes(file, text);
    ASSERT_EQ(::truncate(file.c_str(), off_t(size)), 0);
}

// The same length, other bytes: as an editor that writes in place.
void Overwrite(const std::string &file, const std::string &text) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::pwrite(fd, text.data(), text.size(), 0), ssize_t(text.size()));
    ::close(fd);
}

}  // namespace

TEST_F(CoreTest, HandOutWritesTheServersBytesAndNamesTheOwner) {
    Zope().Load(Root({Method("m", "a\nb")}));
    Connect();
    const uint64_t m = Show("/m");
    const std::string file = Session.HandOut(m, 3, "a\nb", ".dtml");
    EXPECT_EQ(file, Session.WorkDir + "/3_m.dtml");
    EXPECT_EQ(ReadFileBytes(file), "a\nb");   // no CR added, no line end appended
    EXPECT_EQ(Session.WorkFileOwner("3_m.dtml"), m);
    EXPECT_EQ(Session.Records.Find(m)->EditFile, "3_m.dtml");
    EXPECT_GT(Session.Records.Find(m)->LastOpened, 0);

    // Another object whose index and id give the same name gets its own.
    const uint64_t other = Show("/a/m");
    EXPECT_EQ(Session.HandOut(other, 3, "other", ".dtml"), Session.WorkDir + "/3_m(2).dtml");
    // The first object's next hand-out keeps its own file.
    EXPECT_EQ(Session.HandOut(m, 3, "again", ".dtml"), file);
}

TEST_F(CoreTest, FilesAreDueWhenTheirBytesChangeWhateverTheirTimes) {
    Zope().Load(Root({Method("m", "old"), Method("n", "other")}));
    Connect();
    const uint64_t m = Show("/m");
    const std::string fileM = Session.HandOut(m, 1, "old", ".dtml");
    Session.HandOut(Show("/n"), 2, "other", ".dtml");
    EXPECT_TRUE(Session.DueWorkFiles().empty());

    // Touched but unchanged: nothing to send.  Changed within the same
    // second as the hand-out: due.  A stranger's file: never ours.
    ::utimensat(AT_FDCWD, fileM.c_str(), nullptr, 0);
    EXPECT_TRUE(Session.DueWorkFiles().empty());
    WriteFileBytes(fileM, "new\r\n");
    WriteFileBytes(Session.WorkDir + "/9_stranger.dtml", "not ours");
    std::vector<TDueFile> due = Session.DueWorkFiles();
    ASSERT_EQ(Names(due), std::vector<std::string>{"1_m.dtml"});
    EXPECT_EQ(due[0].Bytes, "new\r\n");
    EXPECT_EQ(due[0].Path, "/m");

    // Sent: not due again until it changes once more; held back (refused):
    // not due again either, but the next change is.
    Session.WorkFileSent(due[0]);
    EXPECT_TRUE(Session.DueWorkFiles().empty());
    WriteFileBytes(fileM, "refused");
    due = Session.DueWorkFiles();
    ASSERT_EQ(due.size(), 1u);
    Session.HoldWorkFile(due[0]);
    EXPECT_TRUE(Session.DueWorkFiles().empty());
    EXPECT_EQ(Session.WorkFilesToKeep(), std::vector<std::string>{"1_m.dtml"});
    WriteFileBytes(fileM, "good");
    EXPECT_EQ(Session.DueWorkFiles().size(), 1u);
}

TEST_F(CoreTest, OnlyRegularFilesOfTheUsersOwnAreRead) {
    Zope().Load(Root({Method("m", "x")}));
    Connect();
    const std::string file = Session.HandOut(Show("/m"), 1, "x", ".dtml");
    // A link planted in place of the working file is not followed.
    const std::string secret = Session.WorkDir + "/secret";
    WriteFileBytes(secret, "private");
    ::unlink(file.c_str());
    ASSERT_EQ(::symlink(secret.c_str(), file.c_str()), 0);
    EXPECT_TRUE(Session.DueWorkFiles().empty());
}

TEST_F(CoreTest, ANewConnectionKeepsTheSameServersFilesAndTellsOfAnothers) {
    Zope().Load(Root({Method("m", "x")}));
    Connect();
    const std::string file = Session.HandOut(Show("/m"), 1, "x", ".dtml");

    // The same server: the file goes on storing to its object, and the
    // object's new record takes the file up again.
    EXPECT_TRUE(Session.Begin(ServerFor(Zope())).empty());
    WriteFileBytes(file, "after reconnecting");
    std::vector<TDueFile> due = Session.DueWorkFiles();
    ASSERT_EQ(due.size(), 1u);
    EXPECT_EQ(due[0].Path, "/m");
    bool isNew = false;
    TItem *again = Session.RecordFor("/m", isNew);
    EXPECT_EQ(again->EditFile, "1_m.dtml");
    EXPECT_EQ(Session.WorkFileOwner("1_m.dtml"), again->Serial);

    // Another server: the file is no longer watched, is named once, and
    // stays when the run ends.
    TServer other = ServerFor(Zope());
    other.Port = 1;
    EXPECT_EQ(Session.Begin(other), std::vector<std::string>{"1_m.dtml"});
    EXPECT_TRUE(Session.Begin(other).empty());
    EXPECT_TRUE(Session.DueWorkFiles().empty());
    EXPECT_EQ(Session.WorkFilesToKeep(), std::vector<std::string>{"1_m.dtml"});
}

TEST_F(CoreTest, AFileIsReadAgainOnlyWhenItsSizeOrTimesChanged) {
    Zope().Load(Root({FileObject("big.txt", "small", "text/plain")}));
    Connect();
    const uint64_t big = Show("/big.txt", "File");
    const std::string file = Session.HandOut(big, 1, "small", "");
    const std::string name = "1_big.txt";
    long long reads = Session.WorkFileReads();
    // Counts the reads of one call; due: the bytes that came back.
    const auto tick = [&](std::vector<std::string> expectDue, long long expectReads, const char *what) {
        std::vector<TDueFile> due = Session.DueWorkFiles();
        EXPECT_EQ(Names(due), expectDue) << what;
        EXPECT_EQ(Session.WorkFileReads() - reads, expectReads) << what;
        reads = Session.WorkFileReads();
        return due;
    };

    // A large change, saved a while before the tick: read, and stored.
    WriteSparse(file, "edited\n", 32LL << 20);
    WaitPastChange(file);
    std::vector<TDueFile> due = tick({name}, 1, "changed");
    ASSERT_EQ(due.size(), 1u);
    EXPECT_EQ(due[0].Bytes.size(), size_t(32) << 20);
    EXPECT_EQ(due[0].Bytes.substr(0, 7), "edited\n");
    Session.WorkFileSent(due[0]);
    for (int i = 0; i < 3; ++i)
        tick({}, 0, "unchanged since it was stored");

    // Touched without a change: read once more, nothing to send, and not
    // read again.
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), nullptr, 0), 0);
    WaitPastChange(file);
    tick({}, 1, "touched");
    tick({}, 0, "touched, then left");

    // Held back: not read again until it changes, and kept at the end.
    Overwrite(file, "EDITED\n");
    WaitPastChange(file);
    due = tick({name}, 1, "changed in place");
    ASSERT_EQ(due.size(), 1u);
    Session.HoldWorkFile(due[0]);
    tick({}, 0, "held back");
    EXPECT_EQ(Session.WorkFilesToKeep(), std::vector<std::string>{name});

    // Changed right after a read, before the file system's clock moved
    // on: the stamp may be the same, the change is found all the same.
    Overwrite(file, "first\n");
    due = tick({name}, 1, "changed at once");
    ASSERT_EQ(due.size(), 1u);
    Session.WorkFileSent(due[0]);
    Overwrite(file, "again\n");
    due = Session.DueWorkFiles();
    ASSERT_EQ(Names(due), std::vector<std::string>{name});
    EXPECT_EQ(due[0].Bytes.substr(0, 6), "again\n");
    Session.WorkFileSent(due[0]);
    EXPECT_TRUE(Session.WorkFilesToKeep().empty());
}

TEST_F(CoreTest, AFileLargerThanItsKindTakesIsRefusedUnreadOnceAndTakenAgainWhenSmaller) {
    // Zope refuses request bodies over its form-memory-limit (1 MiB) for
    // DTML, Page Templates and Scripts; a File's PUT is not limited by it,
    // but no answer over 64 MiB is read back.
    const long long mib = 1LL << 20;
    struct Kind {
        const char *metaType;
        const char *id;
        long long limit;
    };
    const std::vector<Kind> kinds = {{"DTML Method", "m", mib},
                                     {"Page Template", "pt", mib},
                                     {"Script (Python)", "ps", mib},
                                     {"File", "f.txt", 64 * mib}};
    Zope().Load(Root({Method("m", "x"), PageTemplate("pt", "x"), PythonScript("ps", "x"),
                      FileObject("f.txt", "x", "text/plain")}));
    Connect();
    int index = 1;
    for (const Kind &k : kinds) {
        SCOPED_TRACE(k.metaType);
        const std::string file = Session.HandOut(Show(std::string("/") + k.id, k.metaType), index++, "x", ".txt");
        const std::string name = file.substr(file.rfind('/') + 1);

        const long long reads = Session.WorkFileReads();
        WriteSparse(file, "too large", k.limit + 1);
        std::vector<TDueFile> due = Session.DueWorkFiles();
        ASSERT_EQ(Names(due), std::vector<std::string>{name});
        EXPECT_NE(due[0].Refused.find(name), std::string::npos) << due[0].Refused;
        EXPECT_NE(due[0].Refused.find(k.metaType), std::string::npos) << due[0].Refused;
        EXPECT_TRUE(due[0].Bytes.empty());
        Session.HoldWorkFile(due[0]);
        // Said once: the same file is neither read nor refused again, and
        // it stays at the end.
        EXPECT_TRUE(Session.DueWorkFiles().empty());
        EXPECT_TRUE(Session.DueWorkFiles().empty());
        EXPECT_EQ(Session.WorkFileReads(), reads);
        EXPECT_EQ(Session.WorkFilesToKeep(), std::vector<std::string>{name});

        // As large as the kind takes: read and due as any other change
        // (and, saved a while before, not read again).
        WriteSparse(file, "just fits", k.limit);
        WaitPastChange(file);
        due = Session.DueWorkFiles();
        ASSERT_EQ(Names(due), std::vector<std::string>{name});
        EXPECT_TRUE(due[0].Refused.empty()) << due[0].Refused;
        EXPECT_EQ(due[0].Bytes.size(), size_t(k.limit));
        Session.WorkFileSent(due[0]);
        EXPECT_TRUE(Session.WorkFilesToKeep().empty());
    }

    // A source that was larger than that when it was handed out is no
    // change while the file keeps it; another text of its length is
    // refused once it was read.
    const std::string big(size_t(mib) + 10, 'a');
    const std::string file = Session.HandOut(Show("/m"), 1, big, ".txt");
    EXPECT_TRUE(Session.DueWorkFiles().empty());
    Overwrite(file, "b");
    std::vector<TDueFile> due = Session.DueWorkFiles();
    ASSERT_EQ(due.size(), 1u);
    EXPECT_FALSE(due[0].Refused.empty());
    EXPECT_TRUE(due[0].Bytes.empty());
    Session.HoldWorkFile(due[0]);
    EXPECT_TRUE(Session.DueWorkFiles().empty());
}
