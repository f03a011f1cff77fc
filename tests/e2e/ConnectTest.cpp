// Connecting to a server, the probe, and the folder listing.

#include "Session.h"

#include "forms/Quillet_ObjectInfo.h"
#include "forms/Quillet_TextFiles.h"
#include "lib/ProbeLib.h"
#include "lib/StringLib.h"
#include "lib/WorkFiles.h"
#include "session/Profiles.h"

#include <QCheckBox>
#include <QDialog>
#include <QMenu>
#include <QGuiApplication>
#include <QScreen>
#include <QStatusBar>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <QTest>
#include <QTimer>
#include <QWebEngineView>

namespace {

// A loopback port with nobody listening on it.
int FreePort() {
    // The port is found by letting the system choose one: bind, read back the number, close the
    // socket. Nothing listens on it afterwards, so a connection to it is refused. The port is not
    // reserved once the socket is closed, so call this right before the number is used.
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // The empty braces zero the whole address, port included, and binding to port 0 is what makes
    // the system pick a free one.
    sockaddr_in a {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a);
    // getsockname needs the buffer's size on entry and writes back the length it used; the call
    // replaces the zero port in the address with the one that was picked.
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr *>(&a), &len);
    ::close(fd);
    // The port is held in network byte order, so it must be converted before it is used as a
    // number.
    return ntohs(a.sin_port);
}

// The last panel after connecting to a server with XML-RPC off.
const char kOverHttp[] = "XML-RPC is off on the server (enable-xmlrpc): Quillet works over HTTP";

}  // namespace

// Two connections are compared: the first finds no probe and installs it, the second finds it and
// must install nothing. The log is emptied before each, so the request lists hold that
// connection's traffic alone.
TEST_F(SessionTest, ConnectingToAnEmptyServerInstallsTheProbeAndListsTheRoot) {
    Zope().ResetLog();
    Connect();
    // Over plain HTTP the form's file field is the probe's source.
    const bool xmlrpc = Zope().SpeaksXmlRpc();
    // The lists are compared whole, so an extra, missing or reordered request fails. Over XML-RPC
    // the document is created and then filled by manage_edit; over HTTP one POST does both. The
    // probe is asked for twice, once before the installation and once after it to get the listing.
    EXPECT_EQ(QuilletRequests(Zope()),
              xmlrpc ? (std::vector<std::string>{"POST / objectIds", "GET //QuilletProbe", "POST / manage_addDTMLDocument",
                                                 "POST //QuilletProbe manage_edit", "GET //QuilletProbe", "PROPFIND /"})
                     : (std::vector<std::string>{"POST / objectIds", "GET //QuilletProbe",
                                                 "POST /manage_addDTMLDocument", "GET //QuilletProbe", "PROPFIND /"}));
    EXPECT_EQ(Zope().Source("/QuilletProbe"), ProbeText());
    QTreeWidgetItem *root = MainForm->TreeView->topLevelItem(0);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->text(0), QStringLiteral("/"));
    EXPECT_EQ(Captions(root), std::vector<std::string>{"QuilletProbe"});
    EXPECT_TRUE(root->isExpanded());
    EXPECT_TRUE(MainForm->TreeView->isEnabled());
    EXPECT_EQ(MainForm->PanelText(0), "http://127.0.0.1:" + std::to_string(Zope().Port()) + "/");
    // The count includes the root itself: the root and the probe make 2.
    EXPECT_EQ(MainForm->PanelText(1), "Total objects: 2");
    // With nothing to report the panel holds a single space, not an empty string.
    EXPECT_EQ(MainForm->PanelText(4), xmlrpc ? " " : kOverHttp);
    EXPECT_EQ(Record("/QuilletProbe")->MetaType, "DTML Document");
    EXPECT_EQ(Record("/QuilletProbe")->Size, int(ProbeText().size()));
    EXPECT_TRUE(Answers->Messages.empty());

    // Again: the probe is found and nothing is installed; the listing that
    // found it is the root's listing, and reading the probe's source checks
    // the login the public listing did not.
    Zope().ResetLog();
    Connect();
    // No manage_add request may appear here. The probe's one GET serves as the listing, and
    // manage_DAVget takes the place of the installation steps.
    EXPECT_EQ(QuilletRequests(Zope()),
              (std::vector<std::string>{"POST / objectIds", "GET //QuilletProbe",
                                        xmlrpc ? "POST //QuilletProbe manage_DAVget"
                                               : "GET //QuilletProbe/manage_DAVget",
                                        "PROPFIND /"}));
    // Still the root and the probe: connecting again replaces the tree and does not add a second
    // root.
    EXPECT_EQ(MainForm->NodeCount(), 2);
}

// The probe is stored under an id that differs from QuilletProbe in case alone. It must be taken
// as the probe, so that no second one is installed beside it.
TEST_F(SessionTest, OlderServersAnswerObjectIdsAndAProbeInOtherCaseCounts_DoubleOnly) {
    ZopeDouble::Options old;
    old.OldZope = true;
    Zope(old).Load(Root({Document("quilletPROBE", ProbeText())}));
    Zope().ResetLog();
    Connect();
    const auto requests = QuilletRequests(Zope());
    // front() on an empty vector is undefined, so an empty log has to end the test here.
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests.front(), "POST / objectIds");
    // Searching for the common part of the name catches an installation by either route, since
    // both the XML-RPC call and the HTTP form contain manage_addDTMLDocument.
    for (const auto &r : requests)
        EXPECT_EQ(r.find("manage_add"), std::string::npos) << r;
}

// Each case spoils the connection in its own way and then goes through the same checks: a root
// without children, a tree that can still be used, the address tried in panel 0, the reason in
// panel 4 and no message box.
TEST_F(SessionTest, FailedConnectionsLeaveTheRootAloneAndSayWhyInPanelFour) {
    struct Case {
        const char *name;
        // The case gets the fixture as an argument because its lambdas capture nothing; through it
        // they can change both the server's content and the settings.
        std::function<void(SessionTest &)> point;
        std::string panel4;
    };
    const std::vector<Case> cases = {
        {"unreachable", [](SessionTest &t) { t.PointSettingsAt(FreePort()); }, "Cannot reach"},
        {"login refused", [](SessionTest &t) { t.PointSettingsAt(t.Zope().Port(), "admin", "wrong"); }, "Login refused"},
        // The probe is public: its listing comes to a wrong password too.
        {"login refused with the probe installed",
         [](SessionTest &t) {
             // Folder a is there so that a listing accepted from the public probe would show as a
             // child of the root; the root must stay empty although that listing was answered.
             t.Zope().Load(Root({Document("QuilletProbe", ProbeText()), Folder("a")}));
             t.PointSettingsAt(t.Zope().Port(), "admin", "wrong");
         },
         "Login refused"},
    };
    for (const Case &c : cases) {
        c.point(*this);
        MainForm->ConnectToServer();
        QTreeWidgetItem *root = MainForm->TreeView->topLevelItem(0);
        ASSERT_NE(root, nullptr) << c.name;
        EXPECT_EQ(root->childCount(), 0) << c.name;
        EXPECT_TRUE(MainForm->TreeView->isEnabled()) << c.name;
        EXPECT_EQ(MainForm->PanelText(0), "http://127.0.0.1:" + MainForm->Bench.Settings.Port + "/") << c.name;
        // rfind with position 0 matches only at the start, so the panel has to begin with the
        // reason while the rest of the message may vary.
        EXPECT_EQ(MainForm->PanelText(4).rfind(c.panel4, 0), 0u) << c.name << ": " << MainForm->PanelText(4);
        EXPECT_TRUE(Answers->Messages.empty()) << c.name;
    }
    // The next connection that works clears the reason.
    PointSettingsAt(Zope().Port());
    MainForm->ConnectToServer();
    EXPECT_EQ(MainForm->PanelText(4), Zope().SpeaksXmlRpc() ? " " : kOverHttp);
}

TEST_F(SessionTest, AServerWithXmlRpcSwitchedOffIsNamedInPanelFourAndWorkedOverHttp_DoubleOnly) {
    ZopeDouble::Options off;
    off.XmlRpc = false;
    Zope(off).Load(Root({Folder("a"), Method("m", "x")}));
    Connect();
    EXPECT_EQ(MainForm->PanelText(4), "XML-RPC is off on the server (enable-xmlrpc): Quillet works over HTTP");
    // The probe was installed although XML-RPC is off. The order ignores case: by byte values the
    // capital Q would put QuilletProbe before a and m.
    EXPECT_EQ(Captions(Node("/")), (std::vector<std::string>{"a", "m", "QuilletProbe"}));
}

TEST_F(SessionTest, ListingSortsWithoutCaseKeepsLongIdsAndPicksIcons_DoubleOnly) {
    const std::string longId(60, 'x');
    // The ids are loaded out of order and in mixed case, so the order checked below can only come
    // from the listing's own sort.
    Zope().Load(Root({Folder("sub", {Folder("b"), Folder("A"), Folder("c"), Folder("_under"),
                                     Other(longId, "File", 7),
                                     Other("bp", "Product", 0, "bRoKeN pRoDuCt here"),
                                     Other("notbroken", "Product", 0, "A broken product "),
                                     Other("script", "Script (Python)", 0), Other("lower", "folder", 0),
                                     Other("img", "Image", 1234)}),
                      Folder("empty")}));
    Connect();
    QTreeWidgetItem *sub = Node("/sub");
    ASSERT_NE(sub, nullptr);
    MainForm->Select(sub);
    MainForm->TreeViewDblClick();
    // The order is that of lower-cased ids: an underscore is 95 and a small a is 97, so _under
    // comes first. Upper-casing would turn the a into 65 and put A ahead of it. The id of 60
    // characters must come back uncut.
    EXPECT_EQ(Captions(sub), (std::vector<std::string>{"_under", "A", "b", "bp", "c", "img", "lower", "notbroken",
                                                       "script", longId}));
    EXPECT_TRUE(sub->isExpanded());
    struct Row {
        std::string path, metaType;
        int icon;
        int size;
    };
    // Two objects of type Product are told apart by their text. One that begins with "broken
    // product", in whatever case, is recorded as Broken Product with icon 17; one that has the
    // words further on stays a Product with icon 16.
    const std::vector<Row> rows = {
        {"/sub/bp", "Broken Product", 17, 0},
        {"/sub/notbroken", "Product", 16, 0},
        {"/sub/script", "Script (Python)", 20, 0},
        {"/sub/lower", "folder", 1, 0},
        {"/sub/img", "Image", 9, 1234},
        {"/sub/" + longId, "File", 7, 7},
    };
    for (const Row &r : rows) {
        QTreeWidgetItem *n = Node(r.path);
        ASSERT_NE(n, nullptr) << r.path;
        EXPECT_EQ(RecordOf(n)->MetaType, r.metaType) << r.path;
        EXPECT_EQ(RecordOf(n)->Size, r.size) << r.path;
        // QIcon has no equality operator, so both icons are drawn at the same size and their
        // pixels are compared. The icon number in the row is an index into ImageList1.
        EXPECT_EQ(n->icon(0).pixmap(16, 16).toImage(), QIcon(MainForm->ImageList1[size_t(r.icon)]).pixmap(16, 16).toImage())
            << r.path;
    }
    EXPECT_EQ(Record("/sub/bp")->DateTime, "problem!");
    EXPECT_EQ(MainForm->PanelText(1), "Total objects: " + std::to_string(MainForm->NodeCount()));

    // An empty folder: no listing, no children, but marked as listed.
    QTreeWidgetItem *empty = Node("/empty");
    // The negative result stands for a folder with nothing to list and is not a failure: the
    // folder is still marked as listed below.
    EXPECT_EQ(MainForm->ListChildren(empty), -3);
    EXPECT_EQ(empty->childCount(), 0);
    EXPECT_TRUE(RecordOf(empty)->Listed);
}

// Each command is run with a fresh log and must send its own requests and no others. The steps
// share one tree, so each depends on what the earlier ones have listed.
TEST_F(SessionTest, TreeCommandsSendExactlyTheirRequests) {
    Zope().Load(Root({Folder("a", {Folder("b"), Method("m", "<p>hi</p>")}), Folder("z")}));
    Connect();
    QTreeWidgetItem *a = Node("/a");
    ASSERT_NE(a, nullptr);
    const std::string kinds = "manage_get_sortedObjects?sortkey=position&revkey=asc";

    struct Step {
        const char *what;
        std::function<void()> run;
        std::vector<std::string> requests;
    };
    // The order of the steps matters. The first double click lists /a, which is why the second
    // sends nothing; Return lists /z again even when that was already done. A rebuild goes
    // straight to the probe, without asking for ids and kinds first.
    const std::vector<Step> steps = {
        {"click", [&] { SelectPath("/a"); MainForm->TreeViewClick(); }, {}},
        // The ids and kinds first, then the probe's titles and sizes.
        {"double click on an unlisted folder", [&] { SelectPath("/a"); MainForm->TreeViewDblClick(); },
         {"GET /a/" + kinds, "GET /a/QuilletProbe", "PROPFIND /a"}},
        {"double click on a listed folder with children", [&] { SelectPath("/a"); MainForm->TreeViewDblClick(); }, {}},
        // Zope lists an empty folder empty: the probe has nothing to add.
        {"Return on an empty folder", [&] { SelectPath("/z"); PressOnTree(Qt::Key_Return); },
         {"GET /z/" + kinds}},
        {"Return again lists it again", [&] { SelectPath("/z"); PressOnTree(Qt::Key_Return); },
         {"GET /z/" + kinds}},
        {"rebuild", [&] { SelectPath("/a"); Trigger("RebuildObject"); }, {"GET /a/QuilletProbe", "PROPFIND /a"}},
        {"manage", [&] { SelectPath("/a"); Trigger("Manage_browser"); }, {}},
        {"other keys", [&] { MainForm->TreeViewKeyUp(40); }, {}},
    };
    for (const Step &s : steps) {
        Zope().ResetLog();
        s.run();
        EXPECT_EQ(QuilletRequests(Zope()), s.requests) << s.what;
    }
    // The rebuild was the last step to change /a, so this also shows that it brought the children
    // back and left the folder open.
    EXPECT_EQ(Captions(Node("/a")), (std::vector<std::string>{"b", "m"}));
    EXPECT_TRUE(Node("/a")->isExpanded());

    // With nothing selected, commands do nothing.
    MainForm->TreeView->setCurrentItem(nullptr);
    Zope().ResetLog();
    // Each of these handlers has to cope with a null current item by itself: no request may go out
    // and no message may appear.
    MainForm->TreeViewDblClick();
    Trigger("RebuildObject");
    PressOnTree(Qt::Key_Delete);
    PressOnTree(Qt::Key_Insert);
    Trigger("Edit");
    EXPECT_TRUE(QuilletRequests(Zope()).empty());
    EXPECT_TRUE(Answers->Messages.empty());
}

TEST_F(SessionTest, RebuildShowsWhatTheServerNowHolds) {
    Zope().Load(Root({Folder("a", {Folder("old")})}));
    Connect();
    SelectPath("/a");
    MainForm->TreeViewDblClick();
    EXPECT_EQ(Captions(Node("/a")), std::vector<std::string>{"old"});
    // Load replaces the server's whole content, including the probe that Connect installed, so the
    // probe has to be loaded again for the rebuild to ask.
    Zope().Load(Root({Folder("a", {Folder("new1"), Folder("new2")}), Document("QuilletProbe", ProbeText())}));
    MainForm->RebuildNode(Node("/a"));
    EXPECT_EQ(Captions(Node("/a")), (std::vector<std::string>{"new1", "new2"}));
    EXPECT_TRUE(Node("/a")->isExpanded());
}

// Addresses are worked out from the settings alone, so no connection is made and the hosts need
// not exist.
TEST_F(SessionTest, BrowserAddressesFollowTheSettingsWindow) {
    struct Case {
        std::string host, port, path, view, manage;
        bool https = false;
    };
    // The expected addresses follow one pattern: host and port, a slash, then the path. The view
    // address drops one trailing slash, so "/a/" gives "//a"; the management address keeps it and
    // adds "/manage_workspace", giving "//a//manage_workspace". An empty port leaves its colon in
    // place, and an IPv6 host is put in brackets.
    const std::vector<Case> cases = {
        {"127.0.0.1", "8080", "/", "http://127.0.0.1:8080/", "http://127.0.0.1:8080///manage_workspace"},
        {"127.0.0.1", "8080", "/images", "http://127.0.0.1:8080//images", "http://127.0.0.1:8080//images/manage_workspace"},
        {"zope.example", "80", "/site//images", "http://zope.example:80//site//images",
         "http://zope.example:80//site//images/manage_workspace"},
        {"h", "", "", "http://h:", "http://h://manage_workspace"},
        {"h", "1", "/a/", "http://h:1//a", "http://h:1//a//manage_workspace"},
        {"zope.example", "8443", "/a", "https://zope.example:8443//a", "https://zope.example:8443//a/manage_workspace",
         true},
        {"::1", "8443", "/", "https://[::1]:8443/", "https://[::1]:8443///manage_workspace", true},
    };
    for (const Case &c : cases) {
        // This is set for every case, false included, or an https case would carry over into the
        // next one.
        MainForm->Bench.Settings.UseHttps = c.https;
        MainForm->Bench.Settings.Hostname = c.host;
        MainForm->Bench.Settings.Port = c.port;
        EXPECT_EQ(MainForm->ViewAddress(c.path), c.view);
        EXPECT_EQ(MainForm->ManageAddress(c.path), c.manage);
    }
}

TEST_F(SessionTest, FirstActivationWithExitStillPlacesTheObjectWindowAndShowsHelp) {
    // The handler must be in place before the activation, because FormActivate does not return
    // until the modal settings window is closed.
    WhenModal([](QWidget *w) { static_cast<QDialog *>(w)->done(1); });
    MainForm->FormActivate();
    EXPECT_TRUE(MainForm->WatchTimer->isActive());
    // Closing with 1 connects to nothing: there is no root and the tree stays disabled.
    EXPECT_EQ(MainForm->TreeView->topLevelItemCount(), 0);
    EXPECT_FALSE(MainForm->TreeView->isEnabled());
    // The object window stands whole on the screen, clear of the status bar
    // (where the messages are), and never above the dialogs.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QRect frame = FormObject->frameGeometry();
    EXPECT_TRUE(screen.contains(frame)) << frame.x() << "," << frame.y();
    // The status bar's position is relative to its parent, while frameGeometry is in screen
    // coordinates; mapping to global makes the two rectangles comparable.
    const QRect status(MainForm->StatusBar->mapToGlobal(QPoint(0, 0)), MainForm->StatusBar->size());
    EXPECT_FALSE(frame.intersects(status));
    EXPECT_FALSE(FormObject->windowFlags() & Qt::WindowStaysOnTopHint);
    // Its properties page makes it larger, still whole on the screen.
    FormObject->PageControl1->setCurrentIndex(1);
    // The frame is read again because the rectangle taken earlier is a copy and does not follow
    // the window.
    frame = FormObject->frameGeometry();
    EXPECT_TRUE(screen.contains(frame)) << frame.x() << "," << frame.y();
    FormObject->PageControl1->setCurrentIndex(0);
    EXPECT_EQ(MainForm->Browser->url(), QUrl::fromLocalFile(QString::fromStdString(MainForm->HelpPageFile())));

    // A later activation does nothing more; the menu connects.
    MainForm->FormActivate();
    PointSettingsAt(Zope().Port());
    // Closing with 16 is the answer that connects, unlike the 1 used above.
    WhenModal([](QWidget *w) { static_cast<QDialog *>(w)->done(16); });
    Trigger("MenuItem_Prefs");
    ASSERT_EQ(MainForm->TreeView->topLevelItemCount(), 1);
    EXPECT_TRUE(MainForm->TreeView->isEnabled());
}

// The root holds m, n and the installed probe, in that order. From m, Down goes to n, Up back to
// m, End to the probe, Home to the root, and Page Down moves down again.
TEST_F(SessionTest, KeysThatMoveTheSelectionShowItAsAClickDoes) {
    Zope().Load(Root({Method("m", "abc"), Method("n", "de", "N")}));
    Connect();
    SelectPath("/m");
    MainForm->TreeViewClick();
    for (Qt::Key key : {Qt::Key_Down, Qt::Key_Up, Qt::Key_End, Qt::Key_Home, Qt::Key_PageDown}) {
        QTreeWidgetItem *before = MainForm->Selected();
        QTest::keyClick(MainForm->TreeView, key);
        QTreeWidgetItem *now = MainForm->Selected();
        // The keys are ordered so that each one has somewhere to go; a key that left the selection
        // in place would let the checks below pass on old values.
        ASSERT_NE(now, before) << key;
        // The object window and the browser view show what is selected now.
        EXPECT_EQ(FormObject->InfoValues[1], RecordOf(now)->Id) << key;
        EXPECT_EQ(MainForm->Browser->url().toString().toStdString(), MainForm->ViewAddress(RecordOf(now)->Path))
            << key;
    }
}

TEST_F(SessionTest, FirstActivationConnectsAtOnceWhenStartedToConnect) {
    Zope().Load(Root({Method("m", "abc")}));
    PointSettingsAt(Zope().Port());
    bool asked = false;
    // The settings window should not open at all. If it does, this handler notes it and closes it,
    // so the test fails on the flag instead of waiting for a user.
    WhenModal([&asked](QWidget *w) {
        asked = true;
        static_cast<QDialog *>(w)->done(1);
    });
    MainForm->ConnectAtStart = true;
    MainForm->FormActivate();
    EXPECT_FALSE(asked);
    ASSERT_EQ(MainForm->TreeView->topLevelItemCount(), 1);
    EXPECT_TRUE(MainForm->TreeView->isEnabled());
    EXPECT_EQ(Captions(Node("/")), (std::vector<std::string>{"m", "QuilletProbe"}));
    // The caption names the server and the user after the program's own.
    EXPECT_TRUE(MainForm->windowTitle().startsWith(QStringLiteral("Quillet - 0.5B ")));
    // Only the two ends of the caption are checked, which leaves the text between them free to
    // change. The user stands before the host and port, joined by an at sign.
    EXPECT_TRUE(MainForm->windowTitle().endsWith(
        QString::fromStdString(" \u2014 " + Zope().Opts().User + "@127.0.0.1:" + std::to_string(Zope().Port()))))
        << MainForm->windowTitle().toStdString();
}

TEST_F(SessionTest, ObjectWindowShowsTheClickedRecord) {
    // The title contains markup characters on purpose: the object window's value must hold them as
    // they are, neither escaped nor stripped.
    Zope().Load(Root({Method("m", "abc", "The <title>")}));
    Connect();
    SelectPath("/m");
    MainForm->TreeViewClick();
    EXPECT_EQ(FormObject->InfoValues[1], "m");
    EXPECT_EQ(FormObject->InfoValues[2], "The <title>");
    EXPECT_EQ(FormObject->InfoValues[3], "DTML Method");
    // The size is that of the source "abc".
    EXPECT_EQ(FormObject->InfoValues[4], "3 bytes");
    EXPECT_EQ(MainForm->Browser->url().toString().toStdString(),
              "http://127.0.0.1:" + std::to_string(Zope().Port()) + "//m");
}

// Options > Connect to: the servers kept by name, the one in use ticked;
// choosing another asks for its password when none is kept, connects to
// it, and keeps the one left under its name.
TEST_F(SessionTest, ConnectToAServerKeptByNameSwitchesAndKeepsTheOneLeft) {
    // Both profiles point to the same server and differ in the folder they open, so one server is
    // enough to show a switch. The shop has a probe of its own.
    Zope().Load(Root({Document("QuilletProbe", ProbeText()), Method("page"),
                      Folder("shop", {Document("QuilletProbe", ProbeText()), Method("m1")})}));
    Connect();
    const std::string here = "127.0.0.1:" + std::to_string(Zope().Port());
    // No password is set in this profile, which is what makes choosing it ask for one.
    TServerProfile shop;
    shop.Name = "The shop";
    shop.Hostname = "127.0.0.1";
    shop.Port = std::to_string(Zope().Port());
    shop.TheObject = "/shop";
    shop.Username = Zope().Opts().User;
    MainForm->Bench.Settings.Profiles = {shop};
    // The menu is filled when it is about to open, so the signal is sent by hand before its
    // entries are read.
    auto items = [] {
        emit MainForm->MenuItem_ConnectTo->aboutToShow();
        std::vector<std::string> texts;
        for (QAction *a : MainForm->MenuItem_ConnectTo->actions())
            texts.push_back(a->text().toStdString() + (a->isChecked() ? " (in use)" : ""));
        return texts;
    };
    auto choose = [](const std::string &name) {
        for (QAction *a : MainForm->MenuItem_ConnectTo->actions())
            if (a->text().toStdString() == name)
                a->trigger();
    };
    // The server in use is not among the kept profiles, yet it is listed first and ticked. Having
    // no name, it appears as host and port.
    EXPECT_EQ(items(), (std::vector<std::string>{here + " (in use)", "The shop"}));

    // No password given: nothing changes.
    Answers->LoginAnswers = {std::nullopt};
    choose("The shop");
    ASSERT_EQ(Answers->LoginRequests.size(), 1u);
    EXPECT_EQ(Answers->LoginRequests[0].Host, here);
    // Declining the login must leave both the settings and the tree as they were.
    EXPECT_EQ(MainForm->Bench.Settings.TheObject, "/");
    EXPECT_NE(Node("/page"), nullptr);

    // The answer's user name is empty; the profile already carries one.
    Answers->LoginAnswers = {TLoginAnswer{"", Zope().Opts().Password}};
    items();
    choose("The shop");
    EXPECT_EQ(MainForm->Bench.Settings.ProfileName, "The shop");
    EXPECT_EQ(MainForm->Bench.Settings.TheObject, "/shop");
    // Paths count from the server's root even when the tree starts at /shop.
    EXPECT_NE(Node("/shop/m1"), nullptr);
    EXPECT_EQ(Node("/page"), nullptr);
    EXPECT_EQ(items(), (std::vector<std::string>{"The shop (in use)", here}));
    // The two have changed places: the shop left the kept list when it came into use, and the
    // connection left behind took its place, so the count stays at 1.
    ASSERT_EQ(MainForm->Bench.Settings.Profiles.size(), 1u);
    EXPECT_EQ(MainForm->Bench.Settings.Profiles[0].TheObject, "/");
}
