// The working files of outside editors and the watcher's decisions: which
// file changed, which object it belongs to, and what must outlive the run.

#include "CoreFixture.h"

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

TEST_F(CoreTest, AnObjectGoneFromItsListedFolderTakesNoFile) {
    Zope().Load(Root({Folder("a", {Method("m", "x")})}));
    Connect();
    Show("/a", "Folder", true);
    const uint64_t m = Show("/a/m");
    const std::string file = Session.HandOut(m, 1, "x", ".dtml");
    WriteFileBytes(file, "changed\n");
    EXPECT_EQ(Session.DueWorkFiles().size(), 1u);

    // The folder was listed again and the object was not among its
    // children: deleted on the server.
    Session.Records.SetShown(m, false);
    EXPECT_TRUE(Session.GoneFromItsFolder(*Session.Records.Find(m)));
    EXPECT_TRUE(Session.DueWorkFiles().empty());

    // A folder that shows no node may still hold it.
    Session.Records.SetShown(Session.Records.FindPath("/a")->Serial, false);
    EXPECT_FALSE(Session.GoneFromItsFolder(*Session.Records.Find(m)));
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
