// Sets Quillet up in one of a few scenes against the Zope test double and
// leaves it running, for the README's screenshots (scripts/screenshots.sh).
//
//   quillet_demo startup|connected|editor|dragdrop|https|properties|pagetemplate|history|find|openedits|locked
//
// pagetemplate renders its page on a real Zope when QUILLET_DEMO_PORT names
// one on loopback (user admin/admin); the double shows a template's text.
// With QUILLET_REAL_ZOPE_DIR set (tests/support/RealZope.h), every scene is
// a real Zope's, through the tests' front.

#include "app/Application.h"
#include "app/Quillet_Main.h"
#include "forms/Quillet_FindInFolder.h"
#include "forms/Quillet_History.h"
#include "forms/Quillet_OpenEdits.h"
#include "forms/Quillet_MoveCopyDialog.h"
#include "forms/Quillet_ObjectInfo.h"
#include "forms/Quillet_Settings.h"
#include "forms/Quillet_TheEditor.h"
#include "lib/ProbeLib.h"
#include "net/httplib.h"
#include "session/Kinds.h"
#include "support/TestCertificates.h"
#include "support/ZopeDouble.h"
#include "support/ZopeTree.h"

#include <QCheckBox>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScreen>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

#include <cstring>
#include <memory>

namespace {

// Builds one node of the JSON tree that Site hands to the Zope double. The "source" key is written
// just when a source is passed, so a folder or image made without one has no such key at all,
// while an empty title is still stored as an empty string.
QJsonObject Obj(const char *id, const char *type, const char *title, const char *source = nullptr) {
    QJsonObject o;
    o[QStringLiteral("id")] = QString::fromUtf8(id);
    o[QStringLiteral("meta_type")] = QString::fromUtf8(type);
    o[QStringLiteral("title")] = QString::fromUtf8(title);
    if (source)
        o[QStringLiteral("source")] = QString::fromUtf8(source);
    return o;
}

// Assembles the site from the inside out. QJsonObject is a value type and inserting one stores a
// copy, so a child must be complete before it goes into its parent's array: images gets its
// children before shop takes it, and shop before root does. The scenes look these objects up by
// path, such as /shop/index_html and /shop/prices, so renaming an id here means changing those
// paths too.
QJsonObject Site() {
    const char *page = "<dtml-var standard_html_header>\n<h1><dtml-var title></h1>\n"
                       "<p>Welcome to our shop. Fresh coffee, roasted every morning.</p>\n"
                       "<dtml-var standard_html_footer>\n";
    const char *header = "<html><head><title>Shop</title></head>\n"
                         "<body style=\"font-family: sans-serif; background: #f4f1ea\">\n";
    const char *footer = "<hr><p><small>Served by Zope</small></p></body></html>\n";
    QJsonObject images = Obj("images", "Folder", "Pictures");
    QJsonObject logo = Obj("logo_png", "Image", "Logo");
    logo[QStringLiteral("size")] = 4711;
    images[QStringLiteral("children")] = QJsonArray{logo, Obj("banner_jpg", "File", "Banner")};
    QJsonObject shop = Obj("shop", "Folder", "The shop");
    shop[QStringLiteral("properties")] = QJsonArray{
        Property("keywords", "lines", QJsonArray{QStringLiteral("coffee"), QStringLiteral("roastery")}),
        Property("opening_hour", "int", 7), Property("open_on_sundays", "boolean", false),
        Property("manager", "string", QStringLiteral("Ada Lovelace"))};
    shop[QStringLiteral("children")] = QJsonArray{Obj("index_html", "DTML Document", "Our coffee", page),
                                                  Obj("prices", "DTML Method", "Price list", "<p>Prices</p>\n"),
                                                  images};
    // ProbeText's result is a temporary that lives until the end of this full statement; Obj
    // copies the characters into a QString before then, so the pointer does not outlive its
    // string.
    QJsonObject probe = Obj("QuilletProbe", "DTML Document", "", ProbeText().c_str());
    QJsonObject root;
    root[QStringLiteral("children")] = QJsonArray{
        probe, Obj("standard_html_header", "DTML Method", "Header", header),
        Obj("standard_html_footer", "DTML Method", "Footer", footer), shop, Obj("acl_users", "User Folder", "")};
    return root;
}

}  // namespace

// A Page Template beside its page: made on the server, shown in the browser
// view and opened in TheEditor with its highlighting.
void ShowPageTemplate() {
    // This scene does not pass through the common set-up in main's last timer, so it has to
    // connect by itself before the session is used.
    MainForm->ConnectToServer();
    const std::string text =
        "<html>\n  <head><title tal:content=\"template/title\">The title</title></head>\n"
        "  <body>\n    <h1 tal:content=\"template/title\">Heading</h1>\n"
        "    <p tal:condition=\"python: 1 + 1 == 2\">Made with a <b>Page Template</b> &amp; TAL.</p>\n"
        "    <ul>\n      <li tal:repeat=\"n python: range(1, 4)\" tal:content=\"string:Item ${n}\">item</li>\n"
        "    </ul>\n    <!-- edited in Quillet -->\n  </body>\n</html>\n";
    CreatePageTemplate(MainForm->Session, "/", "welcome_pt", "Welcome to the shop", text);
    // The template was created through the session and not through the tree, so the root is
    // rebuilt before its node is looked up.
    MainForm->RebuildNode(MainForm->NodeByPath("/"));
    QTreeWidgetItem *node = MainForm->NodeByPath("/welcome_pt");
    if (!node)
        return;
    MainForm->Select(node);
    MainForm->TreeViewClick();
    // The choice of editor is a setting, so it is ticked before EditSource runs; the code below
    // then expects the new window in Editors.
    Settings->EditByTheEditor->setChecked(true);
    MainForm->EditSource(node);
    const QRect s = MainForm->screen()->geometry();
    if (!MainForm->Editors.empty()) {
        TTheEditor *e = MainForm->Editors.back();
        e->resize(600, 420);
        // Placed from the bottom right corner of the screen: at 1920 by 1080 the window goes to
        // 1280, 600 and, being 600 by 420, leaves 40 pixels at the right and 60 below, frame not
        // counted.
        e->move(s.width() - 640, s.height() - 480);
    }
    FormObject->hide();
}

// The history of a page that was stored twice since it was made: its first
// revision against the present one.
void ShowHistory() {
    const std::string path = "/shop/index_html";
    const std::string v2 = "<dtml-var standard_html_header>\n<h1><dtml-var title></h1>\n"
                           "<p>Welcome to our shop. Fresh coffee, roasted every morning.</p>\n"
                           "<p>Open daily from seven.</p>\n<dtml-var standard_html_footer>\n";
    const std::string v3 = "<dtml-var standard_html_header>\n<h1><dtml-var title> since 1999</h1>\n"
                           "<p>Welcome to our shop. Fresh coffee, roasted every morning.</p>\n"
                           "<p>Open daily from seven.</p>\n<dtml-var standard_html_footer>\n";
    // The order matters: v2 adds the opening hours and v3 keeps them and changes the heading, so
    // v3 ends up as the present text. Both are stored before the history window is opened, so that
    // it can list them.
    for (const std::string &text : {v2, v3})
        MainForm->Session.StoreText(path, text, "Our coffee", "DTML Document");
    MainForm->Select(MainForm->NodeByPath(path));
    MainForm->TreeViewClick();
    FormObject->hide();
    MainForm->HistoryExecute();
    if (THistoryDialog *w = MainForm->HistoryWindow) {
        const QRect s = MainForm->screen()->geometry();
        w->resize(980, 600);
        w->move(s.width() - 1010, s.height() - 640);
        // Picks the last entry, which is the oldest revision. With three entries this is index 2.
        w->SelectRevision(int(w->Entries().size()) - 1);
    }
}

// A find in the whole site for a DTML tag: every line with it, marked.
void ShowFind() {
    // The selection is the starting point of the search, so the root is selected before the find
    // window is opened.
    MainForm->Select(MainForm->NodeByPath("/"));
    MainForm->Find_in_folderExecute();
    if (TFindInFolder *w = MainForm->FindWindow) {
        const QRect s = MainForm->screen()->geometry();
        w->resize(760, 360);
        w->move(s.width() - 800, s.height() - 420);
        // The text goes into the field first, because FindClick takes no argument.
        w->FindText->setText(QStringLiteral("dtml-var"));
        w->FindClick();
    }
}

// The open-edits scene's site: the shop with a few more sources to edit.
QJsonObject OpenEditsSite() {
    QJsonObject root = Site();
    QJsonArray top = root[QStringLiteral("children")].toArray();
    for (int i = 0; i < top.size(); ++i) {
        QJsonObject shop = top[i].toObject();
        if (shop[QStringLiteral("id")].toString() != QStringLiteral("shop"))
            continue;
        QJsonArray children = shop[QStringLiteral("children")].toArray();
        children.append(PageTemplate("order_pt", "<form>\n  <input name=\"beans\">\n</form>", "Order"));
        children.append(PageTemplate("hours_pt", "<p>Open daily from seven.</p>", "Opening hours"));
        children.append(Method("specials", "<p>Today's specials</p>\n", "Specials"));
        shop[QStringLiteral("children")] = children;
        top[i] = shop;
    }
    root[QStringLiteral("children")] = top;
    return root;
}

// Answers the message box that the next step shows, once it shows.
void AnswerNextBox() {
    QTimer::singleShot(400, [] {
        if (QWidget *w = QApplication::activeModalWidget())
            static_cast<QDialog *>(w)->done(0);
    });
}

// Six sources open in TheEditor, each come to another state by what
// really happened to it: stored, changed since, refused (a byte that
// cannot be sent; a colleague's lock), held back (the store stopped), and
// changed on the server by a colleague (found by the background look,
// without a store); the open-edits panel lists them.
void ShowOpenEdits(ZopeDouble &zope) {
    FormObject->hide();
    const std::vector<std::string> paths = {"/shop/prices", "/shop/index_html", "/shop/specials",
                                            "/shop/order_pt", "/shop/hours_pt", "/standard_html_footer"};
    for (const std::string &path : paths) {
        MainForm->Select(MainForm->NodeByPath(path));
        MainForm->OpenInTheEditor(MainForm->NodeByPath(path));
    }
    if (MainForm->Editors.size() != paths.size())
        return;
    const auto editor = [](size_t i) { return MainForm->Editors[i]; };
    editor(0)->Memo->setPlainText(QStringLiteral("<p>Prices from Monday</p>\n"));
    editor(0)->SaveClick();
    editor(1)->Memo->moveCursor(QTextCursor::End);
    editor(1)->Memo->insertPlainText(QStringLiteral("<p>Open daily from seven.</p>\n"));
    // A control character pasted in: XML-RPC cannot carry it.
    editor(2)->Memo->setPlainText(QStringLiteral("<p>Today's specials</p>\n<p>Espresso \x01 2.50</p>\n"));
    AnswerNextBox();
    editor(2)->SaveClick();
    // A colleague's editor holds a lock on the order form.
    zope.LockAs("/shop/order_pt", "colleague", "Jane Doe (her editor)");
    editor(3)->Memo->setPlainText(QStringLiteral("<form>\n  <input name=\"beans\" required>\n</form>"));
    AnswerNextBox();
    editor(3)->SaveClick();
    MainForm->ShowLockMark("/shop/order_pt");
    // The server takes long with the opening hours, and the user stops it.
    zope.Craft("PUT", "/shop/hours_pt", "", ZopeDouble::TCraft::Hang, 1);
    editor(4)->Memo->setPlainText(QStringLiteral("<p>Open daily from six.</p>"));
    QTimer::singleShot(900, [] { MainForm->MenuItem_Stop->trigger(); });
    editor(4)->SaveClick();
    // A colleague changes the footer by a client of their own; the
    // background look finds it.
    THTTP colleague;
    colleague.Server = MainForm->Session.Server();
    colleague.Put("/standard_html_footer", "<hr><p><small>Served by Zope since 1999</small></p></body></html>\n",
                  "text/plain");
    MainForm->Bench.ServerRoundSeconds = 0;
    MainForm->Bench.ServerRound();
    // The panel is the scene: the editor windows step aside.
    for (size_t i = 0; i < paths.size(); ++i)
        editor(i)->hide();
    const QRect s = MainForm->screen()->geometry();
    MainForm->setGeometry(20, 30, s.width() - 40, s.height() - 70);
    MainForm->Select(MainForm->NodeByPath("/shop/index_html"));
    MainForm->TreeViewClick();
    FormObject->hide();
    MainForm->MenuItem_OpenEdits->trigger();
    MainForm->resizeDocks({MainForm->OpenEdits}, {220}, Qt::Vertical);
}

// A page a colleague holds a WebDAV lock on: its mark in the tree, the
// object window's Lock page, and its open edit refused.
void ShowLocked(ZopeDouble &zope) {
    // The lock is set in the double itself, behind the client's back. The shop node is therefore
    // rebuilt before prices is selected, so that the tree is read again with the lock in place.
    zope.LockAs("/shop/prices", "colleague", "Jane Doe (her editor)");
    MainForm->RebuildNode(MainForm->NodeByPath("/shop"));
    MainForm->Select(MainForm->NodeByPath("/shop/prices"));
    MainForm->TreeViewClick();
    FormObject->PageControl1->setCurrentIndex(2);
}

// The settings window filled in for the double (or, for the Page Template
// scene, a real Zope on QUILLET_DEMO_PORT), as the user would type them.
void EnterSettings(const ZopeDouble &zope, bool https, bool pageTemplate) {
    Settings->Hostname->setText(QStringLiteral("127.0.0.1"));
    Settings->Port->setText(QString::number(zope.Port()));
    Settings->Username->setText(QStringLiteral("admin"));
    Settings->Password->setText(QString::fromStdString(zope.Opts().Password));
    Settings->UseHttps->setChecked(https);
    if (pageTemplate && std::getenv("QUILLET_DEMO_PORT")) {
        Settings->Port->setText(QString::fromLocal8Bit(std::getenv("QUILLET_DEMO_PORT")));
        Settings->Password->setText(QStringLiteral("admin"));
    }
    // What the window shows is what the connection uses.
    MainForm->Bench.Settings = Settings->Value();
}

// Connected, the shop opened and its page selected, then the scene's own
// windows.
void ShowScene(const char *scene, ZopeDouble &server) {
    MainForm->ConnectToServer();
    MainForm->ShowHelpPage();
    QTreeWidgetItem *shop = MainForm->NodeByPath("/shop");
    MainForm->Select(shop);
    MainForm->TreeViewDblClick();
    MainForm->Select(MainForm->NodeByPath("/shop/images"));
    MainForm->TreeViewDblClick();
    MainForm->Select(MainForm->NodeByPath("/shop/index_html"));
    MainForm->TreeViewClick();
    const QRect s = MainForm->screen()->geometry();
    FormObject->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    FormObject->show();
    FormObject->move(s.width() - FormObject->frameGeometry().width() - 20,
                     s.height() - FormObject->frameGeometry().height() - 20);
    if (std::strcmp(scene, "editor") == 0) {
        MainForm->Select(MainForm->NodeByPath("/shop/index_html"));
        MainForm->EditSource(MainForm->NodeByPath("/shop/index_html"));
        if (!MainForm->Editors.empty()) {
            TTheEditor *e = MainForm->Editors.back();
            e->resize(620, 440);
            e->move(s.width() - 660, 120);
        }
    } else if (std::strcmp(scene, "properties") == 0) {
        MainForm->Select(MainForm->NodeByPath("/shop"));
        MainForm->TreeViewClick();
        FormObject->PageControl1->setCurrentIndex(1);
        FormObject->PropertiesGrid->selectRow(1);
    } else if (std::strcmp(scene, "history") == 0) {
        ShowHistory();
    } else if (std::strcmp(scene, "find") == 0) {
        FormObject->hide();
        ShowFind();
    } else if (std::strcmp(scene, "openedits") == 0) {
        ShowOpenEdits(server);
    } else if (std::strcmp(scene, "locked") == 0) {
        ShowLocked(server);
    } else if (std::strcmp(scene, "dragdrop") == 0) {
        MainForm->Select(MainForm->NodeByPath("/shop/prices"));
        MoveCopyDialog->show();
        MoveCopyDialog->move(MainForm->TreeView->mapToGlobal(QPoint(40, 120)));
    }
}

int main(int argc, char **argv) {
    const char *scene = argc > 1 ? argv[1] : "connected";
    PrepareProcess();
    TQuilletApplication app(argc, argv);
    QTemporaryDir temp;
    setenv("TEMP", temp.path().toLocal8Bit().constData(), 1);
    setenv("QUILLET_KEY_FILE", (temp.path() + QStringLiteral("/key")).toLocal8Bit().constData(), 1);
    // The https scene: a server whose certificate signed itself.
    const bool https = std::strcmp(scene, "https") == 0;
    std::unique_ptr<TTestCertificates> certs;
    if (https)
        certs = std::make_unique<TTestCertificates>();
    auto zope = std::make_unique<ZopeDouble>(certs ? ServingHttps(certs->SelfSigned) : ZopeDouble::Options());
    zope->Load(std::strcmp(scene, "openedits") == 0 ? OpenEditsSite() : Site());

    CreateWindows(temp.path().toStdString() + "/settings.ini");
    const bool pageTemplate = std::strcmp(scene, "pagetemplate") == 0;
    EnterSettings(*zope, https, pageTemplate);

    if (std::strcmp(scene, "startup") == 0) {
        // The settings window of the first activation, answered with Exit.
        QTimer::singleShot(1500, [] {
            if (QWidget *w = QApplication::activeModalWidget())
                static_cast<QDialog *>(w)->done(1);
        });
        MainForm->show();
        return app.exec();
    }

    MainForm->WatchTimer->start();  // no settings window: we connect here
    MainForm->show();
    FormObject->show();
    if (https) {
        // The question about the certificate, left open.
        QTimer::singleShot(300, [] { MainForm->ConnectToServer(); });
        return app.exec();
    }
    if (pageTemplate) {
        QTimer::singleShot(300, [] { ShowPageTemplate(); });
        return app.exec();
    }
    ZopeDouble *server = zope.get();
    QTimer::singleShot(300, [scene, server] { ShowScene(scene, *server); });
    return app.exec();
}
