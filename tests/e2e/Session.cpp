/*
 * Puts a test's windows into a temporary directory and drives them as a user would. SetUp points
 * TEMP there before CreateWindows, and TearDown goes backwards: windows, prompts, double, then
 * TEMP. In between, Connect starts the double, writes its address into MainForm's settings and
 * connects; Record and SelectPath then find nodes by path and pass a null node on as null.
 */
#include "Session.h"

#include "net/httplib.h"

#include <QAction>
#include <QRegularExpression>
#include <QTest>
#include <QTreeWidget>
#include <cstdlib>

void Trigger(const char *objectName) {
    QAction *action = MainForm->findChild<QAction *>(QString::fromUtf8(objectName));
    ASSERT_NE(action, nullptr) << objectName;
    ASSERT_TRUE(action->isEnabled()) << objectName;
    action->trigger();
}

void PressOnTree(int qtKey) {
    ASSERT_TRUE(MainForm->TreeView->isEnabled());
    QTest::keyClick(MainForm->TreeView, Qt::Key(qtKey));
}

// Needs a word boundary on both sides, so "114:03:07" stays as it is.
std::string Clockless(const std::string &text) {
    static const QRegularExpression clock(QStringLiteral("\\b\\d\\d:\\d\\d:\\d\\d\\b"));
    return QString::fromStdString(text).replace(clock, QStringLiteral("hh:mm:ss")).toStdString();
}

void SessionTest::SetUp() {
    ASSERT_TRUE(Temp.isValid());
    const std::string dir = Temp.path().toStdString();
    // The text is copied because setenv below may invalidate the pointer; HadTemp tells an unset
    // TEMP from an empty one.
    if (const char *t = std::getenv("TEMP")) {
        HadTemp = true;
        SavedTemp = t;
    }
    setenv("TEMP", dir.c_str(), 1);
    setenv("QUILLET_KEY_FILE", (dir + "/key").c_str(), 1);
    HttpClearCookies();
    Answers = std::make_unique<TTestPrompts>();
    CreateWindows(dir + "/settings.ini");
}

void SessionTest::TearDown() {
    DestroyWindows();
    Answers.reset();
    Server.reset();
    if (HadTemp)
        setenv("TEMP", SavedTemp.c_str(), 1);
    else
        unsetenv("TEMP");
}

// The options count only on the call that creates the double. Connect creates it with the
// defaults, so a test with its own options calls this first.
ZopeDouble &SessionTest::Zope(const ZopeDouble::Options &options) {
    if (!Server)
        Server = std::make_unique<ZopeDouble>(options);
    return *Server;
}

void SessionTest::PointSettingsAt(int port, const std::string &user, const std::string &password) {
    MainForm->Bench.Settings.Hostname = "127.0.0.1";
    MainForm->Bench.Settings.Port = std::to_string(port);
    MainForm->Bench.Settings.TheObject = "/";
    MainForm->Bench.Settings.Username = user;
    // An explicit password wins, then the running double's, then "secret" when no double was
    // started.
    const std::string pass = !password.empty() ? password : Server ? Server->Opts().Password : "secret";
    MainForm->Bench.Settings.Password = pass;
}

void SessionTest::Connect() {
    ZopeDouble &zope = Zope();
    PointSettingsAt(zope.Port(), zope.Opts().User, zope.Opts().Password);
    MainForm->ConnectToServer();
}

QTreeWidgetItem *SessionTest::Node(const std::string &path) const { return MainForm->NodeByPath(path); }

std::vector<std::string> SessionTest::Captions(QTreeWidgetItem *node) const {
    std::vector<std::string> out;
    if (!node)
        return out;
    for (int i = 0; i < node->childCount(); ++i)
        out.push_back(node->child(i)->text(0).toStdString());
    return out;
}

TItem *SessionTest::Record(const std::string &path) const {
    QTreeWidgetItem *n = Node(path);
    return n ? RecordOf(n) : nullptr;
}

QTreeWidgetItem *SessionTest::SelectPath(const std::string &path) {
    QTreeWidgetItem *n = Node(path);
    if (n)
        MainForm->Select(n);
    return n;
}
