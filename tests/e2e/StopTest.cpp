// A request that hangs: the window goes on with its events, says what runs,
// and Stop (the menu item or Esc) ends the request and leaves things as
// they were; the change watcher never runs inside another command's
// request.

#include "EditFixture.h"

#include "forms/BusyWait.h"

#include <QLabel>
#include <QTest>

namespace {

// Runs check, then stops the request as the user would, once the request
// has hung for a while (past the half second after which it is shown), and
// once hung() says the request meant to hang is the one running (a
// command's earlier requests may take longer on a busy machine).
void StopLater(std::function<void()> stop, std::function<void()> check = {},
               std::function<bool()> hung = {}) {
    QTimer::singleShot(800, MainForm, [stop, check, hung] {
        if (hung && !hung()) {
            StopLater(stop, check, hung);
            return;
        }
        if (check)
            check();
        stop();
    });
}

void StopByMenu() { Trigger("MenuItem_Stop"); }
void StopByEsc() { QTest::keyClick(MainForm, Qt::Key_Escape); }

}  // namespace

class StopTest : public EditTest {};

TEST_F(StopTest, TheWindowGoesOnWhileARequestHangsAndSaysWhatRuns_DoubleOnly) {
    Zope().Load(Served({Folder("shop", {Method("m1"), Method("m2")})}));
    Connect();
    ExpandFolder("/shop");
    ASSERT_EQ(Captions(Node("/shop")).size(), 2u);
    EXPECT_FALSE(MainForm->MenuItem_Stop->isEnabled());

    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(20);
    auto *progress = MainForm->findChild<QLabel *>(QStringLiteral("CallProgress"));
    ASSERT_NE(progress, nullptr);
    bool checked = false;
    Zope().Craft("/shop/QuilletProbe", "", ZopeDouble::TCraft::Hang);
    StopLater(StopByMenu, [&] {
        checked = true;
        EXPECT_GT(ticks, 5);
        EXPECT_TRUE(MainForm->MenuItem_Stop->isEnabled());
        EXPECT_FALSE(progress->isHidden());
        EXPECT_EQ(progress->text().toStdString().rfind("Listing /shop ...", 0), 0u) << progress->text().toStdString();
        EXPECT_EQ(MainForm->TreeView->cursor().shape(), Qt::BusyCursor);
        // Input other than Stop is held back: Return would list again.
        Zope().ResetLog();
        QTest::keyClick(MainForm->TreeView, Qt::Key_Return);
        MainForm->RebuildNode(Node("/shop"));   // the guard keeps commands out meanwhile
        EXPECT_TRUE(Zope().RequestLines().empty());
    });
    MainForm->RebuildNode(Node("/shop"));
    EXPECT_TRUE(checked);
    EXPECT_FALSE(MainForm->MenuItem_Stop->isEnabled());
    EXPECT_TRUE(progress->isHidden());
    EXPECT_NE(MainForm->TreeView->cursor().shape(), Qt::BusyCursor);
}

TEST_F(StopTest, StopLeavesEachCommandAsItWasBefore_DoubleOnly) {
    struct Case {
        const char *name;
        std::function<void()> stop;
    };
    for (const Case &how : {Case{"the menu item", StopByMenu}, Case{"Esc", StopByEsc}}) {
        SCOPED_TRACE(how.name);
        Zope().Load(Served({Folder("shop", {Method("m1"), Method("m2")}), Method("page", "old\n")}));
        Connect();
        ExpandFolder("/shop");

        // A listing: the folder keeps its children.
        Zope().Craft("/shop/QuilletProbe", "", ZopeDouble::TCraft::Hang);
        StopLater(how.stop);
        MainForm->RebuildNode(Node("/shop"));
        EXPECT_EQ(Captions(Node("/shop")), (std::vector<std::string>{"m1", "m2"}));
        EXPECT_EQ(Clockless(MainForm->PanelText(4)), "Stopped at hh:mm:ss: the listing of /shop did not finish.");

        // A save in TheEditor: nothing stored, the text still marked changed,
        // and nothing sent after the stopped request.
        TTheEditor *w = OpenInWindow("/page");
        ASSERT_NE(w, nullptr);
        Type(w, "mine\n");
        Zope().ResetLog();
        // Quillet's read (an XML-RPC POST) hangs, not the view's own GET of
        // the page it shows, which comes in its own time.
        Zope().Craft("POST", "/page", "", ZopeDouble::TCraft::Hang, 1);
        StopLater(how.stop, {}, [this] {
            for (const std::string &r : QuilletRequests(Zope()))
                if (r == "POST /page manage_DAVget")
                    return true;
            return false;
        });
        w->Save->trigger();
        EXPECT_TRUE(w->Modified);
        EXPECT_EQ(Zope().Source("/page"), "old\n");
        // The check asked the object's history (nothing known of it yet),
        // then its source, which was stopped.
        EXPECT_EQ(QuilletRequests(Zope()),
                  (std::vector<std::string>{"GET /page/manage_change_history?first_transaction:int=0&last_transaction:int=1", "POST /page manage_DAVget"}));
        EXPECT_TRUE(Answers->Messages.empty()) << Answers->Messages.front().Text;
        EXPECT_EQ(Clockless(MainForm->PanelText(4)), "Stopped at hh:mm:ss: the source of /page was not stored.");
        w->Modified = false;
        w->close();

        // A delete, which says nothing more of itself: the object stays,
        // and the status bar says when the user stopped.
        Zope().Craft("/shop", "", ZopeDouble::TCraft::Hang);
        SelectPath("/shop/m1");
        Answers->Answers.push_back(mrYes);
        StopLater(how.stop);
        PressOnTree(Qt::Key_Delete);
        EXPECT_TRUE(Zope().Object("/shop/m1").has_value());
        EXPECT_EQ(Clockless(MainForm->PanelText(4)), "Stopped at hh:mm:ss");
        EXPECT_EQ(Answers->Texts(), std::vector<std::string>{"You are about to delete object 'm1'\nAre you sure ?"});
        Answers->Messages.clear();

        // Connecting: an empty tree, and panel 4 says so.
        Zope().ResetLog();
        Zope().Craft("/", "", ZopeDouble::TCraft::Hang);
        StopLater(how.stop);
        MainForm->ConnectToServer();
        EXPECT_EQ(MainForm->TreeView->topLevelItemCount(), 0);
        EXPECT_EQ(Clockless(MainForm->PanelText(4)),
                      "Stopped at hh:mm:ss: not connected to http://127.0.0.1:" + std::to_string(Zope().Port()) + "/.");
        EXPECT_EQ(QuilletRequests(Zope()), std::vector<std::string>{"POST / objectIds"});
    }
}

TEST_F(StopTest, TheWatcherWaitsForARunningRequestAndAStoppedStoreGoesAgainOnlyAfterAChange_DoubleOnly) {
    Zope().Load(Served({Folder("shop", {Method("m1")}), Method("page", "old\n")}));
    Connect();
    ExpandFolder("/shop");
    MainForm->Bench.Settings.EditBy = TEditBy::Exe;
    UseOutsideEditor("true");
    const uint64_t serial = OpenOutside("/page");
    const std::string file = WorkFile(serial);
    MainForm->WatchTimer->start(50);

    // Changed while a listing hangs: the watcher's ticks come, but the
    // store waits until the listing's request ended.
    SaveFile(file, "while listing\n");
    Zope().ResetLog();
    Zope().Craft("/shop/QuilletProbe", "", ZopeDouble::TCraft::Hang);
    StopLater(StopByMenu, [&] {
        EXPECT_EQ(QuilletRequests(Zope()), std::vector<std::string>{"GET /shop/QuilletProbe"});
    });
    MainForm->RebuildNode(Node("/shop"));
    ASSERT_TRUE(WaitFor([&] { return Zope().Source("/page") == "while listing\n"; }))
        << ::testing::PrintToString(QuilletRequests(Zope())) << ::testing::PrintToString(Answers->Texts()) << MainForm->PanelText(4);

    // The watcher's own store stopped: not stored, and not sent again
    // until the file changes.
    SaveFile(file, "stopped\n");
    Zope().Craft("/page", "", ZopeDouble::TCraft::Hang);
    bool stopped = false;
    StopLater([&] {
        stopped = true;
        StopByMenu();
    });
    ASSERT_TRUE(WaitFor([&] { return stopped && !MainForm->MenuItem_Stop->isEnabled(); }));
    Zope().ResetLog();
    QTest::qWait(300);
    EXPECT_TRUE(EditedPaths(Zope()).empty());
    EXPECT_EQ(Zope().Source("/page"), "while listing\n");
    SaveFile(file, "after the change\n");
    ASSERT_TRUE(WaitFor([&] { return Zope().Source("/page") == "after the change\n"; }));
    EXPECT_TRUE(Answers->Messages.empty()) << Answers->Messages.front().Text;
}

// Connecting to another port: the root panel shows the address being
// connected to from the start, not the old one while the first request
// hangs; the speed panel says in words what its figures mean.
TEST_F(StopTest, WhileConnectingTheRootPanelShowsTheNewAddress_DoubleOnly) {
    Zope().Load(Served({Method("page")}));
    Connect();
    const std::string old = "http://127.0.0.1:" + std::to_string(Zope().Port()) + "/";
    EXPECT_EQ(MainForm->PanelText(0), old);
    auto *speed = MainForm->findChild<QLabel *>(QStringLiteral("Panel3"));
    ASSERT_NE(speed, nullptr);
    const std::string figures = speed->text().toStdString();
    ASSERT_EQ(figures.size(), 6u) << figures;
    const int ms = std::stoi(figures.substr(0, 2)) * 1000 + std::stoi(figures.substr(3));
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%d.%03d seconds", ms / 1000, ms % 1000);
    EXPECT_NE(speed->toolTip().toStdString().find(seconds), std::string::npos) << speed->toolTip().toStdString();

    ZopeDouble other;
    other.Craft("/", "", ZopeDouble::TCraft::Hang);
    PointSettingsAt(other.Port());
    const std::string next = "http://127.0.0.1:" + std::to_string(other.Port()) + "/";
    std::string shown;
    StopLater(StopByMenu, [&] { shown = MainForm->PanelText(0); });
    MainForm->ConnectToServer();
    EXPECT_EQ(shown, next);
    EXPECT_EQ(MainForm->PanelText(0), next);
    EXPECT_EQ(Clockless(MainForm->PanelText(4)), "Stopped at hh:mm:ss: not connected to " + next + ".");
}
