// WebDAV locks and exports, end to end against the Zope double and the real
// servers: a colleague's lock marks the tree and is told in the object
// window, and the object opens read-only; the setting takes a lock of the
// editor's own and gives it back; a stale lock of one's own is released
// from the object window; an export writes exactly the server's bytes, and
// a refused one leaves the file that was there alone.

#include "EditFixture.h"

#include "forms/Icons.h"
#include "lib/ObjectKinds.h"
#include "net/httplib.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QTest>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>

namespace {

const char kLockInfo[] =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<d:lockinfo xmlns:d=\"DAV:\"><d:lockscope><d:exclusive/></d:lockscope>"
    "<d:locktype><d:write/></d:locktype><d:owner>%s</d:owner></d:lockinfo>";
const char kDiscovery[] =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<d:propfind xmlns:d=\"DAV:\"><d:prop><d:lockdiscovery/></d:prop></d:propfind>";
const char kXml[] = "text/xml; charset=\"utf-8\"";
constexpr int kLockPage = 2;

// A client of the test's own, with the connection's server and login.
THTTP Raw() {
    THTTP client;
    client.Server = MainForm->Session.Server();
    client.Agent = "LocksExportTest";
    return client;
}

// The object's lock discovery as the server gives it to the admin now.
std::string ServerLocks(const std::string &path) {
    THTTP client = Raw();
    return client.Request("PROPFIND", path, kDiscovery, kXml, {"Depth: 0"});
}
bool LockedOnServer(const std::string &path) { return ServerLocks(path).find("activelock>") != std::string::npos; }

// A lock the admin takes with a tool of their own (another program of the
// same user); its token.
std::string LockAsAdmin(const std::string &path, const std::string &owner) {
    THTTP client = Raw();
    std::string body = kLockInfo;
    body.replace(body.find("%s"), 2, owner);
    client.Request("LOCK", path, body, kXml, {"Depth: 0", "Timeout: Second-3600"});
    EXPECT_EQ(client.Status, 200) << path;
    return client.LockToken;
}

// The server's export of the object in its folder, as the test fetches it.
std::string ServerExport(const std::string &folder, const std::string &id) {
    THTTP client = Raw();
    const std::string bytes = client.Get(folder + "/manage_exportObject?id=" + id + "&download:int=1");
    EXPECT_EQ(client.Status, 200);
    return bytes;
}

QImage Shown(QTreeWidgetItem *node) { return node->icon(0).pixmap(16, 16).toImage(); }

QImage KindImage(const std::string &metaType, bool locked) {
    const std::vector<std::string> names = SplitLines(MetaTypeNames());
    const QPixmap plain = MetaTypeImages()[size_t(MetaTypeIndex(names, metaType))];
    return (locked ? WithLockOverlay(plain) : plain).toImage();
}

std::vector<std::string> FilesIn(const std::string &dir) {
    std::vector<std::string> out;
    for (const QString &name : QDir(QString::fromStdString(dir)).entryList(QDir::Files | QDir::Hidden))
        out.push_back(name.toStdString());
    return out;
}

}  // namespace

class LocksExportTest : public EditTest {
protected:
    void Start() {
        Zope().Load(Served({Folder("a", {Method("m", "<p>m</p>\n", "M"), Method("n", "<p>n</p>\n")})}));
        Connect();
        MainForm->Bench.Settings.EditBy = TEditBy::TheEditor;
    }

    // The object window's lock page for the node of path, read anew.
    std::string LockPage(const std::string &path) {
        EXPECT_NE(SelectPath(path), nullptr) << path;
        MainForm->TreeViewClick();
        FormObject->PageControl1->setCurrentIndex(0);
        FormObject->PageControl1->setCurrentIndex(kLockPage);
        return FormObject->LockLabel->text().toStdString();
    }

    bool Said(const std::string &part) const {
        for (const std::string &text : Answers->Texts())
            if (text.find(part) != std::string::npos)
                return true;
        return false;
    }
};

TEST_F(LocksExportTest, AColleaguesLockMarksTheTreeIsToldInTheObjectWindowAndOpensReadOnly) {
    Start();
    Zope().LockAs("/a/m", "colleague", "Jane & co");
    ExpandFolder("/a");
    ASSERT_NE(Node("/a/m"), nullptr);
    EXPECT_EQ(Shown(Node("/a/m")), KindImage("DTML Method", true));
    EXPECT_EQ(Shown(Node("/a/n")), KindImage("DTML Method", false));
    EXPECT_NE(KindImage("DTML Method", true), KindImage("DTML Method", false));

    // Zope names the owner its taker gave, the timeout, and nothing of who
    // or when; the colleague's token is not the user's to release.
    const std::string page = LockPage("/a/m");
    EXPECT_NE(page.find("by someone else"), std::string::npos) << page;
    EXPECT_NE(page.find("\"Jane & co\""), std::string::npos) << page;
    EXPECT_NE(page.find("3600 seconds"), std::string::npos) << page;
    EXPECT_FALSE(FormObject->ReleaseLock->isEnabled());
    EXPECT_EQ(LockPage("/a/n"), "Not locked through WebDAV.");

    // Opening it says so, and the window is for reading: nothing is stored.
    Answers->Messages.clear();
    TTheEditor *w = OpenInWindow("/a/m");
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(Said("/a/m is locked through WebDAV by \"Jane & co\", so it opens read-only"));
    EXPECT_TRUE(w->Memo->isReadOnly());
    EXPECT_NE(w->StatusBar1->currentMessage().toStdString().find("locked through WebDAV"), std::string::npos);
    Type(w, "<p>mine</p>\n");
    w->Save->trigger();
    EXPECT_EQ(StoredSource(Zope(), "/a/m"), "<p>m</p>\n");
    // The unlocked one opens for editing as ever.
    TTheEditor *other = OpenInWindow("/a/n");
    ASSERT_NE(other, nullptr);
    EXPECT_FALSE(other->Memo->isReadOnly());
}

TEST_F(LocksExportTest, TheSettingLocksWhileTheEditorHasTheObjectOpenAndGivesTheLockBack) {
    Start();
    MainForm->Bench.Settings.LockWhileEditing = true;
    ExpandFolder("/a");
    TTheEditor *w = OpenInWindow("/a/m");
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->Memo->isReadOnly());
    const std::string held = ServerLocks("/a/m");
    EXPECT_NE(held.find("activelock>"), std::string::npos) << held;
    EXPECT_NE(held.find("admin (Quillet)"), std::string::npos) << held;
    EXPECT_EQ(Shown(Node("/a/m")), KindImage("DTML Method", true));
    const std::string page = LockPage("/a/m");
    EXPECT_NE(page.find("Quillet's editor holds the lock"), std::string::npos) << page;
    EXPECT_FALSE(FormObject->ReleaseLock->isEnabled());

    // Stores go under the editor's lock, which stays.
    Answers->Messages.clear();
    Type(w, "<p>under my lock</p>\n");
    w->Save->trigger();
    EXPECT_FALSE(w->Modified) << (Answers->Texts().empty() ? "" : Answers->Texts().back());
    EXPECT_EQ(StoredSource(Zope(), "/a/m"), "<p>under my lock</p>\n");
    EXPECT_TRUE(LockedOnServer("/a/m"));

    // Closing the window gives it back.
    w->close();
    ASSERT_TRUE(WaitFor([&] { return !LockedOnServer("/a/m"); }));
    EXPECT_EQ(Shown(Node("/a/m")), KindImage("DTML Method", false));

    // So does the program's end, for every window still open.
    ASSERT_NE(OpenInWindow("/a/n"), nullptr);
    EXPECT_TRUE(LockedOnServer("/a/n"));
    MainForm->ReleaseEditLocks();
    EXPECT_FALSE(LockedOnServer("/a/n"));

    // A colleague's lock: the setting takes none, and the window is for reading.
    Zope().LockAs("/a/m", "colleague", "Jane");
    Answers->Messages.clear();
    TTheEditor *locked = OpenInWindow("/a/m");
    ASSERT_NE(locked, nullptr);
    EXPECT_TRUE(locked->Memo->isReadOnly());
    EXPECT_TRUE(Said("locked through WebDAV by \"Jane\""));
}

TEST_F(LocksExportTest, TheEditorsLockIsRenewedBeforeItRunsOutAndALostOneIsTold) {
    Start();
    MainForm->Bench.Settings.LockWhileEditing = true;
    // A lock of a few seconds, so that its end comes within the test.
    MainForm->Session.EditLockSeconds = 4;
    MainForm->Bench.ServerRoundSeconds = 0;
    ExpandFolder("/a");
    TTheEditor *w = OpenInWindow("/a/m");
    ASSERT_NE(w, nullptr);
    EXPECT_NE(ServerLocks("/a/m").find("Second-4<"), std::string::npos) << ServerLocks("/a/m");
    const std::string token = MainForm->Session.KnownLock("/a/m").Token;
    ASSERT_FALSE(token.empty());

    // Past twice its time, kept by the rounds: each renews it once half of
    // it is gone, with a LOCK that has no body and names the token.
    Zope().ResetLog();
    const QDeadlineTimer past(8000);
    while (!past.hasExpired()) {
        MainForm->Bench.ServerRound();
        QTest::qWait(250);
    }
    EXPECT_TRUE(LockedOnServer("/a/m"));
    EXPECT_EQ(MainForm->Session.KnownLock("/a/m").Token, token);
    int renewals = 0;
    for (const QJsonValue &v : Zope().Requests()) {
        const QJsonObject r = v.toObject();
        if (r[QStringLiteral("method")].toString() != QStringLiteral("LOCK"))
            continue;
        ++renewals;
        EXPECT_TRUE(r[QStringLiteral("body")].toString().isEmpty());
        EXPECT_EQ(r[QStringLiteral("status")].toInt(), 200);
        EXPECT_NE(r[QStringLiteral("headers")].toObject()[QStringLiteral("If")].toString().toStdString().find("(<" + token + ">)"),
                  std::string::npos);
    }
    EXPECT_GE(renewals, 2);
    // A store still goes under it.
    Type(w, "<p>after a long edit</p>\n");
    w->Save->trigger();
    EXPECT_FALSE(w->Modified);
    EXPECT_EQ(StoredSource(Zope(), "/a/m"), "<p>after a long edit</p>\n");

    // Without the rounds (Quillet held up, the machine asleep) it runs out
    // on the server; the next round finds it gone, says so, and the
    // editor holds none from then.
    QTest::qWait(4500);
    EXPECT_FALSE(LockedOnServer("/a/m"));
    MainForm->Bench.ServerRound();
    EXPECT_TRUE(MainForm->Session.EditLocksHeld().empty());
    EXPECT_NE(MainForm->PanelText(4).find("The lock on /a/m was not renewed: the server holds the lock no more"),
              std::string::npos)
        << MainForm->PanelText(4);
    // A store then goes as any other: under a lock of its own, given back.
    Type(w, "<p>later</p>\n");
    w->Save->trigger();
    EXPECT_FALSE(w->Modified);
    EXPECT_EQ(StoredSource(Zope(), "/a/m"), "<p>later</p>\n");
    EXPECT_FALSE(LockedOnServer("/a/m"));
}

TEST_F(LocksExportTest, AStaleLockOfOnesOwnIsReleasedFromTheObjectWindow) {
    Start();
    LockAsAdmin("/a/m", "admin's other tool");
    ExpandFolder("/a");
    EXPECT_EQ(Shown(Node("/a/m")), KindImage("DTML Method", true));
    const std::string page = LockPage("/a/m");
    EXPECT_NE(page.find("by you"), std::string::npos) << page;
    EXPECT_NE(page.find("taken at"), std::string::npos) << page;
    ASSERT_TRUE(FormObject->ReleaseLock->isEnabled());

    // The user's own lock does not make the window read-only.
    Answers->Messages.clear();
    TTheEditor *w = OpenInWindow("/a/m");
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->Memo->isReadOnly());
    EXPECT_TRUE(Answers->Messages.empty());
    w->close();

    LockPage("/a/m");
    FormObject->ReleaseLock->click();
    EXPECT_FALSE(LockedOnServer("/a/m"));
    EXPECT_EQ(FormObject->LockLabel->text().toStdString(), "Not locked through WebDAV.");
    EXPECT_FALSE(FormObject->ReleaseLock->isEnabled());
    EXPECT_EQ(Shown(Node("/a/m")), KindImage("DTML Method", false));
}

TEST_F(LocksExportTest, AnExportWritesTheServersBytesAndARefusedOneLeavesTheFileAlone) {
    Start();
    ExpandFolder("/a");
    struct Case {
        std::string Path, Folder, Id;
    };
    for (const Case &c : {Case{"/a/m", "/a", "m"}, Case{"/a", "", "a"}}) {
        SCOPED_TRACE(c.Path);
        const std::string file = Dir + "/" + c.Id + ".zexp";
        Answers->FileAnswers = {file};
        ASSERT_NE(SelectPath(c.Path), nullptr);
        Trigger("Export");
        EXPECT_EQ(Answers->SaveSuggestions.back(), c.Id + ".zexp");
        const std::string bytes = FileText(file);
        EXPECT_EQ(bytes.substr(0, 4), "ZEXP");
        EXPECT_EQ(bytes, ServerExport(c.Folder, c.Id));
    }

    // Refusals: the file that was there stays as it was, nothing is left
    // beside it, and the user is told why.
    const std::string target = Dir + "/kept.zexp";
    WriteFileBytes(target, "the old export");
    const std::vector<std::string> before = FilesIn(Dir);
    struct Refusal {
        const char *Name;
        std::function<void()> Arrange, Undo;
        std::string Why;
    };
    const std::string password = MainForm->Session.Http.Server.Password;
    const std::vector<Refusal> refusals = {
        {"the login may not export",
         [] { MainForm->Session.Http.Server.Password = "wrong"; },
         [password] { MainForm->Session.Http.Server.Password = password; }, "401 Unauthorized"},
        {"the object is gone from its folder",
         [this] { Zope().Load(Served({Folder("a", {Method("n", "<p>n</p>\n")})})); }, [] {},
         "500 Internal Server Error"},
    };
    for (const Refusal &r : refusals) {
        SCOPED_TRACE(r.Name);
        r.Arrange();
        Answers->Messages.clear();
        Answers->FileAnswers = {target};
        ASSERT_NE(SelectPath("/a/m"), nullptr);
        Trigger("Export");
        r.Undo();
        EXPECT_TRUE(Said("The export of /a/m was not saved")) << r.Name;
        EXPECT_TRUE(Said(r.Why)) << (Answers->Texts().empty() ? "" : Answers->Texts().back());
        EXPECT_EQ(FileText(target), "the old export");
        EXPECT_EQ(FilesIn(Dir), before);
    }

    // Cancelled in the file dialog: nothing is asked of the server.
    Zope().ResetLog();
    Answers->FileAnswers = {std::nullopt};
    Trigger("Export");
    for (const std::string &line : Zope().RequestLines())
        EXPECT_EQ(line.find("manage_exportObject"), std::string::npos) << line;
}

TEST_F(LocksExportTest, AnExportStoppedHalfWayLeavesTheFileAlone_DoubleOnly) {
    Start();
    ExpandFolder("/a");
    const std::string target = Dir + "/m.zexp";
    WriteFileBytes(target, "the old export");
    const std::vector<std::string> before = FilesIn(Dir);
    const std::string bytes = ServerExport("/a", "m");
    const std::string answer = "HTTP/1.0 200 OK\r\nContent-Type: application/data\r\nContent-Length: " +
                               std::to_string(bytes.size()) + "\r\n\r\n" + bytes;
    // Two bytes a second: it runs long enough to be stopped on the way.
    Zope().Craft("GET", "/a/manage_exportObject", answer, ZopeDouble::TCraft::Trickle, 1);
    bool stopped = false;
    std::function<void()> stopSoon = [&] {
        QTimer::singleShot(300, MainForm, [&] {
            if (!MainForm->MenuItem_Stop->isEnabled()) {
                stopSoon();
                return;
            }
            stopped = true;
            Trigger("MenuItem_Stop");
        });
    };
    stopSoon();
    Answers->FileAnswers = {target};
    ASSERT_NE(SelectPath("/a/m"), nullptr);
    Trigger("Export");
    EXPECT_TRUE(stopped);
    EXPECT_EQ(MainForm->PanelText(4).rfind("The export of /a/m was not saved: ", 0), 0u) << MainForm->PanelText(4);
    EXPECT_EQ(FileText(target), "the old export");
    EXPECT_EQ(FilesIn(Dir), before);
}
