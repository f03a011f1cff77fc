// Page Templates, Scripts (Python) and text Files end to end: opened,
// changed and saved in TheEditor and in an outside editor, Zope's
// diagnostics and refusals shown, and each kind created.

#include "EditFixture.h"

#include "forms/Quillet_NewObject.h"
#include "forms/Quillet_ObjectInfo.h"
#include "lib/WorkFiles.h"

#include <QComboBox>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTextBlock>
#include <QWebEngineView>

namespace {

const std::string kPtText = "<p tal:content=\"template/title\">x</p>";

}  // namespace

class KindsTest : public EditTest {
protected:
    void Start() {
        Zope().Load(Served({PageTemplate("pt", kPtText, "PT"), PythonScript("ps", "return 1\n", "", "PS"),
                            FileObject("style.css", "a { color: red }\n", "text/css"),
                            FileObject("logo.png", "\x89PNG", "image/png")}));
        Connect();
    }
    // What the server now sends for the object's source.
    std::string Stored(const std::string &path) {
        return path == "/style.css" ? Zope().Data(path).value_or("") : Zope().Source(path).value_or("");
    }
};

TEST_F(KindsTest, EachKindOpensAndSavesInTheEditorWindow) {
    Start();
    MainForm->Bench.Settings.EditBy = TEditBy::TheEditor;
    struct Case {
        std::string path, typed, stored;
    };
    const std::vector<Case> cases = {
        // A Page Template loses its last line break on every store, and the
        // window shows what the server keeps.
        {"/pt", "<p tal:content=\"here/title\">new</p>\n", "<p tal:content=\"here/title\">new</p>"},
        {"/ps", "return 2\n", "return 2\n"},
        {"/style.css", "a { color: blue }\n", "a { color: blue }\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        TTheEditor *w = OpenInWindow(c.path);
        ASSERT_NE(w, nullptr);
        Type(w, c.typed);
        w->Save->trigger();
        EXPECT_FALSE(w->Modified);
        if (c.path == "/ps") {
            EXPECT_NE(Stored(c.path).find("return 2\n"), std::string::npos) << Stored(c.path);
        } else {
            EXPECT_EQ(Stored(c.path), c.stored);
            EXPECT_EQ(w->Memo->toPlainText().toStdString(), c.stored);
        }
        // Saved as the server holds it: saving again sends nothing new and
        // asks nothing.
        w->Save->trigger();
    }
    EXPECT_TRUE(Answers->Messages.empty()) << Answers->Texts().front();
    // A File of another type is no text: it says so and opens nothing.
    SelectPath("/logo.png");
    MainForm->TreeViewDblClick();
    ASSERT_EQ(Answers->Messages.size(), 1u);
    EXPECT_EQ(Answers->Messages[0].Text,
              "/logo.png is a File of the type image/png, not text: Quillet opens no source for it.");
    for (TTheEditor *w : MainForm->Editors)
        EXPECT_NE(w->ObjectPath, "/logo.png");
}

TEST_F(KindsTest, EachKindGoesThroughAnOutsideEditorUnderItsOwnExtension) {
    Start();
    UseOutsideEditor("true");
    struct Case {
        std::string path, extension, saved;
    };
    const std::vector<Case> cases = {
        {"/pt", ".pt", "<p>outside</p>\n"},
        {"/ps", ".py", "return 3\n"},
        {"/style.css", "style.css", "b { margin: 0 }\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        const std::string file = WorkFile(OpenOutside(c.path));
        EXPECT_EQ(file.substr(file.size() - c.extension.size()), c.extension) << file;
        EXPECT_EQ(file.find("style.css.css"), std::string::npos) << file;
        SaveFile(file, c.saved);
        MainForm->WatchTimerTick();
        EXPECT_NE(Stored(c.path).find(c.saved.substr(0, c.saved.size() - 1)), std::string::npos) << Stored(c.path);
        // Zope's normalising of the text is no change to send again.
        Zope().ResetLog();
        MainForm->WatchTimerTick();
        EXPECT_TRUE(QuilletRequests(Zope()).empty());
    }
    EXPECT_TRUE(Answers->Messages.empty());
}

TEST_F(KindsTest, ZopesDiagnosticsAndRefusalsAreShown) {
    Start();
    MainForm->Bench.Settings.EditBy = TEditBy::TheEditor;
    TTheEditor *w = OpenInWindow("/ps");
    ASSERT_NE(w, nullptr);
    Type(w, "return (a\n");
    w->Save->trigger();
    EXPECT_EQ(w->StatusBar1->currentMessage().toStdString(), "ps: Line 1: SyntaxError: '(' was never closed");
    EXPECT_NE(w->Memo->toPlainText().indexOf(QStringLiteral("## Errors:")), -1);
    // Zope's "Line 1" is the body's first line, past the header lines.
    ASSERT_TRUE(w->DiagnosticLineButton->isVisible());
    QTest::mouseClick(w->DiagnosticLineButton, Qt::LeftButton);
    EXPECT_EQ(w->Memo->textCursor().block().text(), QStringLiteral("return (a"));
    EXPECT_GT(w->Memo->textCursor().blockNumber(), 0);
    // Mended: Zope drops its own diagnostics, and so does the status bar.
    Type(w, "return (a)\n");
    w->Save->trigger();
    EXPECT_EQ(w->Memo->toPlainText().indexOf(QStringLiteral("## Errors:")), -1);
    EXPECT_EQ(Stored("/ps"), "return (a)\n");
    EXPECT_EQ(w->StatusBar1->currentMessage().toStdString(), "");
    EXPECT_FALSE(w->DiagnosticLineButton->isVisible());

    // An outside editor's broken script: the main window's last panel.
    MainForm->Bench.Settings.EditBy = TEditBy::Exe;
    UseOutsideEditor("true");
    Answers->Answers = {mrYes};
    const std::string file = WorkFile(OpenOutside("/ps"));
    SaveFile(file, "return (b\n");
    MainForm->WatchTimerTick();
    EXPECT_EQ(MainForm->PanelText(4), "ps: Line 1: SyntaxError: '(' was never closed");

    // Locked by a colleague's external editor while the window is open:
    // refused, named, kept.
    MainForm->Bench.Settings.EditBy = TEditBy::TheEditor;
    TTheEditor *pt = OpenInWindow("/pt");
    ASSERT_NE(pt, nullptr);
    Zope().LockAs("/pt");
    Answers->Messages.clear();
    Type(pt, "<p>mine</p>");
    pt->Save->trigger();
    EXPECT_TRUE(pt->Modified);
    ASSERT_EQ(Answers->Messages.size(), 1u);
    EXPECT_NE(Answers->Messages[0].Text.find("locked"), std::string::npos) << Answers->Messages[0].Text;
    EXPECT_EQ(Stored("/pt"), kPtText);
}

TEST_F(KindsTest, EachKindIsCreatedWithAndWithoutALocalFile) {
    Start();
    const std::string local = Dir + "/local.css";
    WriteFileBytes(local, "p { padding: 1px }\n");
    struct Case {
        std::string kind, id, title, file;
        std::string check;   // what the new object's source holds
    };
    const std::vector<Case> cases = {
        {"Page Template", "newpt", "New PT", "", "<!DOCTYPE html>"},
        {"Page Template", "filedpt", "", local, "p { padding: 1px }"},
        {"Script (Python)", "newps", "New PS", "", "# Example code:"},
        {"Script (Python)", "filedps", "Filed", local, "p { padding: 1px }"},
        {"File", "newfile.txt", "", "", ""},
        {"File", "filed.css", "", local, "p { padding: 1px }\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        NewObject->NewObject->setCurrentText(QString::fromStdString(c.kind));
        SelectPath("/");
        WhenModal([&](QWidget *) {
            NewObject->Id->setText(QString::fromStdString(c.id));
            NewObject->Title->setText(QString::fromStdString(c.title));
            NewObject->Filename->setText(QString::fromStdString(c.file));
            NewObject->Ok->click();
        });
        Trigger("Add_object");
        ASSERT_NE(Node("/" + c.id), nullptr);
        EXPECT_EQ(Record("/" + c.id)->MetaType, c.kind);
        const std::string stored = c.kind == "File" ? Zope().Data("/" + c.id).value_or("?")
                                                    : Zope().Source("/" + c.id).value_or("?");
        if (c.check.empty())
            EXPECT_EQ(stored, "");
        else
            EXPECT_NE(stored.find(c.check), std::string::npos) << stored;
    }
    EXPECT_EQ(Zope().Field("/filed.css", "content_type"), "text/css");
    EXPECT_EQ(Zope().Field("/newps", "title"), "New PS");
    EXPECT_EQ(Zope().Field("/filedps", "title"), "Filed");
    EXPECT_TRUE(Answers->Messages.empty()) << Answers->Texts().front();
}

// An hour of site work as a user does it: each kind added through the add
// dialog's "Add and edit", its text typed and saved in TheEditor, each
// object clicked in the tree; then the server holds each as the kind chosen
// with the text saved, and no click ran the Script (it would retitle its
// folder).
TEST_F(KindsTest, AnHourOfSiteWorkAddsEditsSavesAndViewsEachKind) {
    Zope().Load(Served({Folder("site", {}, "before")}));
    Connect();
    ExpandFolder("/site");
    MainForm->Bench.Settings.EditBy = TEditBy::TheEditor;
    const std::string notes = Dir + "/notes.txt";
    WriteFileBytes(notes, "first notes\n");
    struct Case {
        std::string kind, id, file, typed;
        bool exact;   // the server keeps the text as typed (else: holds it)
    };
    const std::vector<Case> cases = {
        {"DTML Method", "page", "", "<p><dtml-var title_or_id></p>\n", true},
        {"Page Template", "view", "", "<p tal:content=\"template/id\">id</p>\n", false},
        {"Script (Python)", "retitle", "", "container.manage_changeProperties(title='the script ran')\nreturn 'ran'\n",
         false},
        {"File", "notes.txt", notes, "edited notes\n", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        NewObject->NewObject->setCurrentText(QString::fromStdString(c.kind));
        SelectPath("/site");
        WhenModal([&](QWidget *) {
            NewObject->Id->setText(QString::fromStdString(c.id));
            NewObject->Filename->setText(QString::fromStdString(c.file));
            NewObject->AddAndEdit->click();
        });
        Trigger("Add_object");
        TTheEditor *w = nullptr;
        for (TTheEditor *open : MainForm->Editors)
            if (open->ObjectPath == "/site/" + c.id)
                w = open;
        ASSERT_NE(w, nullptr);
        Type(w, c.typed);
        w->Save->trigger();
        EXPECT_FALSE(w->Modified);
    }
    EXPECT_TRUE(Answers->Messages.empty()) << Answers->Texts().front();

    MainForm->WatchTimer->start();  // shown without the first activation's settings window
    MainForm->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(MainForm));
    bool loaded = false;
    QObject::connect(MainForm->Browser, &QWebEngineView::loadFinished, [&](bool) { loaded = true; });
    Zope().ResetLog();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        const std::string path = "/site/" + c.id;
        loaded = false;
        QTest::mouseClick(MainForm->TreeView->viewport(), Qt::LeftButton, {},
                          MainForm->TreeView->visualItemRect(Node(path)).center());
        EXPECT_EQ(MainForm->Selected(), Node(path));
        EXPECT_TRUE(WaitFor([&] { return loaded; }, 30000));
    }
    MainForm->hide();

    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        const std::string path = "/site/" + c.id;
        EXPECT_EQ(Zope().Field(path, "meta_type"), c.kind);
        const std::string stored = c.kind == "File" ? Zope().Data(path).value_or("?") : Zope().Source(path).value_or("?");
        if (c.exact)
            EXPECT_EQ(stored, c.typed);
        else
            EXPECT_NE(stored.find(c.typed.substr(0, c.typed.find('\n'))), std::string::npos) << stored;
    }
    EXPECT_EQ(Zope().Field("/site/notes.txt", "content_type").rfind("text/plain", 0), 0u);
    EXPECT_EQ(Zope().Field("/site", "title"), "before");
    for (const auto &v : Zope().Requests()) {
        const std::string path = v.toObject()[QStringLiteral("path")].toString().toStdString();
        EXPECT_NE(path, "/site/retitle") << "the script ran";
    }
    EXPECT_TRUE(Answers->Messages.empty()) << Answers->Texts().front();
}
