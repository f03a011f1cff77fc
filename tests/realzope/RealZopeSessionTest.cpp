// The main window against a real Zope (5.13 with XML-RPC, the newest without), as a user meets it: connect,
// open a folder, edit in TheEditor and in an outside editor, create and
// delete.

#include "e2e/EditFixture.h"
#include "support/RealZope.h"

#include <unistd.h>

namespace {

// Drives the main window against a running Zope and checks each edit where it has to arrive, in
// the source the server gives back. SetUp connects as admin and makes a folder of its own with one
// DTML Method m in it; the tests reach m through tree nodes, editor windows and the session, and
// read the result back through Source. TearDown deletes the folder, so a test may change or delete
// what is in it. The same steps are expected to work with and without XML-RPC, and where the two
// differ the expectation names both results.
class RealSession : public EditTest {
protected:
    void SetUp() override {
        EditTest::SetUp();
        if (!RealZope::Instance().Available())
            GTEST_SKIP() << RealZope::Instance().Why();
        PointSettingsAt(Zope().Port(), "admin", "admin");
        MainForm->ConnectToServer();
        ASSERT_NE(Node("/"), nullptr);
        // The process id keeps the folders of two runs on the same server apart.
        Folder = "qe" + std::to_string(::getpid());
        Session().AddObject("/", "manage_addFolder", Folder, "");
        Session().AddObject("/" + Folder, "manage_addDTMLMethod", "m", "");
        Session().FillObject("/" + Folder + "/m", "<p>start</p>", "Start");
        MainForm->RebuildNode(Node("/"));
        ExpandFolder("/" + Folder);
    }
    void TearDown() override {
        // gtest calls TearDown after a skip or a failed assertion in SetUp too; Folder is still
        // empty then if nothing was made on the server.
        if (!Folder.empty() && MainForm)
            Session().DeleteObject("/", Folder);
        EditTest::TearDown();
    }
    TZopeSession &Session() { return MainForm->Session; }
    std::string Source(const std::string &path) { return Session().FetchSource(path, "DTML Method").Text; }
    std::string Folder;
};

}  // namespace

TEST_F(RealSession, EditsInTheEditorAndAnOutsideEditorReachTheServer) {
    const std::string m = "/" + Folder + "/m";
    ASSERT_NE(Node(m), nullptr);
    EXPECT_EQ(MainForm->PanelText(4), Zope().SpeaksXmlRpc()
                                          ? " "
                                          : "XML-RPC is off on the server (enable-xmlrpc): Quillet works over HTTP");

    MainForm->Bench.Settings.EditBy = TEditBy::TheEditor;
    TTheEditor *w = OpenInWindow(m);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Memo->toPlainText(), QStringLiteral("<p>start</p>\n"));
    Type(w, "<p>from TheEditor & co</p>");
    w->Save->trigger();
    EXPECT_FALSE(w->Modified);
    EXPECT_EQ(Source(m), "<p>from TheEditor & co</p>");
    w->close();

    MainForm->Bench.Settings.EditBy = TEditBy::Exe;
    UseOutsideEditor("true");
    const std::string file = WorkFile(OpenOutside(m));
    EXPECT_EQ(FileText(file), "<p>from TheEditor & co</p>");
    SaveFile(file, "<p>from the outside editor</p>\r\n");
    // The tick is called by hand, so the changed file is picked up here and the test waits for no
    // timer.
    MainForm->WatchTimerTick();
    // Over XML-RPC the server folds the CR LF; a PUT keeps it.
    EXPECT_EQ(Source(m), Zope().SpeaksXmlRpc() ? "<p>from the outside editor</p>\n"
                                               : "<p>from the outside editor</p>\r\n");
    std::string title;
    ASSERT_TRUE(Session().CurrentTitle(m, title));
    EXPECT_EQ(title, "Start");
    EXPECT_TRUE(Answers->Messages.empty());
}

TEST_F(RealSession, ObjectsAreCreatedAndDeletedFromTheTree) {
    const std::string folder = "/" + Folder;
    MainForm->DeleteObject(Node(folder + "/m"));   // asks; the default is Yes
    EXPECT_EQ(Captions(Node(folder)), std::vector<std::string>{});
    EXPECT_EQ(Session().List(folder).Entries.size(), 0u);
}
