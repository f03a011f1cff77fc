// Quillet over plain HTTP through its windows, as a user works, against a
// server with XML-RPC switched off (Zope 6.2's default): connecting finds
// out with one question, and from then on every command goes by the ZMI's
// forms, GET, PUT and WebDAV.  No request after that question is a text/xml
// POST.

#include "EditFixture.h"

#include "forms/Quillet_MoveCopyDialog.h"
#include "forms/Quillet_NewObject.h"

#include <QComboBox>
#include <QPushButton>

namespace {

const std::string kOverHttp = "XML-RPC is off on the server (enable-xmlrpc): Quillet works over HTTP";

// Every request in the log posted as XML-RPC (text/xml), the browser
// view's included.
std::vector<std::string> XmlRpcPosts(ZopeDouble &zope) {
    std::vector<std::string> out;
    for (const auto &v : zope.Requests()) {
        const QJsonObject r = v.toObject();
        if (r[QStringLiteral("method")].toString() == QStringLiteral("POST") &&
            r[QStringLiteral("headers")].toObject()[QStringLiteral("Content-Type")].toString().contains(
                QStringLiteral("text/xml")))
            out.push_back(RequestLine(r));
    }
    return out;
}

// A text of at least n bytes, in lines.
void StopSoon() {
    // Past the half second after which a request is shown as running.
    QTimer::singleShot(800, MainForm, [] { Trigger("MenuItem_Stop"); });
}

}  // namespace

class HttpTest : public EditTest {
protected:
    void SetUp() override {
        EditTest::SetUp();
        ZopeDouble::Options off;
        off.XmlRpc = false;
        Zope(off);
    }
    void TearDown() override {
        if (Server)
            EXPECT_EQ(XmlRpcPosts(*Server), std::vector<std::string>{}) << "since the log was last begun";
        EditTest::TearDown();
    }

    // Connects to the server holding tree, through the settings window,
    // and lists the folders named; the question whether the server speaks
    // XML-RPC is the one text/xml POST.  The log begins anew.
    void Start(const QJsonObject &tree, const std::vector<std::string> &listed = {}) {
        Zope().Load(tree);
        Zope().ResetLog();
        Connect();
        EXPECT_EQ(MainForm->PanelText(4), kOverHttp);
        for (const std::string &path : listed)
            ExpandFolder(path);
        EXPECT_EQ(XmlRpcPosts(Zope()), std::vector<std::string>{"POST /"});
        Zope().ResetLog();
        Answers->Messages.clear();
    }

    // The log so far holds no XML-RPC; a new one begins.
    void NewLog() {
        EXPECT_EQ(XmlRpcPosts(Zope()), std::vector<std::string>{});
        Zope().ResetLog();
    }

    void Drop(const std::string &from, const std::string &onto, int button) {
        SelectPath(from);
        const QPoint at = MainForm->TreeView->visualItemRect(Node(onto)).center();
        WhenModal([button](QWidget *d) {
            auto *dialog = static_cast<TMoveCopyDialog *>(d);
            (button == mrCopy ? dialog->Copy : dialog->Move)->click();
        });
        MainForm->TreeViewDragDrop(at);
    }
};

// ---------------------------------------------------------------------------
// Connecting

TEST_F(HttpTest, ConnectingFindsXmlRpcOffInstallsTheProbeByteForByteAndListsTheTree) {
    Zope().Load(Root({Folder("a", {Method("m", "x")}), Document("d", "y")}));
    Zope().ResetLog();
    Connect();
    EXPECT_EQ(MainForm->PanelText(4), kOverHttp);
    EXPECT_EQ(Captions(Node("/")), (std::vector<std::string>{"a", "d", "QuilletProbe"}));
    EXPECT_EQ(Zope().Source("/QuilletProbe"), ProbeText());
    EXPECT_EQ(Record("/QuilletProbe")->MetaType, "DTML Document");
    EXPECT_EQ(Record("/QuilletProbe")->Size, int(ProbeText().size()));
    // The probe is made by the folder's form, its file field the source.
    EXPECT_EQ(QuilletRequests(Zope()), (std::vector<std::string>{"POST /", "GET //QuilletProbe",
                                                                 "POST /manage_addDTMLDocument",
                                                                 "GET //QuilletProbe", "PROPFIND /"}));
    EXPECT_EQ(XmlRpcPosts(Zope()), std::vector<std::string>{"POST /"});
    Zope().ResetLog();
    ExpandFolder("/a");
    EXPECT_EQ(Captions(Node("/a")), std::vector<std::string>{"m"});
    // The ids and kinds first (a GET: the same over either protocol), then
    // the probe's titles and sizes.
    EXPECT_EQ(QuilletRequests(Zope()),
              (std::vector<std::string>{"GET /a/manage_get_sortedObjects?sortkey=position&revkey=asc",
                                        "GET /a/QuilletProbe", "PROPFIND /a"}));

    struct Case {
        const char *name;
        const char *protocol;   // the settings window's choice
        std::string password;   // empty: the right one
        std::vector<std::string> requests, xmlRpc;
        std::string panel;
        std::vector<std::string> listed;
    };
    const std::vector<std::string> all = {"a", "d", "QuilletProbe"};
    const std::vector<Case> cases = {
        // The probe is there: its source tells whether the login holds.
        {"again, automatically", "auto", "",
         {"POST /", "GET //QuilletProbe", "GET //QuilletProbe/manage_DAVget", "PROPFIND /"}, {"POST /"}, kOverHttp,
         all},
        // The root is not listed to Anonymous: the probe is not found, and
        // the folder's form refuses it.
        {"a wrong password", "auto", "wrong",
         {"POST /", "GET //QuilletProbe", "POST /manage_addDTMLDocument", "GET //QuilletProbe"}, {"POST /"},
         "Login refused", {}},
        // XML-RPC chosen: the probe's listing would come (it is a plain
        // GET), and nothing after it, so nothing is listed.
        {"XML-RPC chosen", "xmlrpc", "", {"POST /", "GET //QuilletProbe"},
         {"POST /"}, "XML-RPC is off on the server (enable-xmlrpc)", {}},
        {"HTTP chosen", "http", "", {"GET //QuilletProbe", "GET //QuilletProbe/manage_DAVget", "PROPFIND /"}, {}, " ",
         all},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MainForm->Bench.Settings.Protocol = ProtocolNamed(c.protocol);
        Zope().ResetLog();
        PointSettingsAt(Zope().Port(), Zope().Opts().User, c.password);
        MainForm->ConnectToServer();
        EXPECT_EQ(QuilletRequests(Zope()), c.requests);
        EXPECT_EQ(XmlRpcPosts(Zope()), c.xmlRpc);
        EXPECT_EQ(MainForm->PanelText(4), c.panel);
        EXPECT_EQ(Captions(Node("/")), c.listed);
        EXPECT_EQ(Zope().Source("/QuilletProbe"), ProbeText());
    }
    EXPECT_TRUE(Answers->Messages.empty()) << Answers->Texts().front();
}

// ---------------------------------------------------------------------------
// Editing

TEST_F(HttpTest, EveryTextKindGoesBothWaysByteForByteAndAColleaguesChangeIsAsked) {
    const std::string big = CssOfSize(80 * 1024);
    struct Case {
        std::string id, metaType, title;
        std::string served;   // the source (a File's data) on the server
        std::string shown;    // what the editors get of it
        std::string mine;     // a change the user saves, with CR LF where it may
        std::string again;    // the next one, after a colleague's
        std::function<QJsonObject(const std::string &)> object;   // the object holding that source
    };
    // Each change is one the kind keeps as it is (a Page Template's text is
    // stripped, a Script's body ends in one line break).
    const std::vector<Case> cases = {
        {"dm", "DTML Method", "DM & <title>", "<dtml-var title>\r\n<p>a &amp; b</p>\r\n",
         "<dtml-var title>\r\n<p>a &amp; b</p>\r\n", "<dtml-var title_or_id>\r\n<p>Gr\xc3\xbc\xc3\x9f" "e & <b></p>\r\n",
         "<p>again</p>\n", [](const std::string &s) { return Method("dm", s, "DM & <title>"); }},
        {"dd", "DTML Document", "DD", "doc\r\nlast, no line break", "doc\r\nlast, no line break",
         "<dtml-var id>\r\n\r\n\ttabbed  ", "again",
         [](const std::string &s) { return Document("dd", s, "DD"); }},
        {"pt", "Page Template", "PT", "<p tal:content=\"template/title\">x</p>",
         "<p tal:content=\"template/title\">x</p>", "<p tal:content=\"here/title\">mine</p>\r\n<p>&amp;</p>",
         "<p>again</p>", [](const std::string &s) { return PageTemplate("pt", s, "PT"); }},
        {"ps", "Script (Python)", "PS", "return 1\n",
         "## Script (Python) \"ps\"\n##bind container=container\n##bind context=context\n##bind namespace=\n"
         "##bind script=script\n##bind subpath=traverse_subpath\n##parameters=\n##title=PS\n##\nreturn 1\n",
         "x = 'Gr\xc3\xbc\xc3\x9f" "e'\r\nreturn x\n", "return 'again'\n",
         [](const std::string &s) { return PythonScript("ps", s, "", "PS"); }},
        {"big.css", "File", "Big", big, big, big + "p.mine { padding: 0 }\r\n", "p.again { }\n",
         [](const std::string &s) { return FileObject("big.css", s, "text/css", "Big"); }},
    };
    const auto tree = [&](const Case *changed, const std::string &theirs) {
        QJsonArray children;
        for (const Case &c : cases)
            children.append(c.object(&c == changed ? theirs : c.served));
        return Served({Folder("k", children)});
    };
    const auto stored = [&](const Case &c) {
        const std::string path = "/k/" + c.id;
        return c.metaType == "File" ? Zope().Data(path).value_or("?") : Zope().Source(path).value_or("?");
    };
    Start(tree(nullptr, ""), {"/k"});

    for (bool builtIn : {true, false}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(builtIn ? "TheEditor: " : "outside editor: ") + c.id);
            const std::string path = "/k/" + c.id;
            // The box cannot hold a CR; a file can.
            std::string mine = c.mine;
            if (builtIn)
                mine.erase(std::remove(mine.begin(), mine.end(), '\r'), mine.end());
            const std::string theirs = "# theirs\n" + c.served;
            const std::string last = "# last\n" + c.again;
            Zope().Load(tree(nullptr, ""));
            NewLog();
            Answers->Messages.clear();

            std::function<void(const std::string &, double)> save;
            TTheEditor *w = nullptr;
            if (builtIn) {
                MainForm->Bench.Settings.EditBy = TEditBy::TheEditor;
                w = OpenInWindow(path);
                ASSERT_NE(w, nullptr);
                // Exactly the server's bytes: an unchanged save stores them.
                EXPECT_EQ(w->SourceText(), c.shown);
                w->Save->trigger();
                EXPECT_FALSE(w->Modified);
                EXPECT_EQ(stored(c), c.served);
                save = [w](const std::string &text, double) {
                    Type(w, text);
                    w->Save->trigger();
                };
            } else {
                MainForm->Bench.Settings.EditBy = TEditBy::Exe;
                UseOutsideEditor("true");
                const uint64_t serial = OpenOutside(path);
                const std::string file = WorkFile(serial);
                EXPECT_EQ(FileText(file), c.shown);
                // Written just now: nothing goes back.
                MainForm->WatchTimerTick();
                EXPECT_EQ(stored(c), c.served);
                save = [this, file](const std::string &text, double offset) {
                    SaveFile(file, text, offset);
                    MainForm->WatchTimerTick();
                };
            }
            // Stored as sent, under a lock, and given back.
            NewLog();
            save(mine, 2.5);
            EXPECT_EQ(stored(c), mine);
            // The check asks the object's history (its newest transactions,
            // as many as it needs).  After TheEditor's first save it knows
            // that history, and nobody else changed the object: nothing more
            // is read.  The outside editor's file was fetched and not stored
            // since the tree was loaded anew: its source is read too.
            const std::string history = "GET " + path + "/manage_change_history";
            std::vector<std::string> sent = {"LOCK " + path, history};
            if (!builtIn)
                sent.push_back("GET " + path + "/manage_DAVget");
            sent.push_back("PUT " + path);
            // What Zope made of it is read back where it rewrites the text;
            // DTML and Files keep their bytes.
            if (c.metaType == "Page Template" || c.metaType == "Script (Python)")
                sent.push_back("GET " + path + "/manage_DAVget");
            sent.push_back("UNLOCK " + path);
            std::vector<std::string> got = QuilletRequests(Zope());
            for (std::string &r : got)
                if (r.rfind(history + "?", 0) == 0)
                    r = history;
            EXPECT_EQ(got, sent);
            EXPECT_FALSE(Zope().Object(path)->contains(QStringLiteral("locked_by")));
            EXPECT_EQ(Zope().Field(path, "title"), c.title);
            EXPECT_TRUE(Answers->Messages.empty()) << Answers->Texts().front();
            if (w) {
                EXPECT_FALSE(w->Modified);
            } else {
                // What the server made of it is no change to send again.
                NewLog();
                MainForm->WatchTimerTick();
                EXPECT_TRUE(QuilletRequests(Zope()).empty());
            }

            // A colleague's change: Keep mine sends nothing; Overwrite theirs
            // stores.
            Zope().Load(tree(&c, theirs));
            Answers->Answers = {mrKeepMine};
            save(c.again, 3.5);
            ASSERT_EQ(Answers->Messages.size(), 1u);
            EXPECT_EQ(Answers->Messages[0].Text.rfind("The source of " + path + " was changed on the server", 0), 0u)
                << Answers->Messages[0].Text;
            EXPECT_EQ(stored(c), theirs);
            if (w)
                EXPECT_TRUE(w->Modified);
            Answers->Answers = {mrOverwriteTheirs};
            save(last, 4.5);
            EXPECT_EQ(Answers->Messages.size(), 2u);
            EXPECT_EQ(stored(c), last);
            EXPECT_EQ(Zope().Field(path, "title"), c.title);
            if (c.metaType == "File")
                EXPECT_EQ(Zope().Field(path, "content_type"), "text/css");
            if (w) {
                EXPECT_FALSE(w->Modified);
                w->close();
            }
        }
    }
}

// ---------------------------------------------------------------------------
// Objects

TEST_F(HttpTest, ObjectsAreAddedDeletedCopiedAndMovedThroughTheWindows) {
    Start(Served({Folder("a", {Method("m", "<p>m</p>\r\n", "M"), Folder("b", {Method("inner", "i")})}), Folder("c")}),
          {"/a", "/a/b", "/c"});
    struct Add {
        std::string kind, id, title;
        std::optional<std::string> file;   // the bytes of a local file named in the dialog
        std::vector<std::string> requests;
        std::string text;   // what the new object holds (a File's data)
        bool whole;         // text is all of it, not a part
    };
    const std::string pt = "/a/manage_addProduct/PageTemplates/manage_addPageTemplate";
    const std::string ps = "/a/manage_addProduct/PythonScripts/manage_addPythonScript";
    const std::vector<Add> adds = {
        {"Folder", "f", "F & <t>", std::string("not read\n"), {"POST /a/manage_addFolder", "GET /a/QuilletProbe", "PROPFIND /a"},
         "", false},
        // DTML from a file takes its lines as over XML-RPC: LF, a last one
        // added; the edit form stores it with the title, as manage_edit does.
        {"DTML Method", "dm", "x & <y>", std::string("<dtml-var title_or_id>\r\n<p>a &amp; b & c</p>\r\n"),
         {"POST /a/manage_addDTMLMethod", "POST /a/dm/manage_edit", "GET /a/QuilletProbe", "PROPFIND /a"},
         "<dtml-var title_or_id>\n<p>a &amp; b & c</p>\n", true},
        {"DTML Document", "dd", "", std::string("one\r\ntwo"),
         {"POST /a/manage_addDTMLDocument", "POST /a/dd/manage_edit", "GET /a/QuilletProbe", "PROPFIND /a"}, "one\ntwo\n", true},
        {"DTML Document", "empty", "E", std::nullopt, {"POST /a/manage_addDTMLDocument", "GET /a/QuilletProbe", "PROPFIND /a"}, "",
         false},
        {"Page Template", "pt", "New PT", std::nullopt, {"POST " + pt, "GET /a/QuilletProbe", "PROPFIND /a"}, "<!DOCTYPE html>", false},
        {"Page Template", "filedpt", "", std::string("<p>from</p>\r\n<p>a file</p>\r\n"),
         {"POST " + pt, "GET /a/QuilletProbe", "PROPFIND /a"}, "<p>from</p>\r\n<p>a file</p>", true},
        {"Script (Python)", "ps", "New PS", std::nullopt, {"POST " + ps, "GET /a/QuilletProbe", "PROPFIND /a"}, "# Example code:",
         false},
        {"Script (Python)", "filedps", "Filed & <t>", std::string("return 42\n"),
         {"POST " + ps, "PUT /a/filedps", "GET /a/QuilletProbe", "PROPFIND /a"}, "return 42\n", true},
        {"File", "s.css", "S", std::string("a { color: red }\r\n"),
         {"POST /a/manage_addProduct/OFSP/manage_addFile", "PUT /a/s.css", "GET /a/QuilletProbe", "PROPFIND /a"},
         "a { color: red }\r\n", true},
    };
    for (const Add &c : adds) {
        SCOPED_TRACE(c.kind + " " + c.id);
        std::string file;
        if (c.file) {
            file = Dir + "/" + c.id + (c.kind == "File" ? "" : ".txt");
            WriteFileBytes(file, *c.file);
        }
        NewObject->NewObject->setCurrentText(QString::fromStdString(c.kind));
        SelectPath("/a/m");   // not a folder: its own folder takes the new object
        WhenModal([&](QWidget *) {
            NewObject->Id->setText(QString::fromStdString(c.id));
            NewObject->Title->setText(QString::fromStdString(c.title));
            NewObject->Filename->setText(QString::fromStdString(file));
            NewObject->Ok->click();
        });
        NewLog();
        Trigger("Add_object");
        EXPECT_EQ(QuilletRequests(Zope()), c.requests);
        const std::string path = "/a/" + c.id;
        ASSERT_TRUE(Zope().Object(path).has_value());
        EXPECT_EQ(Zope().Field(path, "meta_type"), c.kind);
        EXPECT_EQ(Zope().Field(path, "title"), c.title);
        const std::string held = c.kind == "File"     ? Zope().Data(path).value_or("?")
                                 : c.kind == "Folder" ? std::string()
                                                      : Zope().Source(path).value_or("?");
        if (c.whole)
            EXPECT_EQ(held, c.text);
        else
            EXPECT_NE(held.find(c.text), std::string::npos) << held;
        ASSERT_NE(Node(path), nullptr);
        EXPECT_EQ(Record(path)->MetaType, c.kind);
        EXPECT_EQ(Record(path)->Title, c.title);
        EXPECT_EQ(MainForm->Selected(), Node(path));
        EXPECT_TRUE(Answers->Messages.empty()) << Answers->Texts().front();
    }
    EXPECT_EQ(Zope().Field("/a/s.css", "content_type"), "text/css");
    // The new CSS File is selected, and the view shows it as text: its text
    // is read once the view has turned down the download, which comes in
    // its own time; the later steps' requests are counted after it.
    EXPECT_TRUE(WaitFor([this] {
        const std::vector<std::string> sent = QuilletRequests(Zope());
        return std::find(sent.begin(), sent.end(), "GET /a/s.css/manage_DAVget") != sent.end();
    }));

    // Deleted through its folder's form.
    NewLog();
    SelectPath("/a/dm");
    Answers->Answers = {mrYes};
    Trigger("Del_object");
    EXPECT_EQ(QuilletRequests(Zope()), (std::vector<std::string>{"POST /a/manage_delObjects", "GET /a/QuilletProbe", "PROPFIND /a"}));
    EXPECT_FALSE(Zope().Object("/a/dm").has_value());
    EXPECT_EQ(Node("/a/dm"), nullptr);
    EXPECT_NE(Node("/a/dd"), nullptr);

    // Dragged: the clipboard goes from the cut or copy to the paste as
    // Zope's cookie.
    struct Drag {
        const char *name;
        std::string from, onto;
        int button;
        std::vector<std::string> requests;
        std::vector<std::string> present, absent;   // on the server afterwards
        std::string refused;                        // the start of the warning
    };
    const std::vector<Drag> drags = {
        {"copy to another folder", "/a/m", "/c", mrCopy,
         {"POST /a/manage_copyObjects", "POST /c/manage_pasteObjects", "GET /c/QuilletProbe", "PROPFIND /c"}, {"/a/m", "/c/m"}, {}, ""},
        {"copy onto its own folder", "/a/m", "/a", mrCopy,
         {"POST /a/manage_copyObjects", "POST /a/manage_pasteObjects", "GET /a/QuilletProbe", "PROPFIND /a"},
         {"/a/m", "/a/copy_of_m"}, {}, ""},
        {"move a folder with its content", "/a/b", "/c", mrMove,
         {"POST /a/manage_cutObjects", "POST /c/manage_pasteObjects", "GET /a/QuilletProbe", "PROPFIND /a", "GET /c/QuilletProbe", "PROPFIND /c"},
         {"/c/b/inner"}, {"/a/b"}, ""},
        {"move into a sibling folder", "/c/m", "/c/b", mrMove,
         {"POST /c/manage_cutObjects", "POST /c/b/manage_pasteObjects", "GET /c/QuilletProbe", "PROPFIND /c",
          "GET /c/b/QuilletProbe", "PROPFIND /c/b"},
         {"/c/b/m"}, {"/c/m"}, ""},
        {"a folder into its own child", "/c", "/c/b", mrMove,
         {"POST /manage_cutObjects", "POST /c/b/manage_pasteObjects"}, {"/c", "/c/b/m"}, {},
         "Nothing was pasted into /c/b: the server "},
    };
    for (const Drag &c : drags) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(Node(c.onto), nullptr);
        const QJsonObject before = Zope().Tree();
        NewLog();
        Answers->Messages.clear();
        Drop(c.from, c.onto, c.button);
        EXPECT_EQ(QuilletRequests(Zope()), c.requests);
        for (const auto &p : c.present)
            EXPECT_TRUE(Zope().Object(p).has_value()) << p;
        for (const auto &p : c.absent)
            EXPECT_FALSE(Zope().Object(p).has_value()) << p;
        if (c.refused.empty()) {
            EXPECT_TRUE(Answers->Messages.empty()) << Answers->Texts().front();
            EXPECT_EQ(MainForm->Selected(), Node(c.onto));
        } else {
            ASSERT_EQ(Answers->Messages.size(), 1u);
            EXPECT_EQ(Answers->Messages[0].Text.rfind(c.refused, 0), 0u) << Answers->Messages[0].Text;
            EXPECT_EQ(Answers->Messages[0].Icon, TMsgIcon::Warning);
            EXPECT_EQ(Zope().Tree(), before);
            EXPECT_NE(Node(c.from), nullptr);
            EXPECT_NE(Node(c.onto), nullptr);
        }
        // Every folder shown holds what the server holds.
        for (const std::string folder : {"/a", "/c", "/c/b"})
            if (QTreeWidgetItem *n = Node(folder); n && RecordOf(n)->Listed) {
                std::vector<std::string> shown = Captions(n), held = Zope().ChildIds(folder);
                std::sort(shown.begin(), shown.end());
                std::sort(held.begin(), held.end());
                EXPECT_EQ(shown, held) << folder;
            }
    }
    // A copy holds the original's bytes.
    EXPECT_EQ(Zope().Source("/c/b/m"), "<p>m</p>\r\n");
    EXPECT_EQ(Zope().Field("/c/b/m", "title"), "M");
}

// ---------------------------------------------------------------------------
// Stop

TEST_F(HttpTest, StopEndsTheRequestAndLeavesEachCommandAsItWas) {
    Start(Served({Folder("shop", {Method("m1"), Method("m2")}), Folder("c"), Method("page", "old\n"),
                  FileObject("style.css", "a { }\n", "text/css")}),
          {"/shop", "/c"});
    TTheEditor *w = nullptr;
    // The add dialog, answered with a new id in /shop.
    const auto addNew = [this](const char *kind) {
        return [this, kind] {
            NewObject->NewObject->setCurrentText(QString::fromLatin1(kind));
            SelectPath("/shop");
            WhenModal([](QWidget *) {
                NewObject->Id->setText(QStringLiteral("new"));
                NewObject->Ok->click();
            });
        };
    };
    const auto unchanged = [this] {
        EXPECT_FALSE(Zope().Object("/shop/new").has_value());
        EXPECT_EQ(Captions(Node("/shop")), (std::vector<std::string>{"m1", "m2"}));
    };
    // A stopped connection shows no tree and says so; the question whether
    // the server speaks XML-RPC came first.  The next connection lists.
    const auto cancelled = [this](std::vector<std::string> listed) {
        return [this, listed] {
            EXPECT_EQ(MainForm->TreeView->topLevelItemCount(), 0);
            EXPECT_EQ(Clockless(MainForm->PanelText(4)),
                      "Stopped at hh:mm:ss: not connected to http://127.0.0.1:" + std::to_string(Zope().Port()) + "/.");
            EXPECT_EQ(XmlRpcPosts(Zope()), std::vector<std::string>{"POST /"});
            Zope().ResetLog();
            Connect();
            EXPECT_EQ(Zope().Source("/QuilletProbe"), ProbeText());
            EXPECT_EQ(Captions(Node("/")), listed);
            EXPECT_EQ(MainForm->PanelText(4), kOverHttp);
            Zope().ResetLog();
        };
    };
    struct Case {
        const char *name;
        std::function<void()> prepare;   // before the request that hangs
        std::string hang;                // the path whose request hangs
        std::function<void()> command;
        std::vector<std::string> requests;
        std::function<void()> check;
    };
    const std::vector<Case> cases = {
        {"a listing", nullptr, "/shop/QuilletProbe", [this] { MainForm->RebuildNode(Node("/shop")); },
         {"GET /shop/QuilletProbe"},
         [this] {
             EXPECT_EQ(Captions(Node("/shop")), (std::vector<std::string>{"m1", "m2"}));
             EXPECT_EQ(Clockless(MainForm->PanelText(4)), "Stopped at hh:mm:ss: the listing of /shop did not finish.");
         }},
        // Stopped in the check under the lock: the lock is given back.
        {"a save in TheEditor",
         [&] {
             MainForm->Bench.Settings.EditBy = TEditBy::TheEditor;
             w = OpenInWindow("/page");
             ASSERT_NE(w, nullptr);
             Type(w, "mine\n");
         },
         "/page/manage_DAVget", [&] { w->Save->trigger(); },
         {"LOCK /page", "GET /page/manage_change_history?first_transaction:int=0&last_transaction:int=1", "GET /page/manage_DAVget",
          "UNLOCK /page"},
         [&] {
             EXPECT_TRUE(w->Modified);
             EXPECT_EQ(Zope().Source("/page"), "old\n");
             EXPECT_FALSE(Zope().Object("/page")->contains(QStringLiteral("locked_by")));
             EXPECT_EQ(Clockless(MainForm->PanelText(4)), "Stopped at hh:mm:ss: the source of /page was not stored.");
             // Saved once more, it is stored.
             w->Save->trigger();
             EXPECT_EQ(Zope().Source("/page"), "mine\n");
             EXPECT_FALSE(w->Modified);
         }},
        // Stopped while a File's type is read: it opens nothing, and says
        // nothing the user did not know.
        {"opening a File",
         [this] {
             MainForm->Bench.Settings.EditBy = TEditBy::TheEditor;
             SelectPath("/style.css");
         },
         "/style.css", [] { Trigger("Edit"); }, {"PROPFIND /style.css"},
         [this] {
             for (TTheEditor *open : MainForm->Editors)
                 EXPECT_NE(open->ObjectPath, "/style.css");
             EXPECT_EQ(Clockless(MainForm->PanelText(4)), "Stopped at hh:mm:ss: the source of /style.css was not read.");
             // Asked again, it opens.
             SelectPath("/style.css");
             Trigger("Edit");
             ASSERT_FALSE(MainForm->Editors.empty());
             EXPECT_EQ(MainForm->Editors.back()->ObjectPath, "/style.css");
             EXPECT_EQ(MainForm->Editors.back()->SourceText(), "a { }\n");
             EXPECT_TRUE(Answers->Messages.empty()) << Answers->Texts().front();
         }},
        {"handing a source to an outside editor",
         [this] {
             MainForm->Bench.Settings.EditBy = TEditBy::Exe;
             UseOutsideEditor("true");
             SelectPath("/shop/m1");
         },
         "/shop/m1/manage_DAVget", [] { Trigger("Edit"); }, {"GET /shop/m1/manage_DAVget"},
         [this] {
             EXPECT_EQ(Record("/shop/m1")->EditFile, "");
             EXPECT_EQ(Record("/shop/m1")->LastOpened, 0.0);
             EXPECT_EQ(Clockless(MainForm->PanelText(4)), "Stopped at hh:mm:ss: the source of /shop/m1 was not read.");
         }},
        {"adding a DTML Method", addNew("DTML Method"), "/shop/manage_addDTMLMethod", [] { Trigger("Add_object"); },
         {"POST /shop/manage_addDTMLMethod"}, unchanged},
        {"adding a Page Template", addNew("Page Template"),
         "/shop/manage_addProduct/PageTemplates/manage_addPageTemplate", [] { Trigger("Add_object"); },
         {"POST /shop/manage_addProduct/PageTemplates/manage_addPageTemplate"},
         [&] {
             unchanged();
             EXPECT_EQ(Clockless(MainForm->PanelText(4)), "Stopped at hh:mm:ss: the Page Template /shop/new was not made.");
         }},
        {"a move", nullptr, "/shop/manage_cutObjects", [this] { Drop("/shop/m1", "/c", mrMove); },
         {"POST /shop/manage_cutObjects"},
         [this] {
             EXPECT_EQ(Zope().ChildIds("/shop"), (std::vector<std::string>{"m1", "m2"}));
             EXPECT_EQ(Zope().ChildIds("/c"), std::vector<std::string>{});
             EXPECT_EQ(Captions(Node("/shop")), (std::vector<std::string>{"m1", "m2"}));
             EXPECT_EQ(Captions(Node("/c")), std::vector<std::string>{});
         }},
        // The cut only set the clipboard's cookie: nothing moved.
        {"a move, at the paste", nullptr, "/c/manage_pasteObjects", [this] { Drop("/shop/m1", "/c", mrMove); },
         {"POST /shop/manage_cutObjects", "POST /c/manage_pasteObjects"},
         [this] {
             EXPECT_EQ(Zope().ChildIds("/shop"), (std::vector<std::string>{"m1", "m2"}));
             EXPECT_EQ(Zope().ChildIds("/c"), std::vector<std::string>{});
             EXPECT_EQ(Captions(Node("/shop")), (std::vector<std::string>{"m1", "m2"}));
             // The next drag is the user's own: it moves.
             Drop("/shop/m2", "/c", mrMove);
             EXPECT_EQ(Zope().ChildIds("/c"), std::vector<std::string>{"m2"});
             EXPECT_EQ(Captions(Node("/c")), std::vector<std::string>{"m2"});
             EXPECT_EQ(Captions(Node("/shop")), std::vector<std::string>{"m1"});
         }},
        // Stopped while the probe's source tells whether the login holds.
        {"connecting, at the login's check", nullptr, "/QuilletProbe/manage_DAVget", [] { MainForm->ConnectToServer(); },
         {"POST /", "GET //QuilletProbe", "GET //QuilletProbe/manage_DAVget"},
         cancelled({"c", "page", "QuilletProbe", "shop", "style.css"})},
        // To a server without the probe: stopped while the folder's form
        // makes it.
        {"connecting, at the probe's install", [this] { Zope().Load(Root({Folder("shop")})); },
         "/manage_addDTMLDocument", [] { MainForm->ConnectToServer(); },
         {"POST /", "GET //QuilletProbe", "POST /manage_addDTMLDocument"},
         [&] {
             EXPECT_FALSE(Zope().Object("/QuilletProbe").has_value());
             cancelled({"QuilletProbe", "shop"})();
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.prepare)
            c.prepare();
        NewLog();
        Answers->Messages.clear();
        Zope().Craft(c.hang, "", ZopeDouble::TCraft::Hang);
        StopSoon();
        c.command();
        EXPECT_FALSE(MainForm->MenuItem_Stop->isEnabled());
        EXPECT_EQ(QuilletRequests(Zope()), c.requests);
        EXPECT_TRUE(Answers->Messages.empty()) << Answers->Texts().front();
        c.check();
    }
}
