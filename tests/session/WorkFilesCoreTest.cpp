// The working files of outside editors and the watcher's decisions: which
// file changed, which object it belongs to, and what reaches the server.

#include "CoreFixture.h"

#include "lib/StringLib.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>

namespace {

// Sets a file's modification time seconds from now.
void Touch(const std::string &path, int seconds) {
    timespec times[2];
    clock_gettime(CLOCK_REALTIME, &times[0]);
    times[0].tv_sec += seconds;
    times[1] = times[0];
    utimensat(AT_FDCWD, path.c_str(), times, 0);
}

}  // namespace

TEST_F(CoreTest, HandOutWritesTheSourceAsLinesAndNamesTheOwner) {
    Zope().Load(Root({Method("m", "a\nb")}));
    Connect();
    const uint64_t m = Show("/m");
    const std::string file = Session.HandOut(m, 3, "a\nb", ".dtml");
    EXPECT_EQ(file, Session.WorkDir + "/3_m.dtml");
    EXPECT_EQ(ReadFileBytes(file), "a\r\nb\r\n");
    EXPECT_EQ(Session.WorkFileOwner("3_m.dtml"), m);
    EXPECT_EQ(Session.Records.Find(m)->EditFile, "3_m.dtml");
    EXPECT_GT(Session.Records.Find(m)->LastOpened, 0);

    // Another object whose index and id give the same name gets its own.
    Zope().Load(Root({Folder("a", {Method("m", "other")})}));
    const uint64_t other = Show("/a/m");
    EXPECT_EQ(Session.HandOut(other, 3, "other", ".dtml"), Session.WorkDir + "/3_m(2).dtml");
    // The first object's next hand-out keeps its own file.
    EXPECT_EQ(Session.HandOut(m, 3, "again", ".dtml"), file);
}

TEST_F(CoreTest, OnlyFilesChangedSinceTheirHandOutAreDueAndStoredOnce) {
    Zope().Load(Root({Method("m", "old"), Method("n", "other")}));
    Connect();
    const uint64_t m = Show("/m");
    const uint64_t n = Show("/n");
    const std::string fileM = Session.HandOut(m, 1, "old", ".dtml");
    const std::string fileN = Session.HandOut(n, 2, "other", ".dtml");
    EXPECT_TRUE(Session.DueWorkFiles(".dtml").empty());

    WriteFileBytes(fileM, "new\r\n");
    Touch(fileM, 10);
    WriteFileBytes(Session.WorkDir + "/9_stranger.dtml", "not ours");
    Touch(Session.WorkDir + "/9_stranger.dtml", 10);
    const std::vector<TDueFile> due = Session.DueWorkFiles(".dtml");
    ASSERT_EQ(due.size(), 1u);
    EXPECT_EQ(due[0].Serial, m);
    EXPECT_TRUE(Session.DueWorkFiles(".txt").empty());

    const TZopeSession::TWorkFileStore store = Session.StoreWorkFile(due[0]);
    EXPECT_TRUE(store.Found);
    EXPECT_TRUE(store.Outcome.Stored()) << store.Outcome.Why;
    EXPECT_EQ(store.Path, "/m");
    EXPECT_EQ(Zope().Source("/m"), "new\n");
    EXPECT_EQ(Zope().Source("/n"), "other");
    (void)fileN;
}

TEST_F(CoreTest, AnObjectGoneFromItsListedFolderTakesNoFile) {
    Zope().Load(Root({Folder("a", {Method("m", "x")})}));
    Connect();
    Show("/a", "Folder", true);
    const uint64_t m = Show("/a/m");
    const std::string file = Session.HandOut(m, 1, "x", ".dtml");
    WriteFileBytes(file, "changed\r\n");
    Touch(file, 10);
    EXPECT_EQ(Session.DueWorkFiles(".dtml").size(), 1u);

    // The folder was listed again and the object was not among its
    // children: deleted on the server.
    Session.Records.SetShown(m, false);
    EXPECT_TRUE(Session.GoneFromItsFolder(*Session.Records.Find(m)));
    EXPECT_TRUE(Session.DueWorkFiles(".dtml").empty());

    // A folder that shows no node may still hold it.
    Session.Records.SetShown(Session.Records.FindPath("/a")->Serial, false);
    EXPECT_FALSE(Session.GoneFromItsFolder(*Session.Records.Find(m)));
}
