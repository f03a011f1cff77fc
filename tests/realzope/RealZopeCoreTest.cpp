// The session core against a real Zope 5.13: what the double copies is
// checked where it matters most, on the server itself.  Each test works in
// a folder of its own below the root.

#include "session/ZopeSession.h"
#include "support/RealZope.h"
#include "support/ZopeDouble.h"

#include "lib/Digest.h"
#include "lib/StringLib.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

namespace {

class RealCore : public ::testing::Test {
protected:
    void SetUp() override {
        RealZope &zope = RealZope::Instance();
        if (!zope.Available())
            GTEST_SKIP() << zope.Why();
        // A site of its own: the real server through its front, a fresh
        // folder as the root, so that nothing is left at the server's root.
        Site = std::make_unique<ZopeDouble>();
        char pattern[] = "/tmp/quillet-real-core-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        Session.WorkDir = pattern;
        Begin("admin", "admin");
        const TConnectOutcome connected = Session.Connect("/");
        ASSERT_EQ(connected.Listing.Result, xrOk) << connected.Problem;
        static int n = 0;
        Folder = "/qt" + std::to_string(::getpid()) + "_" + std::to_string(++n);
        Session.AddObject("/", "manage_addFolder", Folder.substr(1), "");
    }
    void TearDown() override {
        if (!Folder.empty()) {
            Begin("admin", "admin");
            Session.DeleteObject("/", Folder.substr(1));
        }
        if (!Session.WorkDir.empty())
            RemoveWorkDir(Session.WorkDir);
    }
    void Begin(const std::string &user, const std::string &password) {
        Session.Begin(TServer{"127.0.0.1", Site->Port(), user, password});
    }
    std::vector<std::string> Ids(const std::string &path) {
        std::vector<std::string> ids;
        for (const auto &e : Session.List(path).Entries)
            ids.push_back(e.Id);
        return ids;
    }
    std::unique_ptr<ZopeDouble> Site;
    TZopeSession Session;
    std::string Folder;
};

}  // namespace

TEST_F(RealCore, SourcesTitlesAndChangesAsTheServerHoldsThem) {
    const std::string m = Folder + "/m";
    Session.AddObject(Folder, "manage_addDTMLMethod", "m", "");
    Session.FillObject(m, "<p>one</p>\r\ntwo & <b>three</b>", "Two\nlines & <more>");

    const TListing listing = Session.List(Folder);
    ASSERT_EQ(listing.Result, xrOk);
    ASSERT_EQ(listing.Entries.size(), 1u);
    EXPECT_EQ(listing.Entries[0].Id, "m");
    EXPECT_EQ(listing.Entries[0].Title, "Two\nlines & <more>");
    EXPECT_EQ(listing.Entries[0].MetaType, "DTML Method");

    const TSource source = Session.FetchSource(m, "DTML Method");
    ASSERT_EQ(source.Result, xrOk);
    EXPECT_EQ(source.Text, "<p>one</p>\ntwo & <b>three</b>\n");
    std::string title;
    ASSERT_TRUE(Session.CurrentTitle(m, title));
    EXPECT_EQ(title, "Two\nlines & <more>");

    // Stored as the check found it; no change of ours counts as theirs.
    ASSERT_TRUE(Session.StoreText(m, "mine\r\nnow", title).Stored());
    TServerCheck check = Session.CheckServer(m, "DTML Method");
    ASSERT_TRUE(check.Read) << check.Why;
    EXPECT_FALSE(check.Changed);
    // Over plain HTTP a PUT stores every byte and keeps the title, which
    // the check then need not read.
    EXPECT_EQ(check.Theirs, Session.OverHttp() ? "mine\r\nnow" : "mine\nnow");
    EXPECT_EQ(check.Title, Session.OverHttp() ? "" : "Two\nlines & <more>");

    // A colleague's change is found before the next store.
    Session.StoreSource(m, title, EscapeMarkup("theirs"));
    check = Session.CheckServer(m, "DTML Method");
    ASSERT_TRUE(check.Read);
    EXPECT_TRUE(check.Changed);
    EXPECT_EQ(check.Theirs, "theirs");
}

TEST_F(RealCore, ObjectsAreCopiedMovedAndDeleted) {
    Session.AddObject(Folder, "manage_addFolder", "a", "");
    Session.AddObject(Folder, "manage_addFolder", "b", "");
    Session.AddObject(Folder + "/a", "manage_addDTMLDocument", "d", "Doc");
    Session.CopyObject(Folder + "/a", "d");
    Session.PasteObjects(Folder + "/b", false);
    EXPECT_EQ(Ids(Folder + "/b"), std::vector<std::string>{"d"});
    Session.CutObject(Folder + "/a", Folder + "/a/d", "d");
    Session.PasteObjects(Folder, false);
    EXPECT_EQ(Ids(Folder), (std::vector<std::string>{"a", "b", "d"}));
    EXPECT_TRUE(Ids(Folder + "/a").empty());
    Session.DeleteObject(Folder, "d");
    EXPECT_EQ(Ids(Folder), (std::vector<std::string>{"a", "b"}));
}

TEST_F(RealCore, RefusalsAndUnsendableBytesSayWhyAndChangeNothing) {
    const std::string m = Folder + "/m";
    Session.AddObject(Folder, "manage_addDTMLMethod", "m", "");
    Session.FillObject(m, "kept", "");
    EXPECT_EQ(Session.StoreText(m, std::string("a\0b", 3), "").Why.rfind("line 1, column 2 holds a byte", 0), 0u);

    Begin("viewer", "viewer");
    const TStoreOutcome refused = Session.StoreText(m, "viewer's", "");
    // Over plain HTTP the form's 401 says what the viewer may not do.
    EXPECT_EQ(refused.Why, Session.OverHttp() ? "this user may not change it (401 Unauthorized)."
                                              : "the server refused the login (401 Unauthorized).");
    // The probe is installed and public, and a wrong password reads what
    // Anonymous may: the connection still finds the login refused.
    Begin("admin", "wrong");
    EXPECT_EQ(Session.Connect("/").Problem, "Login refused");
    // A PUT's 401 cannot tell a wrong password from a missing permission.
    EXPECT_EQ(Session.StoreText(m, "guessed", "").Why, Session.OverHttp()
                                                           ? "this user may not change it (401 Unauthorized)."
                                                           : "the server refused the login (401 Unauthorized).");
    Begin("admin", "admin");
    EXPECT_EQ(Session.FetchSource(m, "DTML Method").Text, "kept\n");
}

TEST_F(RealCore, AnUnreachableServerIsAskedOnceAndNamed) {
    TZopeSession other;
    other.Begin(TServer{"127.0.0.1", 1, "admin", "admin"});
    const TConnectOutcome outcome = other.Connect("/");
    EXPECT_EQ(outcome.Problem, "Cannot reach 127.0.0.1:1");
    EXPECT_NE(outcome.Listing.Result, xrOk);
}
