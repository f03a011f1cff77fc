// What the main window shows of the object in view: its properties in the
// object window, the node of the page the browser view shows, the listed
// folder's size in the status bar.

#include "Session.h"

#include "forms/Quillet_ObjectInfo.h"
#include "lib/ProbeLib.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QWebEngineView>

namespace {

// Finds a child of the object window by object name and widget type; a name that exists under
// another type gives null too. The miss is recorded with the name but does not stop the caller, so
// a helper that goes on to use the pointer needs the name to be right.
template <class T>
T *Control(const char *name) {
    T *c = FormObject->findChild<T *>(QString::fromUtf8(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
}

// The ASSERTs leave this helper only, not the test that called it. The check for enabled matters
// because click() on a disabled button does nothing, and the step after it would then fail for no
// visible reason.
void Click(const char *name) {
    QPushButton *button = Control<QPushButton>(name);
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isEnabled()) << name;
    button->click();
}

std::string Label() { return Control<QLabel>("PropertiesLabel")->text().toStdString(); }

// The properties grid as "id type value" lines.
std::vector<std::string> Grid() {
    // The rows keep the order of the sheet, which the tests rely on when they pick a line by index
    // or with back().
    QTableWidget *grid = Control<QTableWidget>("PropertiesGrid");
    std::vector<std::string> out;
    for (int row = 0; row < grid->rowCount(); ++row)
        out.push_back(grid->item(row, 0)->text().toStdString() + " " + grid->item(row, 1)->text().toStdString() +
                      " " + grid->item(row, 2)->text().toStdString());
    return out;
}

// Selecting a row is what brings the property's value into the PropertyValue field, so this comes
// before each change or deletion. With no such id the failure is recorded and the earlier
// selection stays.
void SelectProperty(const std::string &id) {
    QTableWidget *grid = Control<QTableWidget>("PropertiesGrid");
    for (int row = 0; row < grid->rowCount(); ++row)
        if (grid->item(row, 0)->text().toStdString() == id) {
            grid->selectRow(row);
            return;
        }
    ADD_FAILURE() << "no property " << id;
}

// Folder /a shows four properties: its title "A" and the three given here, one each of string, int
// and lines. The nested /a/b/deep gives the tree something to reach that is two listings away.
QJsonObject Tree() {
    return Root({Document("QuilletProbe", ProbeText()),
                 WithProperties(Folder("a", {Method("m", "<p>m</p>", "M"), Folder("b", {Method("deep", "deep")})}, "A"),
                                {Property("color", "string", QStringLiteral("red")), Property("n", "int", 3),
                                 Property("l", "lines", QJsonArray{QStringLiteral("x"), QStringLiteral("y")})})});
}

// Reads the value from the server's side rather than from the window, so a test can tell a real
// store from a grid that merely looks changed. A missing object and a missing property give
// different texts. It suits single values, such as 3 giving "3"; an array, as a lines property
// holds, would come out empty.
std::string PropertyValue(ZopeDouble &zope, const std::string &path, const std::string &id) {
    const auto o = zope.Object(path);
    if (!o)
        return "(no object)";
    for (const auto &v : (*o)[QStringLiteral("properties")].toArray()) {
        const QJsonObject p = v.toObject();
        if (p[QStringLiteral("id")].toString().toStdString() == id)
            return p[QStringLiteral("value")].toVariant().toString().toStdString();
    }
    return "(none)";
}

}  // namespace

// The steps build on each other: the changed lines, the added size and the removed color all show
// in the last grid, so a step moved or dropped changes what later ones expect.
TEST_F(SessionTest, PropertiesPageChangesAddsAndDeletesThroughTheServer) {
    Zope().Load(Tree());
    Connect();
    SelectPath("/a");
    MainForm->TreeViewClick();
    // Cleared after the click on the node, so that the log below holds just what showing the page
    // asks for.
    Zope().ResetLog();
    // The page is read when it shows.
    Control<QTabWidget>("PageControl1")->setCurrentIndex(1);
    // Over plain HTTP from the Properties form.
    EXPECT_EQ(QuilletRequests(Zope()),
              Zope().SpeaksXmlRpc() ? (std::vector<std::string>{"POST /a propertyMap", "POST /a propertyItems"})
                                    : (std::vector<std::string>{"GET /a/manage_propertiesForm"}));
    EXPECT_EQ(Grid(), (std::vector<std::string>{"title string A", "color string red", "n int 3", "l lines x | y"}));
    EXPECT_EQ(Label(), "/a: 4 properties");

    SelectProperty("l");
    // The field holds a lines property one entry to a line, where the grid joins the same entries
    // with " | ".
    EXPECT_EQ(Control<QPlainTextEdit>("PropertyValue")->toPlainText().toStdString(), "x\ny");
    Control<QPlainTextEdit>("PropertyValue")->setPlainText(QStringLiteral("p\nq\nr"));
    Click("ChangeProperty");
    EXPECT_EQ(Grid()[3], "l lines p | q | r");

    SelectProperty("color");
    // A value with markup in it has to reach the server and come back unchanged.
    Control<QPlainTextEdit>("PropertyValue")->setPlainText(QStringLiteral("green <b>"));
    Click("ChangeProperty");
    EXPECT_EQ(PropertyValue(Zope(), "/a", "color"), "green <b>");
    EXPECT_EQ(Grid()[1], "color string green <b>");

    Control<QLineEdit>("NewPropertyId")->setText(QStringLiteral("size"));
    Control<QComboBox>("NewPropertyType")->setCurrentText(QStringLiteral("int"));
    Control<QLineEdit>("NewPropertyValue")->setText(QStringLiteral("12"));
    Click("AddProperty");
    // The new property comes last, and the id field is emptied once the addition went through.
    EXPECT_EQ(Grid().back(), "size int 12");
    EXPECT_TRUE(Control<QLineEdit>("NewPropertyId")->text().isEmpty());

    // Refused by the server: the page says why, the sheet stays.
    struct Case {
        const char *name;
        std::function<void()> act;
        std::string label;
    };
    // Both cases need the sheet as it is here: color must still exist to be a duplicate, so its
    // deletion comes after this loop.
    const std::vector<Case> refusals = {
        {"an id in use",
         [] {
             Control<QLineEdit>("NewPropertyId")->setText(QStringLiteral("color"));
             Control<QComboBox>("NewPropertyType")->setCurrentText(QStringLiteral("string"));
             Click("AddProperty");
         },
         "Adding color not done: the server answered with an error page (Invalid or duplicate property id)."},
        {"not a number",
         [] {
             SelectProperty("n");
             Control<QPlainTextEdit>("PropertyValue")->setPlainText(QStringLiteral("three"));
             Click("ChangeProperty");
         },
         "Change of n not done: an int property takes a whole number, not \"three\"."},
    };
    for (const Case &c : refusals) {
        SCOPED_TRACE(c.name);
        // Taken before the action, so that a value entered in the grid in spite of the refusal
        // would show as a difference.
        const std::vector<std::string> before = Grid();
        c.act();
        EXPECT_EQ(Label(), c.label);
        EXPECT_EQ(Grid(), before);
    }

    SelectProperty("color");
    Click("DeleteProperty");
    EXPECT_EQ(PropertyValue(Zope(), "/a", "color"), "(none)");
    EXPECT_EQ(Grid(), (std::vector<std::string>{"title string A", "n int 3", "l lines p | q | r", "size int 12"}));
    // Neither the refusals nor the deletion brought up a message: the label alone reports.
    EXPECT_TRUE(Answers->Messages.empty());
}

TEST_F(SessionTest, PropertiesPageSaysWhyAnObjectShowsNone) {
    Zope().Load(Tree());
    Connect();
    // With the properties page already in front, choosing a node is enough to fill it.
    Control<QTabWidget>("PageControl1")->setCurrentIndex(1);
    MainForm->ListChildren(Node("/a"));
    // Cleared after the listing of /a, so that only requests caused by selecting the method are
    // searched below.
    Zope().ResetLog();
    SelectPath("/a/m");
    MainForm->TreeViewClick();
    // A DTML Method would answer with the folder's properties: not asked.
    EXPECT_EQ(Label(), "A DTML Method has no properties of its own: asked for them, Zope answers with its folder's.");
    EXPECT_TRUE(Grid().empty());
    EXPECT_FALSE(Control<QPushButton>("AddProperty")->isEnabled());
    for (const std::string &line : QuilletRequests(Zope()))
        EXPECT_EQ(line.find("propert"), std::string::npos) << line;

    // A login without the Manager role reads them, with their types (over
    // plain HTTP without the Properties form, which is the managers'), but
    // may not change them.
    MainForm->Session.XmlRpc.Server.UserName = MainForm->Session.Http.Server.UserName = "viewer";
    MainForm->Session.XmlRpc.Server.Password = MainForm->Session.Http.Server.Password = "viewer";
    // The login was swapped in the running session without connecting again, so the tree stays,
    // and moving from /a/m to /a makes the page read the properties as the new user.
    SelectPath("/a");
    MainForm->TreeViewClick();
    ASSERT_EQ(Grid(), (std::vector<std::string>{"title string A", "color string red", "n int 3", "l lines x | y"}));
    EXPECT_EQ(Label(), "/a: 4 properties");
    SelectProperty("color");
    Control<QPlainTextEdit>("PropertyValue")->setPlainText(QStringLiteral("blue"));
    Click("ChangeProperty");
    EXPECT_EQ(Label(), "Change of color not done: this login may not change the object's properties (401 Unauthorized).");
    EXPECT_EQ(PropertyValue(Zope(), "/a", "color"), "red");
}

TEST_F(SessionTest, TheTreeFollowsThePageInTheBrowserView) {
    Zope().Load(Tree());
    Connect();
    const std::string server = "http://127.0.0.1:" + std::to_string(Zope().Port());
    struct Case {
        const char *name;
        std::string address;
        std::string selected;   // the path selected afterwards
    };
    // The order counts: the other server and the missing object must leave the selection alone, so
    // they expect the /a/m that the double slashes case selected. The host localhost reaches the
    // same port, yet differs by name from the one connected to.
    const std::vector<Case> cases = {
        // /a and /a/b are listed on the way.
        {"a page two folders down", server + "/a/b/deep", "/a/b/deep"},
        {"a management page", server + "/a/manage_main", "/a"},
        {"double slashes", server + "//a//m", "/a/m"},
        {"another server", "http://localhost:" + std::to_string(Zope().Port()) + "/a/b", "/a/m"},
        {"no object of the tree", server + "/a/nothing_here", "/a/m"},
        {"the root", server + "/", "/"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Zope().ResetLog();
        bool loaded = false;
        auto connection =
            QObject::connect(MainForm->Browser, &QWebEngineView::loadFinished, [&](bool) { loaded = true; });
        MainForm->Browser->setUrl(QUrl(QString::fromStdString(c.address)));
        // Only the end of the load counts here, whatever came of it, so the signal's success flag
        // is ignored.
        ASSERT_TRUE(WaitFor([&] { return loaded; }, 30000));
        // The lambda refers to this round's flag; left connected, it would write to a variable
        // that is gone when the next page loads.
        QObject::disconnect(connection);
        // The node is looked up afresh at each try, since /a/b/deep has none until the folders
        // above it are listed.
        ASSERT_TRUE(WaitFor([&] { return MainForm->Selected() == Node(c.selected); }))
            << (MainForm->Selected() ? RecordOf(MainForm->Selected())->Path : "(none)");
        EXPECT_EQ(FormObject->InfoValues[1], RecordOf(Node(c.selected))->Id);
        // The page was fetched once (beside the view's first try without
        // a login, which is answered 401): following it did not send the
        // view there again.
        int fetched = 0;
        // Compared as it goes over the wire, so "//a//m" is counted under its double slashes and
        // not under /a/m.
        const QString path = QUrl(QString::fromStdString(c.address)).path(QUrl::FullyEncoded);
        for (const auto &v : Zope().Requests()) {
            const QJsonObject r = v.toObject();
            if (r[QStringLiteral("method")].toString() == QStringLiteral("GET") &&
                r[QStringLiteral("path")].toString() == path && r[QStringLiteral("status")].toInt() != 401)
                ++fetched;
        }
        EXPECT_EQ(fetched, 1) << path.toStdString();
        // The view keeps the address it was given: following "//a//m" to the node /a/m does not
        // rewrite it.
        EXPECT_EQ(MainForm->Browser->url().toString(QUrl::FullyEncoded).toStdString(),
                  c.address == server + "/" ? server + "/" : c.address);
    }
}

TEST_F(SessionTest, TheStatusBarShowsTheListedFolderSize_DoubleOnly) {
    struct Case {
        QJsonArray children;
        std::string size;
    };
    // The other sizes are worked out from the probe's, P, so that the totals come out round. The
    // second case is P + (2097152 - P) = 2097152 bytes, 2.0 MB. The third is P + (10240 - 2P) + P,
    // the last P being the folder's, which makes 10240 bytes, 10.0 KB.
    const int probe = int(ProbeText().size());
    const std::vector<Case> cases = {
        {{Document("QuilletProbe", ProbeText())}, "Total size: " + std::to_string(probe) + " bytes"},
        {{Document("QuilletProbe", ProbeText()), Other("f", "File", 2 * 1024 * 1024 - probe)}, "Total size: 2.0 MB"},
        // A folder has no size of its own: the probe's get_size is acquired,
        // and the listing gives that.
        {{Document("QuilletProbe", ProbeText()), Other("f", "File", 10240 - 2 * probe), Folder("x")},
         "Total size: 10.0 KB"},
    };
    for (const Case &c : cases) {
        // Each case replaces the whole tree and connects again, so the panel shows the total of a
        // fresh listing of the root.
        Zope().Load(Root(c.children));
        Connect();
        EXPECT_EQ(MainForm->PanelText(2), c.size);
    }
}
