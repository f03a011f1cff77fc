// What keeps a user's text safe end to end: answers that broke off open
// nothing, a store never overwrites a change made on the server unseen,
// bytes XML cannot carry stop a store, a connection to another server
// says what no longer goes back, and server text is shown as plain text.

#include "EditFixture.h"

#include "forms/Quillet_History.h"

#include "session/Kinds.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QMessageBox>
#include <QStatusBar>

namespace {

// An XML-RPC answer holding one string, as Zope frames it.
std::string StringAnswer(const std::string &escaped) {
    const std::string body = "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<methodResponse>\n<params>\n<param>\n"
                             "<value><string>" + escaped + "</string></value>\n</param>\n</params>\n</methodResponse>\n";
    return "HTTP/1.0 200 OK\r\nContent-Type: text/xml; charset=utf-8\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\n\r\n" + body;
}

const std::string kConflictText = " was changed on the server since Quillet last fetched or stored it.";

}  // namespace

class ReliabilityTest : public EditTest {
protected:
    // Reads one source first, so the server is known to serve them by
    // manage_DAVget and a crafted answer meets the request it is meant for.
    void LearnTheServer() {
        MainForm->Bench.Settings.EditBy = TEditBy::Exe;
        UseOutsideEditor("true");
        OpenOutside("/first");
    }
    bool Asked(const std::string &part) const {
        for (const auto &m : Answers->Messages)
            if (m.Text.find(part) != std::string::npos)
                return true;
        return false;
    }
};

TEST_F(ReliabilityTest, ASourceThatBrokeOffOpensNothingAndSaysWhy_DoubleOnly) {
    const std::string source(3000, 's');
    Zope().Load(Served({Method("first", "1"), Method("m", source)}));
    Connect();
    LearnTheServer();
    const std::string cut = StringAnswer(source).substr(0, 500);
    for (bool builtIn : {true, false}) {
        SCOPED_TRACE(builtIn ? "TheEditor" : "outside editor");
        MainForm->Bench.Settings.EditBy = builtIn ? TEditBy::TheEditor : TEditBy::Exe;
        Answers->Messages.clear();
        Zope().Craft("/m", cut);
        SelectPath("/m");
        Trigger("Edit");
        ASSERT_EQ(Answers->Texts(), std::vector<std::string>{
                                        "The source of /m could not be read: the server's answer was incomplete "
                                        "(the connection broke off)."});
        EXPECT_EQ(Record("/m")->EditFile, "");
        EXPECT_EQ(Record("/m")->LastOpened, 0.0);
        for (TTheEditor *w : MainForm->Editors)
            EXPECT_NE(w->ObjectPath, "/m");
    }
    EXPECT_EQ(Zope().Source("/m"), source);
}

TEST_F(ReliabilityTest, TheEditorStoresTheFetchedBytesAndShowsOthersReadOnly_DoubleOnly) {
    Zope().Load(Served({Method("first", "1"), Method("m", "a\nb"), Method("latin", "kept")}));
    Connect();
    LearnTheServer();
    MainForm->Bench.Settings.EditBy = TEditBy::TheEditor;

    // No line break added: an unchanged save stores the bytes fetched.
    TTheEditor *w = OpenInWindow("/m");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Memo->toPlainText(), QStringLiteral("a\nb"));
    w->Save->trigger();
    EXPECT_EQ(Zope().Source("/m"), "a\nb");
    EXPECT_TRUE(Answers->Messages.empty());

    // A source that is not UTF-8 (an old server's Latin-1) opens read-only
    // and is never rewritten by a save.
    Zope().Craft("/latin", StringAnswer("caf\xe9"));
    TTheEditor *latin = OpenInWindow("/latin");
    ASSERT_NE(latin, nullptr);
    EXPECT_TRUE(latin->ReadOnlySource);
    EXPECT_TRUE(latin->Memo->isReadOnly());
    EXPECT_NE(latin->StatusBar1->currentMessage().indexOf(QStringLiteral("not UTF-8")), -1);
    Zope().ResetLog();
    latin->Save->trigger();
    EXPECT_TRUE(EditedPaths(Zope()).empty());
    EXPECT_EQ(Zope().Source("/latin"), "kept");
    ASSERT_EQ(Answers->Messages.size(), 1u);
    EXPECT_EQ(Answers->Messages[0].Text, "The source of /latin was not stored: this window shows it read-only.");
}

TEST_F(ReliabilityTest, AChangeMadeOnTheServerIsOverwrittenOnlyWhenTheUserSaysSo) {
    Zope().Load(Served({Method("first", "1"), Method("m", "original", "T")}));
    Connect();
    LearnTheServer();
    MainForm->Bench.Settings.EditBy = TEditBy::TheEditor;
    TTheEditor *w = OpenInWindow("/m");
    ASSERT_NE(w, nullptr);
    Type(w, "mine");
    Zope().Load(Served({Method("first", "1"), Method("m", "theirs", "T")}));

    // Show theirs: nothing stored, their text beside, mine still unsaved.
    Answers->Answers = {mrShowTheirs};
    w->Save->trigger();
    ASSERT_EQ(Answers->Messages.size(), 1u);
    const TMessageRequest &asked = Answers->Messages[0];
    EXPECT_EQ(asked.Text.rfind("The source of /m" + kConflictText, 0), 0u) << asked.Text;
    EXPECT_EQ(asked.Buttons, (std::vector<int>{mrOverwriteTheirs, mrKeepMine, mrShowTheirs}));
    EXPECT_EQ(asked.Captions,
              (std::vector<std::string>{"&Overwrite theirs", "&Keep mine, do not send", "&Show theirs"}));
    EXPECT_EQ(asked.EscapeButton, mrKeepMine);
    EXPECT_EQ(Zope().Source("/m"), "theirs");
    EXPECT_TRUE(w->Modified);
    // Their text against mine in the diff window, read-only (HistoryTest
    // goes through its choices); closed, it changes nothing.
    TTheirsDialog *theirs = MainForm->TheirsWindow;
    ASSERT_NE(theirs, nullptr);
    EXPECT_TRUE(theirs->Diff->Left->isReadOnly());
    EXPECT_EQ(theirs->Diff->Left->toPlainText(), QStringLiteral("theirs"));
    EXPECT_EQ(theirs->Diff->Right->toPlainText(), QStringLiteral("mine"));
    theirs->close();

    // Keep mine: still nothing sent.  Overwrite theirs: stored, and the
    // next save of the same window asks nothing.
    Answers->Answers = {mrKeepMine};
    w->Save->trigger();
    EXPECT_EQ(Zope().Source("/m"), "theirs");
    EXPECT_TRUE(w->Modified);
    Answers->Answers = {mrOverwriteTheirs};
    w->Save->trigger();
    EXPECT_EQ(Zope().Source("/m"), "mine");
    EXPECT_FALSE(w->Modified);
    EXPECT_EQ(Answers->Messages.size(), 3u);
    Type(w, "mine again");
    w->Save->trigger();
    EXPECT_EQ(Zope().Source("/m"), "mine again");
    EXPECT_EQ(Answers->Messages.size(), 3u);
}

TEST_F(ReliabilityTest, TheWatcherAsksOnceAboutAServersChangeAndSendsNothingUnseen) {
    Zope().Load(Served({Method("m", "original")}));
    Connect();
    UseOutsideEditor("true");
    const std::string file = WorkFile(OpenOutside("/m"));
    SaveFile(file, "mine");
    Zope().Load(Served({Method("m", "theirs")}));
    Zope().ResetLog();
    Answers->Answers = {mrKeepMine};
    MainForm->WatchTimerTick();
    MainForm->WatchTimerTick();
    EXPECT_EQ(Answers->Messages.size(), 1u);
    EXPECT_TRUE(EditedPaths(Zope()).empty());
    EXPECT_EQ(FileText(file), "mine");

    // The next save asks again; overwriting sends it.
    SaveFile(file, "mine, surely");
    Answers->Answers = {mrOverwriteTheirs};
    MainForm->WatchTimerTick();
    EXPECT_EQ(Answers->Messages.size(), 2u);
    EXPECT_EQ(Zope().Source("/m"), "mine, surely");
}

TEST_F(ReliabilityTest, BytesXmlCannotCarryStopTheStoreAndSayWhere) {
    Zope().Load(Served({Method("m", "old")}));
    Connect();
    UseOutsideEditor("true");
    const std::string file = WorkFile(OpenOutside("/m"));
    struct Case {
        const char *what;
        std::string bytes;
        std::string where;
    };
    const std::vector<Case> cases = {
        {"a NUL byte", std::string("ok\nab\0c", 7), "line 2, column 3"},
        {"a form feed", "\x0c", "line 1, column 1"},
        {"Latin-1 bytes", "ok\r\nGr\xfc\xdf" "e", "line 2, column 3"},
    };
    for (const Case &c : cases) {
        Answers->Messages.clear();
        SaveFile(file, c.bytes);
        Zope().ResetLog();
        MainForm->WatchTimerTick();
        MainForm->WatchTimerTick();
        EXPECT_TRUE(QuilletRequests(Zope()).empty()) << c.what;
        ASSERT_EQ(Answers->Messages.size(), 1u) << c.what;
        EXPECT_EQ(Answers->Messages[0].Text.rfind("The source of /m was not stored: " + c.where + " holds a byte", 0),
                  0u)
            << Answers->Messages[0].Text;
        EXPECT_EQ(Zope().Source("/m"), "old") << c.what;
    }
    SaveFile(file, "mended");
    MainForm->WatchTimerTick();
    EXPECT_EQ(Zope().Source("/m"), "mended");
}

TEST_F(ReliabilityTest, AnotherServersConnectionSaysOnceWhatNoLongerGoesBackAndKeepsTheFiles) {
    Zope().Load(Served({Method("m", "x"), Method("n", "y")}));
    Connect();
    UseOutsideEditor("true");
    const std::string file = WorkFile(OpenOutside("/m"));
    MainForm->Bench.Settings.EditBy = TEditBy::TheEditor;
    TTheEditor *w = OpenInWindow("/n");
    ASSERT_NE(w, nullptr);

    // The same server again: nothing to say, and the file still goes back.
    Connect();
    EXPECT_TRUE(Answers->Messages.empty());
    SaveFile(file, "after the same server again");
    MainForm->WatchTimerTick();
    EXPECT_EQ(Zope().Source("/m"), "after the same server again");

    ZopeDouble other;
    other.Load(Served({Method("m", "other's")}));
    PointSettingsAt(other.Port());
    MainForm->ConnectToServer();
    ASSERT_EQ(Answers->Messages.size(), 1u);
    const std::string told = Answers->Messages[0].Text;
    EXPECT_NE(told.find(file), std::string::npos) << told;
    EXPECT_NE(told.find("the editor window of /n"), std::string::npos) << told;
    Answers->Messages.clear();
    SaveFile(file, "not for the other server");
    MainForm->WatchTimerTick();
    EXPECT_EQ(other.Source("/m"), "other's");
    Type(w, "neither");
    w->Save->trigger();
    EXPECT_EQ(Answers->Messages.size(), 1u);
    EXPECT_EQ(other.Source("/m"), "other's");

    // At the end the user learns where the file stays, and it stays.
    Answers->Messages.clear();
    QCloseEvent close;
    QCoreApplication::sendEvent(MainForm, &close);
    ASSERT_EQ(Answers->Messages.size(), 1u);
    EXPECT_NE(Answers->Messages[0].Text.find(MainForm->WorkDir), std::string::npos);
    EXPECT_NE(Answers->Messages[0].Text.find(file.substr(file.rfind('/') + 1)), std::string::npos);
    DestroyWindows();
    EXPECT_EQ(FileText(file), "not for the other server");
    CreateWindows(Temp.path().toStdString() + "/settings.ini");
}

TEST_F(ReliabilityTest, ACutListingLeavesTheFolderAsItWas_DoubleOnly) {
    Zope().Load(Served({Folder("a", {Method("m1"), Method("m2"), Method("m3"), Method("m4")})}));
    Connect();
    ExpandFolder("/a");
    ASSERT_EQ(Captions(Node("/a")).size(), 4u);
    const std::string listing = "_id_m1=m1\ntitle_m1=\nsize_m1=0\ntype_m1=DTML Method\ndatetime_m1=problem!\n"
                                "_id_m2=m2\ntitle_m2=";
    Zope().Craft("/a/QuilletProbe", "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " +
                                        std::to_string(listing.size()) + "\r\n\r\n" + listing);
    MainForm->RebuildNode(Node("/a"));
    EXPECT_EQ(Captions(Node("/a")), (std::vector<std::string>{"m1", "m2", "m3", "m4"}));
    EXPECT_EQ(MainForm->PanelText(4).rfind("The listing of /a failed: ", 0), 0u) << MainForm->PanelText(4);
}

TEST(DesktopPrompts, ShowServerTextAsPlainText) {
    // What a server said may look like markup or hold a link: the desktop's
    // boxes show it as it is.
    Qt::TextFormat format = Qt::RichText;
    WhenModal([&](QWidget *w) {
        auto *box = qobject_cast<QMessageBox *>(w);
        ASSERT_NE(box, nullptr);
        format = box->textFormat();
        box->done(0);
    });
    Prompts().Message(nullptr, TMessageRequest{"<a href=\"http://evil.example\">Click</a> <b>bold</b>"});
    EXPECT_EQ(format, Qt::PlainText);

    format = Qt::RichText;
    WhenModal([&](QWidget *w) {
        if (auto *label = w->findChild<QLabel *>(QStringLiteral("LoginQuestion")))
            format = label->textFormat();
        static_cast<QDialog *>(w)->reject();
    });
    EXPECT_FALSE(Prompts().Login(nullptr, TLoginRequest{"h:80", "<a href=\"http://evil.example\">realm</a>"}));
    EXPECT_EQ(format, Qt::PlainText);
}

TEST_F(ReliabilityTest, NoEditIsLostInASessionOfRefusalsRedirectsCutAnswersColleaguesAndHugeFiles_DoubleOnly) {
    const std::string big = CssOfSize(100 * 1024);
    Zope().Load(Served({Method("first", "1"), Method("m", "dtml"), PageTemplate("pt", "<p>pt</p>", "PT"),
                        PythonScript("ps", "return 1\n", "", "PS"), FileObject("big", big, "text/css")}));
    Connect();
    LearnTheServer();
    MainForm->Bench.Settings.EditBy = TEditBy::TheEditor;
    TZopeSession colleague;
    colleague.Begin(MainForm->Session.Server());
    const auto said = [this](const std::string &part) {
        const bool found = Asked(part);
        Answers->Messages.clear();
        return found;
    };

    // A File Zope streams without a length opens whole, and goes back whole.
    TTheEditor *file = OpenInWindow("/big");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->Memo->toPlainText().toStdString(), big);
    Type(file, big + "p.mine { }\n");
    file->Save->trigger();
    EXPECT_TRUE(Zope().Data("/big") == big + "p.mine { }\n");
    EXPECT_FALSE(file->Modified);

    // A front answers the template's lock and store with a login redirect:
    // nothing is stored, and the user's text stays.
    TTheEditor *pt = OpenInWindow("/pt");
    ASSERT_NE(pt, nullptr);
    Type(pt, "<p>mine</p>");
    const std::string login = "HTTP/1.0 302 Found\r\nLocation: http://127.0.0.1/login\r\nContent-Length: 0\r\n\r\n";
    Zope().Craft("LOCK", "/pt", login, ZopeDouble::TCraft::Close, 1);
    Zope().Craft("PUT", "/pt", login, ZopeDouble::TCraft::Close, 1);
    Answers->Messages.clear();
    pt->Save->trigger();
    EXPECT_TRUE(said("redirected it (302 to http://127.0.0.1/login)"));
    EXPECT_TRUE(pt->Modified);
    EXPECT_EQ(pt->Memo->toPlainText(), QStringLiteral("<p>mine</p>"));
    EXPECT_EQ(Zope().Source("/pt"), "<p>pt</p>");

    // A colleague stores meanwhile: asked, and kept back until the user says.
    ASSERT_TRUE(PutSource(colleague, "/pt", "<p>theirs</p>", "Page Template", "").Stored());
    Answers->Answers = {mrKeepMine};
    pt->Save->trigger();
    EXPECT_TRUE(said(kConflictText));
    EXPECT_EQ(Zope().Source("/pt"), "<p>theirs</p>");
    EXPECT_TRUE(pt->Modified);
    Answers->Answers = {mrOverwriteTheirs};
    pt->Save->trigger();
    EXPECT_EQ(Zope().Source("/pt"), "<p>mine</p>");
    EXPECT_FALSE(pt->Modified);

    // A lock a colleague's tool takes while the window is open refuses the
    // store, naming them.
    TTheEditor *ps = OpenInWindow("/ps");
    ASSERT_NE(ps, nullptr);
    Zope().LockAs("/ps", "colleague", "Jane");
    Type(ps, "return 2\n");
    Answers->Messages.clear();
    ps->Save->trigger();
    EXPECT_TRUE(said("it is locked through WebDAV by \"Jane\""));
    EXPECT_TRUE(ps->Modified);
    EXPECT_EQ(Zope().Source("/ps"), "return 1\n");

    // An answer cut short opens nothing; the next try opens the source.
    MainForm->Bench.Settings.EditBy = TEditBy::Exe;
    UseOutsideEditor("true");
    const std::string answer = StringAnswer("dtml");
    Zope().Craft("POST", "/m", answer.substr(0, answer.size() - 40), ZopeDouble::TCraft::Close, 1);
    SelectPath("/m");
    Trigger("Edit");
    EXPECT_TRUE(said("The source of /m could not be read"));
    const std::string work = WorkFile(OpenOutside("/m"));
    ASSERT_EQ(FileText(work), "dtml");

    // A working file larger than the server takes is refused once, and kept.
    const std::string huge(size_t(1) << 21, 'x');
    SaveFile(work, huge);
    MainForm->WatchTimerTick();
    MainForm->WatchTimerTick();
    EXPECT_EQ(Answers->Messages.size(), 1u);
    Answers->Messages.clear();
    EXPECT_EQ(Zope().Source("/m"), "dtml");
    EXPECT_EQ(FileText(work).size(), huge.size());
    // One that vanishes sends nothing and says nothing.
    std::remove(work.c_str());
    MainForm->WatchTimerTick();
    EXPECT_TRUE(Answers->Messages.empty());
    EXPECT_EQ(Zope().Source("/m"), "dtml");

    // After a reconnection to the same server the file goes where it came from.
    Connect();
    SaveFile(work, "fixed\n", 4.5);
    MainForm->WatchTimerTick();
    EXPECT_EQ(Zope().Source("/m"), "fixed\n");
    EXPECT_TRUE(Answers->Messages.empty()) << Answers->Texts().front();
    // What was not stored is still where the user left it.
    EXPECT_EQ(ps->Memo->toPlainText(), QStringLiteral("return 2\n"));
}

// The settings window changes a field and connects again.  Another root on
// the same server and user: the editor windows go on storing to their
// objects.  Another user: they are told of once, and store nothing.  The
// first user again: they store to their objects once more.
TEST_F(ReliabilityTest, EditorWindowsFollowTheirServerAndUserThroughReconnects) {
    Zope().Load(Served({Folder("shop", {Method("m", "x\n")}), Method("n", "y\n")}));
    Connect();
    ExpandFolder("/shop");
    MainForm->Bench.Settings.EditBy = TEditBy::TheEditor;
    TTheEditor *inShop = OpenInWindow("/shop/m");
    TTheEditor *outside = OpenInWindow("/n");
    ASSERT_NE(inShop, nullptr);
    ASSERT_NE(outside, nullptr);
    auto reconnect = [](std::function<void(TSettings *)> change) {
        WhenModal([change](QWidget *w) {
            auto *settings = static_cast<TSettings *>(w);
            change(settings);
            settings->Connect->click();
        });
        Trigger("MenuItem_Prefs");
    };
    auto save = [](TTheEditor *w, const std::string &text) {
        Type(w, text);
        w->Save->trigger();
    };

    reconnect([](TSettings *s) { s->TheObject->setText(QStringLiteral("/shop")); });
    EXPECT_TRUE(Answers->Messages.empty()) << Answers->Texts().front();
    save(inShop, "another root\n");
    save(outside, "outside the root\n");
    EXPECT_EQ(Zope().Source("/shop/m"), "another root\n");
    EXPECT_EQ(Zope().Source("/n"), "outside the root\n");
    EXPECT_TRUE(Answers->Messages.empty()) << Answers->Texts().front();

    const std::string viewer = Zope().Opts().Viewer, viewerPassword = Zope().Opts().ViewerPassword;
    reconnect([&](TSettings *s) {
        s->Username->setText(QString::fromStdString(viewer));
        s->Password->setText(QString::fromStdString(viewerPassword));
    });
    ASSERT_EQ(Answers->Messages.size(), 1u);
    const std::string told = Answers->Messages[0].Text;
    EXPECT_NE(told.find("the editor window of /shop/m"), std::string::npos) << told;
    EXPECT_NE(told.find("the editor window of /n"), std::string::npos) << told;
    EXPECT_NE(told.find("as " + viewer), std::string::npos) << told;
    Answers->Messages.clear();
    save(inShop, "not as the viewer\n");
    EXPECT_EQ(Answers->Messages.size(), 1u);
    EXPECT_EQ(Zope().Source("/shop/m"), "another root\n");
    Answers->Messages.clear();

    const std::string admin = Zope().Opts().User, adminPassword = Zope().Opts().Password;
    reconnect([&](TSettings *s) {
        s->Username->setText(QString::fromStdString(admin));
        s->Password->setText(QString::fromStdString(adminPassword));
    });
    EXPECT_TRUE(Answers->Messages.empty()) << Answers->Texts().front();
    save(inShop, "the first user again\n");
    EXPECT_TRUE(Answers->Messages.empty()) << Answers->Texts().front();
    EXPECT_EQ(Zope().Source("/shop/m"), "the first user again\n");
    EXPECT_FALSE(inShop->Modified);
}
