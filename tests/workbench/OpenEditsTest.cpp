// The open edits: what the workbench records of every source open for
// editing, a TheEditor window's or a working file's, as stores go, are
// refused or meet a colleague's change, against the Zope test double.

#include "lib/WorkFiles.h"
#include "WorkbenchFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

class OpenEditsTest : public TWorkbenchFixture {
protected:
    // The record of path as the tree's listing makes it.
    uint64_t ShowRecord(const std::string &path, const std::string &metaType) {
        TItem *r = Bench.Tree.TakeUp(path, path.substr(path.rfind('/') + 1));
        r->MetaType = metaType;
        return r->Serial;
    }
    std::string State(int key) const { return EditStateText(*Bench.Edits.Find(key)); }
};

bool StartsWith(const std::string &text, const std::string &start) { return text.rfind(start, 0) == 0; }

}  // namespace

TEST_F(OpenEditsTest, AWindowsEntrySaysWhatItsLastStoreCameTo) {
    struct Case {
        const char *Name;
        const char *Path;
        const char *MetaType;
        const char *Text;
        bool TheirChange;
        bool Locked;
        const char *State;   // how the entry's state begins
    };
    for (const Case &c : std::vector<Case>{
             {"stored", "/m", "DTML Method", "mine", false, false, "stored "},
             {"a colleague changed it", "/m", "DTML Method", "mine", true, false, "changed on the server"},
             {"locked by a colleague", "/pt", "Page Template", "<p>mine</p>\n", false, true,
              "refused: it is locked through WebDAV by \"Jane at her desk\""},
             {"bytes the kind cannot carry", "/m", "DTML Method", "\xff\xfe", false, false, "refused: "},
         }) {
        SCOPED_TRACE(c.Name);
        Host = TRecordingHost();
        Zope().Load(Root({Method("m", "first"), PageTemplate("pt", "<p/>\n")}));
        ConnectBench();
        if (c.Locked)
            Zope().LockAs("/pt", "colleague", "Jane at her desk");
        ASSERT_EQ(Bench.Session.FetchSource(c.Path, c.MetaType).Result, xrOk);
        const int key = Bench.Edits.AddWindow(7, 0, c.Path, c.MetaType);
        EXPECT_EQ(State(key), "unchanged");
        Bench.Edits.SetWindowModified(7, true);
        EXPECT_EQ(State(key), "modified");
        if (c.TheirChange)
            Zope().Load(Root({Method("m", "theirs"), PageTemplate("pt", "<p/>\n")}));

        TDocumentRef document{0, c.Path, c.MetaType};
        document.Window = 7;
        Bench.SaveDocument(document, c.Text);
        EXPECT_TRUE(StartsWith(State(key), c.State)) << State(key);
        EXPECT_NE(State(key).back(), '.') << "the reason is shown without its full stop";
        // Typing on leaves a refusal told; undoing back to the text last
        // stored (or fetched) says so.
        Bench.Edits.SetWindowModified(7, true);
        EXPECT_TRUE(StartsWith(State(key), c.State) || std::string(c.State) == "stored ") << State(key);
        Bench.Edits.SetWindowModified(7, false);
        EXPECT_EQ(State(key).substr(0, 7), std::string(c.State) == "stored " ? "stored " : "unchang");
        Bench.Edits.RemoveWindow(7);
        EXPECT_EQ(Bench.Edits.Find(key), nullptr);
    }
}

TEST_F(OpenEditsTest, AWorkingFilesEntryFollowsTheWatcherAndCanBeStoredOrForgotten) {
    Zope().Load(Root({Method("m", "first"), Method("n", "other")}));
    ConnectBench();
    const uint64_t m = ShowRecord("/m", "DTML Method");
    const std::string file = Bench.Session.HandOut(m, 1, "first", ".dtml");
    const std::string name = Bench.Session.Records.Find(m)->EditFile;
    const int key = Bench.Edits.AddWorkFile(name, m, "/m", "DTML Method");
    EXPECT_EQ(State(key), "unchanged");

    // The user's editor saves; the watcher's round stores it.
    WriteFileBytes(file, "second");
    Bench.WatchRound();
    EXPECT_TRUE(StartsWith(State(key), "stored ")) << State(key);
    EXPECT_EQ(Zope().Source("/m"), "second");

    // A colleague changed it meanwhile, and the user keeps the server's:
    // the file is held back, and the next rounds leave it so.
    Zope().Load(Root({Method("m", "theirs"), Method("n", "other")}));
    WriteFileBytes(file, "third");
    Bench.WatchRound();
    EXPECT_EQ(State(key), "changed on the server");
    Bench.WatchRound();
    EXPECT_EQ(Zope().Source("/m"), "theirs");

    // Store now sends the held file, this time over theirs.
    Host.Answer = TConflictAnswer::OverwriteTheirs;
    Bench.StoreWorkFileNow(name);
    EXPECT_TRUE(StartsWith(State(key), "stored ")) << State(key);
    EXPECT_EQ(Zope().Source("/m"), "third");

    // Forgotten as stored: the file goes, and its object hands out anew.
    EXPECT_FALSE(Bench.ForgetWorkFile(name));
    EXPECT_EQ(Bench.Edits.Find(key), nullptr);
    EXPECT_FALSE(FileExists(file));
    EXPECT_TRUE(Bench.Session.Records.Find(m)->EditFile.empty());

    // Forgotten with a change not stored: the file stays, and is kept past
    // the run, but no longer goes to the server.
    const uint64_t n = ShowRecord("/n", "DTML Method");
    const std::string other = Bench.Session.HandOut(n, 2, "other", ".dtml");
    const std::string otherName = Bench.Session.Records.Find(n)->EditFile;
    Bench.Edits.AddWorkFile(otherName, n, "/n", "DTML Method");
    WriteFileBytes(other, "not stored");
    EXPECT_TRUE(Bench.ForgetWorkFile(otherName));
    EXPECT_EQ(Bench.Edits.OfWorkFile(otherName), nullptr);
    Bench.WatchRound();
    EXPECT_EQ(Zope().Source("/n"), "other");
    EXPECT_EQ(ReadFileBytes(other), "not stored");
    EXPECT_EQ(Bench.Session.WorkFilesToKeep(), std::vector<std::string>{otherName});
}

TEST_F(OpenEditsTest, AnEntryFollowsItsObjectWhenItIsRenamed) {
    Zope().Load(Root({Method("m", "first")}));
    ConnectBench();
    const uint64_t m = ShowRecord("/m", "DTML Method");
    const uint64_t root = Bench.Session.Records.FindPath("/") ? Bench.Session.Records.FindPath("/")->Serial : 0;
    const int key = Bench.Edits.AddWindow(3, m, "/m", "DTML Method");
    ASSERT_TRUE(Bench.Rename(TRenameRequest{m, root, "/m", "renamed"}));
    EXPECT_EQ(Bench.Edits.Find(key)->Path, "/renamed");
}

TEST_F(OpenEditsTest, TheBackgroundLookKeepsItsPaceWaitsLongerAfterAFailureAndStoresNothing) {
    Zope().Load(Root({Method("m", "first")}));
    ConnectBench();
    const uint64_t serial = ShowRecord("/m", "DTML Method");
    ASSERT_EQ(Bench.Session.FetchSource("/m", "DTML Method").Result, xrOk);
    const int key = Bench.Edits.AddWindow(7, serial, "/m", "DTML Method");
    Bench.ServerRoundSeconds = 1;
    const auto look = [this] {
        Zope().ResetLog();
        Bench.ServerRound();
        return Zope().RequestLines();
    };
    const auto later = [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
    // The first look comes a pace after the first call, and none sooner
    // than a pace after the last.
    EXPECT_TRUE(look().empty());
    later(1100);
    EXPECT_FALSE(look().empty());
    EXPECT_TRUE(look().empty());
    EXPECT_EQ(State(key), "unchanged");

    // A look that cannot reach the server puts the next off four paces.
    // (The history and then the source, which the check reads when the
    // history cannot tell.)
    Zope().Craft("GET", "/m/manage_change_history", "", ZopeDouble::TCraft::Reset, 1);
    Zope().Craft("/m", "", ZopeDouble::TCraft::Reset, 1);
    later(1100);
    EXPECT_FALSE(look().empty());
    EXPECT_EQ(State(key), "unchanged");
    later(1100);
    EXPECT_TRUE(look().empty());
    later(3000);
    EXPECT_FALSE(look().empty());

    // A colleague's change is found, and nothing is sent to the server but
    // the look's reads.
    Zope().Load(Root({Method("m", "theirs")}));
    later(1100);
    for (const std::string &line : look())
        EXPECT_TRUE(line.rfind("GET ", 0) == 0 || line.find("manage_DAVget") != std::string::npos ||
                    line.find("title_and_id") != std::string::npos)
            << line;
    EXPECT_EQ(State(key), "changed on the server");
    EXPECT_EQ(Zope().Source("/m"), "theirs");
    EXPECT_TRUE(Host.Asked.empty());
    EXPECT_TRUE(Host.Warnings.empty());
}
