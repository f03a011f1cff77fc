// The workbench without any window: the store every editor makes, the
// question it asks, and what it tells, against the Zope test double.

#include "WorkbenchFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class WorkbenchTest : public TWorkbenchFixture {};

}  // namespace

TEST_F(WorkbenchTest, AStoreOverAChangeOnTheServerGoesOnlyWhenTheUserSaysSo) {
    struct Case {
        const char *Name;
        bool TheirChange;
        TConflictAnswer Answer;
        bool Stored;
        const char *OnTheServer;
    };
    for (const Case &c : std::vector<Case>{
             {"nobody changed it", false, TConflictAnswer::KeepMine, true, "mine"},
             {"theirs kept", true, TConflictAnswer::KeepMine, false, "theirs"},
             {"theirs shown", true, TConflictAnswer::ShowTheirs, false, "theirs"},
             {"theirs overwritten", true, TConflictAnswer::OverwriteTheirs, true, "mine"},
         }) {
        SCOPED_TRACE(c.Name);
        // Clears what the last case recorded. The host is assigned in place because the workbench
        // was given its address in SetUp.
        Host = TRecordingHost();
        Host.Answer = c.Answer;
        Zope().Load(Root({Method("m", "first")}));
        ConnectBench();
        // The fetch must come before the colleague's text is loaded: the workbench then knows
        // "first" while the server holds "theirs", and that difference is what brings up the
        // question.
        ASSERT_EQ(Bench.Session.FetchSource("/m", "DTML Method").Result, xrOk);
        if (c.TheirChange)
            Zope().Load(Root({Method("m", "theirs")}));
        const TDocumentSave save = Bench.SaveDocument(TDocumentRef{0, "/m", "DTML Method"}, "mine");
        // Sent is true even where the user keeps theirs and nothing is stored, so only Stored
        // tells whether the text arrived.
        EXPECT_TRUE(save.Sent);
        EXPECT_EQ(save.Stored, c.Stored);
        EXPECT_EQ(Zope().Source("/m"), c.OnTheServer);
        EXPECT_EQ(Host.Asked.size(), c.TheirChange ? 1u : 0u);
        // ShowTheirs hands the server's text to the host once and leaves the server as it is.
        EXPECT_EQ(Host.Theirs, c.Answer == TConflictAnswer::ShowTheirs ? std::vector<std::string>{"theirs"}
                                                                        : std::vector<std::string>{});
        EXPECT_TRUE(Host.Warnings.empty());
    }
}

// The first three rows are refused locally, with an empty log as proof. The locked page counts as
// sent, so its log is not checked. A record number of 0 lets the path alone name the object, as
// the locked row shows, while 987654 is looked up and not found.
TEST_F(WorkbenchTest, ADocumentThatCannotGoToTheServerIsRefusedBeforeAnyRequest) {
    Zope().Load(Root({Method("m", "first"), PageTemplate("pt", "<p/>\n")}));
    ConnectBench();
    Zope().LockAs("/pt", "colleague", "Jane at her desk");
    struct Case {
        const char *Name;
        TDocumentRef Document;
        std::string Text;
        bool Sent;
        std::string Warning;
    };
    for (const Case &c : std::vector<Case>{
             {"read-only", {0, "/m", "DTML Method", "", false, true}, "x", false,
              "The source of /m was not stored: this window shows it read-only."},
             {"of another server", {0, "/m", "DTML Method", "", true, false}, "x", false,
              "The source of /m was not stored: the object is no longer known (it was deleted, or Quillet "
              "connected to another server)."},
             {"a record gone", {987654, "/m", "DTML Method", "", false, false}, "x", false,
              "The source of /m was not stored: the object is no longer known (it was deleted, or Quillet "
              "connected to another server)."},
             {"locked by a colleague", {0, "/pt", "Page Template", "", false, false}, "<p>mine</p>\n", true,
              "Jane at her desk"},
         }) {
        SCOPED_TRACE(c.Name);
        Host = TRecordingHost();
        // Requests from connecting or from an earlier row would otherwise count against this one.
        Zope().ResetLog();
        const TDocumentSave save = Bench.SaveDocument(c.Document, c.Text);
        EXPECT_EQ(save.Sent, c.Sent);
        EXPECT_FALSE(save.Stored);
        // Must stop the test on failure, since the next line reads the first warning.
        ASSERT_EQ(Host.Warnings.size(), 1u);
        // Looks for a part of the message because the locked row gives only the lock owner's
        // words.
        EXPECT_NE(Host.Warnings[0].find(c.Warning), std::string::npos) << Host.Warnings[0];
        if (!c.Sent)
            EXPECT_TRUE(Zope().Requests().isEmpty());
    }
    // The server was loaded once for all rows, so this shows that none of them changed /m.
    EXPECT_EQ(Zope().Source("/m"), "first");
}
