// The timed call wrappers, the listing's guard against commands that arrive
// while it lets messages through, and the browser view's logins.

#include "Session.h"

#include "lib/Errors.h"
#include "forms/Quillet_ObjectInfo.h"
#include "lib/ProbeLib.h"

#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace {

// Whether a request for path runs the script at script: the script's own
// path, or one below it whose next name is none of the script's methods
// (Zope hands such a rest of the path to the script as traverse_subpath).
bool RunsScript(const std::string &path, const std::string &script) {
    if (path == script)
        return true;
    if (path.rfind(script + "/", 0) != 0)
        return false;
    const std::string next = path.substr(script.size() + 1);
    return next.rfind("manage", 0) != 0 && next.rfind("ZPythonScript", 0) != 0 && next.rfind("document_src", 0) != 0;
}
// A folder's ids and kinds, asked before its probe.
const std::string kKinds = "manage_get_sortedObjects?sortkey=position&revkey=asc";

bool LooksLikeDuration(const std::string &text) {
    return QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d\\d$")).match(QString::fromStdString(text)).hasMatch();
}

}  // namespace

TEST_F(SessionTest, CallsShowTheirDurationAndAPortOutOfRangeLeavesWaiting) {
    Connect();
    EXPECT_TRUE(LooksLikeDuration(MainForm->PanelText(3))) << MainForm->PanelText(3);
    EXPECT_EQ(MainForm->cursor().shape(), Qt::ArrowCursor);

    MainForm->Bench.Settings.Port = "70000";
    EXPECT_THROW(MainForm->ConnectToServer(), ERangeError);
    EXPECT_EQ(MainForm->PanelText(3), "waiting");
    EXPECT_EQ(MainForm->cursor().shape(), Qt::WaitCursor);
    // The range error came before the request: the tree holds the new root
    // alone and the steps after the failed call were not done.
    ASSERT_EQ(MainForm->TreeView->topLevelItemCount(), 1);
    EXPECT_EQ(MainForm->TreeView->topLevelItem(0)->childCount(), 0);

    MainForm->Bench.Settings.Port = std::to_string(Zope().Port());
    MainForm->ConnectToServer();
    EXPECT_TRUE(LooksLikeDuration(MainForm->PanelText(3)));
    EXPECT_EQ(MainForm->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(SessionTest, CommandsArrivingDuringAListingLeaveItsNodeAlone) {
    QJsonArray many;
    for (int i = 0; i < 300; ++i)
        many.append(Folder("f" + std::to_string(1000 + i)));
    Zope().Load(Root({Document("QuilletProbe", ProbeText()), Folder("big", many)}));
    Connect();
    QTreeWidgetItem *big = Node("/big");
    ASSERT_NE(big, nullptr);
    MainForm->ListingSliceMs = 0;  // let messages through after every child

    // Each command arrives in the middle of the listing, with /big selected.
    int fired = 0;
    const std::vector<std::function<void()>> commands = {
        [] { Trigger("RebuildObject"); },
        [] { PressOnTree(Qt::Key_Delete); },    // Delete
        [] { PressOnTree(Qt::Key_Return); },    // Return lists again
        [] { PressOnTree(Qt::Key_Insert); },    // Insert refreshes the folder
        [] { MainForm->ConnectToServer(); },
        [] { Trigger("MenuItem_Prefs"); },
    };
    for (const auto &c : commands)
        QTimer::singleShot(0, MainForm, [&, c] {
            ++fired;
            c();
        });
    MainForm->Select(big);
    Zope().ResetLog();
    MainForm->TreeViewDblClick();

    EXPECT_EQ(fired, int(commands.size()));
    ASSERT_EQ(MainForm->NodeByPath("/big"), big) << "the node being listed was replaced";
    EXPECT_EQ(big->childCount(), 300);
    EXPECT_TRUE(Answers->Messages.empty()) << Answers->Messages.front().Text;
    EXPECT_EQ(QuilletRequests(Zope()), (std::vector<std::string>{"GET /big/" + kKinds, "GET /big/QuilletProbe", "PROPFIND /big"}));
}

TEST_F(SessionTest, TheBrowserViewLogsInWithTheConnectionsCredentials) {
    Zope().Load(Root({Document("QuilletProbe", ProbeText()), Folder("a")}));
    Connect();
    Zope().ResetLog();
    SelectPath("/a");
    bool loaded = false;
    QObject::connect(MainForm->Browser, &QWebEngineView::loadFinished, [&](bool) { loaded = true; });
    Trigger("Manage_browser");
    ASSERT_TRUE(WaitFor([&] { return loaded; }, 30000));

    bool managed = false;
    for (const auto &v : Zope().Requests()) {
        const QJsonObject r = v.toObject();
        const QString path = r[QStringLiteral("path")].toString();
        const QJsonObject headers = r[QStringLiteral("headers")].toObject();
        EXPECT_EQ(headers[QStringLiteral("User-Agent")].toString(), QStringLiteral("Quillet")) << path.toStdString();
        if (path.endsWith(QStringLiteral("/manage_main")) && r[QStringLiteral("status")].toInt() == 200)
            managed = true;
    }
    EXPECT_TRUE(managed) << "no authorised manage_main";
    EXPECT_TRUE(Answers->LoginRequests.empty());
    EXPECT_FALSE(MainForm->Browser->url().toString().contains(QStringLiteral("secret")));

    // Another host name for the same server is another server to the view:
    // the user is asked.
    MainForm->Bench.Settings.Hostname = "localhost";
    Answers->LoginAnswers.push_back(TLoginAnswer{"admin", Zope().Opts().Password});
    loaded = false;
    Trigger("Manage_browser");
    ASSERT_TRUE(WaitFor([&] { return loaded; }, 30000));
    ASSERT_EQ(Answers->LoginRequests.size(), 1u);
    EXPECT_EQ(Answers->LoginRequests[0].Host, "localhost:" + std::to_string(Zope().Port()));
}

TEST_F(SessionTest, SelectingAScriptShowsItsManagementPageAndDoesNotRunIt) {
    Zope().Load(Root({PythonScript("send", "return 'sent'\n", "", "Sends mail"), Method("page", "p")}));
    Connect();
    bool loaded = false;
    QObject::connect(MainForm->Browser, &QWebEngineView::loadFinished, [&](bool) { loaded = true; });
    for (const char *how : {"click", "double click"}) {
        SCOPED_TRACE(how);
        Zope().ResetLog();
        loaded = false;
        SelectPath("/send");
        if (std::string(how) == "click")
            MainForm->TreeViewClick();
        else
            MainForm->TreeViewDblClick();
        ASSERT_TRUE(WaitFor([&] { return loaded; }, 30000));
        // manage_main, which a real Zope sends on to the script's edit form.
        EXPECT_TRUE(MainForm->Browser->url().toString().contains(QStringLiteral("/send/")))
            << MainForm->Browser->url().toString().toStdString();
        for (const auto &v : Zope().Requests()) {
            const std::string path = v.toObject()[QStringLiteral("path")].toString().toStdString();
            EXPECT_FALSE(RunsScript(path, "/send") || RunsScript(path, "//send")) << "the script ran: " << path;
        }
    }
    // Any other object is viewed as before.
    SelectPath("/page");
    MainForm->TreeViewClick();
    EXPECT_TRUE(MainForm->Browser->url().toString().endsWith(QStringLiteral("/page")))
        << MainForm->Browser->url().toString().toStdString();
}

TEST_F(SessionTest, RealClicksAndKeysReachTheTreeCommands) {
    Zope().Load(Root({Document("QuilletProbe", ProbeText()), Folder("a", {Folder("b")}), Folder("z")}));
    Connect();
    MainForm->WatchTimer->start();  // shown without the first activation's settings window
    MainForm->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(MainForm));
    auto point = [](const std::string &path) {
        return MainForm->TreeView->visualItemRect(MainForm->NodeByPath(path)).center();
    };
    QWidget *viewport = MainForm->TreeView->viewport();

    Zope().ResetLog();
    QTest::mouseClick(viewport, Qt::LeftButton, {}, point("/a"));
    EXPECT_EQ(MainForm->Selected(), Node("/a"));
    EXPECT_TRUE(QuilletRequests(Zope()).empty());
    EXPECT_EQ(FormObject->InfoValues[1], "a");

    QTest::mouseDClick(viewport, Qt::LeftButton, {}, point("/a"));
    EXPECT_EQ(QuilletRequests(Zope()), (std::vector<std::string>{"GET /a/" + kKinds, "GET /a/QuilletProbe", "PROPFIND /a"}));
    EXPECT_EQ(Captions(Node("/a")), std::vector<std::string>{"b"});

    Zope().ResetLog();
    MainForm->Select(Node("/z"));
    QTest::keyClick(MainForm->TreeView, Qt::Key_Return);
    // Zope lists the empty folder empty: the probe has nothing to add.
    EXPECT_EQ(QuilletRequests(Zope()), std::vector<std::string>{"GET /z/" + kKinds});
    MainForm->hide();
}

// Zope sends a File of a type outside its inline list (style sheets,
// scripts) with "Content-Disposition: attachment", which a browser saves
// rather than shows.  A click on such a File in the tree shows its text in
// the view, and the tree keeps it selected.
TEST_F(SessionTest, AClickOnAStyleSheetOrScriptFileShowsItsText) {
    struct Case {
        const char *id, *type, *text;
    } cases[] = {
        {"style.css", "text/css", "body { color: red; }\n"},
        {"app.js", "application/javascript", "var quilletApp = 1;\n"},
        {"old.js", "text/javascript", "var quilletOld = 2;\n"},
    };
    QJsonArray children{Document("QuilletProbe", ProbeText()), Method("page", "<p>the plain page</p>")};
    for (const Case &c : cases)
        children.append(FileObject(c.id, c.text, c.type));
    Zope().Load(Root(children));
    Connect();
    MainForm->WatchTimer->start();  // shown without the first activation's settings window
    MainForm->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(MainForm));
    QWidget *viewport = MainForm->TreeView->viewport();
    auto click = [&](const std::string &path) {
        QTest::mouseClick(viewport, Qt::LeftButton, {}, MainForm->TreeView->visualItemRect(Node(path)).center());
    };
    auto shows = [](const std::string &wanted) {
        return WaitFor(
            [&] {
                QString text;
                bool got = false;
                MainForm->Browser->page()->toPlainText([&](const QString &t) {
                    text = t;
                    got = true;
                });
                WaitFor([&] { return got; }, 2000);
                return text.toStdString().find(wanted) != std::string::npos;
            },
            20000);
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        click("/page");
        ASSERT_TRUE(shows("the plain page"));
        click(std::string("/") + c.id);
        EXPECT_TRUE(shows(c.text)) << MainForm->Browser->url().toString().toStdString();
        EXPECT_EQ(MainForm->Selected(), Node(std::string("/") + c.id));
        // Nothing moves the selection once the view has settled.
        QTest::qWait(300);
        EXPECT_EQ(MainForm->Selected(), Node(std::string("/") + c.id));
    }
    MainForm->hide();
}

// A large folder opens with its ids and kinds before the probe has read
// its objects; the titles and sizes then fill in the same nodes: what was
// opened and selected meanwhile stays so, and the object shown beside the
// tree shows its size.  Opened by a double click (which opens it at once)
// and by expanding it.
TEST_F(SessionTest, AFolderOpensWithIdsAndKindsAndTitlesAndSizesFollow) {
    // Fewer on a real server, where the front makes each object with a
    // request of its own.
    const int count = ZopeDouble::RunsOnRealZope() ? 150 : 1500;
    QJsonArray children;
    for (int i = 0; i < count; ++i) {
        const std::string n = std::to_string(10000 + i);
        children.append(i % 3 == 0   ? Folder("f" + n, {}, "Folder " + n)
                        : i % 3 == 1 ? Method("m" + n, std::string(size_t(i % 50), 'x'), "Method " + n)
                                     : FileObject("c" + n + ".css", std::string(size_t(i % 70), 'y'), "text/css"));
    }
    Zope().Load(Root({Document("QuilletProbe", ProbeText()), Folder("big", children), Folder("big2", children)}));
    Connect();
    for (const char *way : {"double click", "expanding"}) {
        SCOPED_TRACE(way);
        const bool click = std::string(way) == "double click";
        QTreeWidgetItem *big = Node(click ? "/big" : "/big2");
        ASSERT_NE(big, nullptr);
        // The first turn of the event loop that finds every child in the
        // tree: what it shows then; a child is picked there.
        bool seen = false, titled = true, expanded = false;
        std::string kinds;
        QTreeWidgetItem *picked = nullptr;
        QTimer look;
        look.setInterval(0);
        QObject::connect(&look, &QTimer::timeout, [&] {
            if (seen || big->childCount() != children.size())
                return;
            seen = true;
            expanded = big->isExpanded();
            titled = false;
            for (int i = 0; i < big->childCount(); ++i)
                titled = titled || !RecordOf(big->child(i))->Title.empty();
            for (int i = 0; i < 3; ++i)
                kinds += RecordOf(big->child(i))->Id + "|" + RecordOf(big->child(i))->MetaType + ";";
            picked = big->child(4);
            MainForm->Select(picked);
            MainForm->TreeViewClick();
        });
        look.start();
        MainForm->Select(big);
        if (click) {
            MainForm->TreeViewDblClick();
        } else {
            big->setExpanded(true);
            if (!RecordOf(big)->Listed)
                MainForm->TreeViewExpanding(big);
        }
        look.stop();

        ASSERT_TRUE(seen) << "the folder never showed all its children";
        EXPECT_FALSE(titled) << "the children came with their titles: nothing was shown before the probe's answer";
        EXPECT_TRUE(expanded);
        EXPECT_EQ(kinds, "c10002.css|File;c10005.css|File;c10008.css|File;");
        // The probe filled the same nodes in.
        ASSERT_EQ(MainForm->NodeByPath(RecordOf(big)->Path), big);
        ASSERT_EQ(big->childCount(), children.size());
        EXPECT_TRUE(big->isExpanded());
        const TItem *r = RecordOf(picked);
        EXPECT_EQ(r->Id, "c10014.css");
        EXPECT_EQ(r->MetaType, "File");
        EXPECT_EQ(r->Size, 14);   // the File's bytes
        const TItem *m = RecordOf(big->child(count / 3));   // after the Files
        EXPECT_EQ(m->Id, "f10000");
        EXPECT_EQ(m->Title, "Folder 10000");
        const TItem *last = RecordOf(big->child(count - 1));
        const std::string lastNumber = std::to_string(10000 + count - 2);
        EXPECT_EQ(last->Id, "m" + lastNumber);
        EXPECT_EQ(last->Title, "Method " + lastNumber);
        EXPECT_EQ(last->MetaType, "DTML Method");
        EXPECT_EQ(last->Size, (count - 2) % 50);
        if (!click) {
            // A double click ends by showing the folder it opened; expanding
            // leaves the selection where the user put it.
            EXPECT_EQ(MainForm->Selected(), picked);
            EXPECT_EQ(FormObject->InfoValues[1], "c10014.css");
            EXPECT_EQ(FormObject->InfoValues[4], "14 bytes");
        }
    }
}
