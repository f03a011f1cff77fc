// Creating, deleting, copying and moving objects through the main window,
// with its own dialogs, against the Zope test double.  The cases named
// ...XmlRpcOnly check the XML-RPC calls as sent (their names and
// parameters); over plain HTTP the same operations are form posts, which
// tests/session/HttpCoreTest.cpp and e2e/HttpTest.cpp check.

#include "Session.h"

#include "forms/Prompts.h"
#include "forms/Quillet_MoveCopyDialog.h"
#include "forms/Quillet_NewObject.h"
#include "forms/Quillet_Settings.h"
#include "forms/Quillet_TheEditor.h"
#include "lib/WorkFiles.h"

#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QWebEngineView>

#include <algorithm>
#include <functional>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

namespace {




// The parameters of one logged call, in the order sent. QJsonValue::toString gives an empty string
// for a value that is not a string, and a request without "params" gives an empty list, so an odd
// entry shows up as a failed comparison and not as a crash.
std::vector<std::string> Params(const QJsonObject &r) {
    std::vector<std::string> out;
    for (const auto &p : r[QStringLiteral("params")].toArray())
        out.push_back(p.toString().toStdString());
    return out;
}

// A missing key and a value that is not a string both come back as "", so a comparison with an
// empty title cannot tell an absent field from an empty one.
std::string Text(const QJsonObject &o, const char *key) {
    return o[QString::fromUtf8(key)].toString().toStdString();
}

// Takes its list by value, so the caller's stays in its order. ExpectAgrees sorts both sides with
// it, since the tree and the server need not name the children in the same order.
std::vector<std::string> Sorted(std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
}

// Answers a dialog each time it is shown, from the dialog's own loop, and
// counts the showings.  Without an answer it cancels, so a dialog that
// should not have opened cannot hang the test.
class TDialogAnswer : public QObject {
public:
    // The filter is in place from here until the destructor, so the answerer has to be made before
    // the command that opens the dialog, and it must still exist when that command returns: the
    // queued answer runs on this object's members.
    TDialogAnswer(QDialog *dialog, std::function<void(QDialog *)> answer = {})
        : Dialog(dialog), Answer(std::move(answer)) {
        Dialog->installEventFilter(this);
    }
    ~TDialogAnswer() override { Dialog->removeEventFilter(this); }
    int Shown = 0;
    std::string Caption;  // the caption it was shown with, last time

protected:
    // A spontaneous Show comes from the window system, as when a window is restored, and is no new
    // opening, so it does not count. The caption is read at the Show itself, before the answer can
    // change the kind and with it the title. Returning false lets the dialog handle its event as
    // usual.
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() == QEvent::Show && !event->spontaneous()) {
            ++Shown;
            Caption = Dialog->windowTitle().toStdString();
            // The Show arrives while the dialog is still being opened, before its loop runs. A
            // timer of zero puts the answer into that loop, where a click can end it. The dialog
            // may have been closed by then, hence the look at isVisible first.
            QTimer::singleShot(0, Dialog, [this] {
                if (!Dialog->isVisible())
                    return;
                if (Answer)
                    Answer(Dialog);
                else
                    Dialog->reject();
            });
        }
        return false;
    }

private:
    // Not owned. The destructor calls it once more to take the filter off, so the dialog has to
    // outlive its answerer.
    QDialog *Dialog;
    std::function<void(QDialog *)> Answer;
};

// What the user does in the new-object dialog.
struct TNewAnswer {
    std::string Id, Title, File;
    std::string ChooseKind;  // put into the kind box while the dialog is open
    bool Browse = false;     // the file is picked with Browse (the prompts answer)
};

// Runs inside the open dialog, and Ok comes last because it ends it. With Browse the path comes
// from Answers->FileAnswers, which the caller must have filled beforehand, and File is ignored.
// Without Browse, Filename is set even to an empty text, which clears what an earlier use left
// there. An empty ChooseKind leaves the kind box as it is.
void FillAndOk(const TNewAnswer &a) {
    NewObject->Id->setText(QString::fromStdString(a.Id));
    NewObject->Title->setText(QString::fromStdString(a.Title));
    if (a.Browse)
        NewObject->Button1->click();
    else
        NewObject->Filename->setText(QString::fromStdString(a.File));
    if (!a.ChooseKind.empty())
        NewObject->NewObject->setCurrentText(QString::fromStdString(a.ChooseKind));
    NewObject->Ok->click();
}

// The caption says "Method" and "Document" for the DTML kinds, without the "DTML" that the kind
// box and the meta type carry. Page Template, Script (Python) and Folder appear in it under their
// full names.
const std::string kMethodCaption = "Give ID and optional TITLE for new Method";
const std::string kFolderCaption = "Give ID and optional TITLE for new Folder";
const std::string kDocumentCaption = "Give ID and optional TITLE for new Document";

}  // namespace

// The usual course of a case is Start, then AddWith, DropWith or a menu command, then a comparison
// of three things: the requests the double logged, the objects it now holds, and the nodes and
// records of the tree. The dialogs run and close within the command, so the checks can follow it
// directly.
class ObjectsTest : public SessionTest {
protected:
    // Connects to the double holding tree and lists the folders named.
    void Start(const QJsonObject &tree, const std::vector<std::string> &listed = {}) {
        // The tree has to be loaded before connecting, as the connection lists what the double
        // holds. The folders in listed are opened in the order given, so a parent comes before its
        // child: "/a", then "/a/sub". A failed ASSERT leaves this helper but not the test that
        // called it.
        Zope().Load(tree);
        Connect();
        for (const auto &path : listed) {
            ASSERT_NE(SelectPath(path), nullptr) << path;
            MainForm->TreeViewDblClick();
        }
        // Connecting and listing make requests of their own. Clearing the log and the messages
        // last lets a test compare the whole log with the requests of its own command.
        Zope().ResetLog();
        Answers->Messages.clear();
    }

    // Copied out of the answerer, which is gone when AddWith returns. A count of 0 with an empty
    // caption means that the dialog did not open.
    struct TShowing {
        int Shown = 0;
        std::string Caption;
    };
    // Runs "Add object" on the node of path with the dialog answered.
    TShowing AddWith(const std::string &path, const TNewAnswer &a) {
        // The selection decides where the object is made, so it comes before the command. The
        // answerer lives for this one call, and its filter is off the dialog again before the next
        // call installs another.
        SelectPath(path);
        TDialogAnswer dialog(NewObject, [a](QDialog *) { FillAndOk(a); });
        Trigger("Add_object");
        return {dialog.Shown, dialog.Caption};
    }

    // Drags the node of from onto the row of onto (below the last row when
    // onto is empty) and answers the copy-or-move dialog with its button.
    int DropWith(const std::string &from, const std::string &onto, std::function<void(TMoveCopyDialog *)> answer) {
        // An empty from leaves the selection alone, so a test that wants none has to clear it
        // itself. The drop point is worked out after the selecting, because the row's rectangle is
        // in the coordinates of the viewport and moves when the tree scrolls or opens a folder.
        if (!from.empty())
            SelectPath(from);
        const QPoint at = onto.empty() ? BelowLastRow() : MainForm->TreeView->visualItemRect(Node(onto)).center();
        // For "/a/m" dropped on "/c" the dialog has to read "/a/m onto /c". With either end empty
        // there is no such text, and the label is not compared.
        const std::string named = from.empty() || onto.empty() ? std::string() : from + " onto " + onto;
        TDialogAnswer dialog(MoveCopyDialog, [answer, named](QDialog *d) {
            EXPECT_EQ(d->windowTitle(), QStringLiteral("Drag and drop"));
            // It names the object dropped and where.
            if (!named.empty())
                EXPECT_EQ(MoveCopyDialog->Objects->text().toStdString(), named);
            // The cast holds because this answerer watches MoveCopyDialog and no other dialog.
            answer(static_cast<TMoveCopyDialog *>(d));
        });
        MainForm->TreeViewDragDrop(at);
        return dialog.Shown;
    }

    // Goes through every item, since the lowest row may lie at any depth. Items under a closed
    // folder have no valid rectangle and are passed over. With the lowest row ending at y = 59 the
    // point is (10, 99); in an empty tree it is (10, 40).
    QPoint BelowLastRow() const {
        int bottom = 0;
        for (QTreeWidgetItemIterator it(MainForm->TreeView); *it; ++it) {
            const QRect r = MainForm->TreeView->visualItemRect(*it);
            if (r.isValid())
                bottom = std::max(bottom, r.bottom());
        }
        return {10, bottom + 40};
    }

    // Quillet's tree shows the folder's children as the server holds them.
    void ExpectAgrees(const std::string &path, const std::string &what) {
        // Compares captions with ids, so it holds as long as a node's caption is the object's id.
        // The ASSERT guards the use of the node in the next line; when it fails, this check ends
        // and the calling test goes on.
        ASSERT_NE(Node(path), nullptr) << what << ": " << path;
        EXPECT_EQ(Sorted(Captions(Node(path))), Sorted(Zope().ChildIds(path))) << what << ": " << path;
    }
};

// ---------------------------------------------------------------------------
// Creating

TEST_F(ObjectsTest, EachKindIsCreatedWithItsFileAndTheFolderListedAnew_XmlRpcOnly) {
    struct Case {
        const char *name;
        std::string kind;  // the box's text, as the previous use left it
        std::string id, title;
        bool browse;
        // No value means that no file is named. An empty string means a file of no bytes, which is
        // not the same: m1 sends no manage_edit, while m4 sends one for its empty file.
        std::optional<std::string> file;  // bytes of a file named in the dialog
        std::string caption, metaType;
        // No value skips the comparison, as for m1, whose source is whatever the server gives a
        // new method, and for the folder, which has none.
        std::optional<std::string> source;  // as the server stores it
        std::string wire;                   // the source in manage_edit's raw body
        std::vector<std::string> requests;
    };
    // The stored source shows what becomes of line ends. In d2, "a\nb\n\nc\rd\n" is read as the
    // lines a, b, an empty one, c and d, the lone CR counting as a break, and is stored with line
    // feeds. In d1, "one\r\ntwo" gains the final break it lacked. The text of m3 needs its length
    // of 9, because a plain literal would end at the zero byte and the bytes after it would not
    // reach the file.
    const std::vector<Case> cases = {
        {"method without a file", "DTML Method", "m1", "plain", false, std::nullopt, kMethodCaption, "DTML Method",
         std::nullopt, "",
         {"POST /a manage_addDTMLMethod", "GET /a/QuilletProbe", "PROPFIND /a"}},
        {"method from a file with markup", "DTML Method", "m2", "x & <y>", false,
         std::string("<dtml-var title_or_id>\r\n<p>a &amp; b & c</p>\r\n"), kMethodCaption, "DTML Method",
         "<dtml-var title_or_id>\n<p>a &amp; b & c</p>\n",
         "&lt;dtml-var title_or_id&gt;\r\n&lt;p&gt;a &amp;amp; b &amp; c&lt;/p&gt;\r\n",
         {"POST /a manage_addDTMLMethod", "POST /a/m2 manage_edit", "GET /a/QuilletProbe", "PROPFIND /a"}},
        {"document without a final line break", "DTML Document", "d1", "", false, std::string("one\r\ntwo"),
         kDocumentCaption, "DTML Document", "one\ntwo\n", "one\r\ntwo\r\n",
         {"POST /a manage_addDTMLDocument", "POST /a/d1 manage_edit", "GET /a/QuilletProbe", "PROPFIND /a"}},
        {"document from a file picked with Browse", "DTML Document", "d0", "", true, std::string("<b>x</b>\r\n"),
         kDocumentCaption, "DTML Document", "<b>x</b>\n", "&lt;b&gt;x&lt;/b&gt;\r\n",
         {"POST /a manage_addDTMLDocument", "POST /a/d0 manage_edit", "GET /a/QuilletProbe", "PROPFIND /a"}},
        {"document with bare line feeds and a lone CR", "DTML Document", "d2", "T", false, std::string("a\nb\n\nc\rd\n"),
         kDocumentCaption, "DTML Document", "a\nb\n\nc\nd\n", "a\r\nb\r\n\r\nc\r\nd\r\n",
         {"POST /a manage_addDTMLDocument", "POST /a/d2 manage_edit", "GET /a/QuilletProbe", "PROPFIND /a"}},
        {"a zero byte ends the text", "DTML Method", "m3", "", false, std::string("ab\ncd\0ef\n", 9), kMethodCaption,
         "DTML Method", "ab\ncd\n", "ab\r\ncd\r\n",
         {"POST /a manage_addDTMLMethod", "POST /a/m3 manage_edit", "GET /a/QuilletProbe", "PROPFIND /a"}},
        {"an empty file", "DTML Method", "m4", "", false, std::string(), kMethodCaption, "DTML Method", "", "",
         {"POST /a manage_addDTMLMethod", "POST /a/m4 manage_edit", "GET /a/QuilletProbe", "PROPFIND /a"}},
        {"folder ignores the file", "Folder", "f1", "Sub & <folder>", false, std::string("not read\n"), kFolderCaption,
         "Folder", std::nullopt, "", {"POST /a manage_addFolder", "GET /a/QuilletProbe", "PROPFIND /a"}},
    };
    Start(Root({Folder("a", {Folder("old")})}), {"/a"});
    // The cases share one server and one folder, which grows by an object each time, so their ids
    // must differ. ExpectAgrees therefore also checks that the objects of the earlier cases are
    // still shown.
    for (const Case &c : cases) {
        std::string file;
        if (c.file) {
            file = Temp.path().toStdString() + "/" + c.id + ".txt";
            WriteFileBytes(file, *c.file);
        }
        // The prompt takes its answer from this queue when Browse is clicked, so the path has to
        // be there before the dialog opens. The File given to AddWith stays empty in that case,
        // and the path can come from Browse alone.
        if (c.browse)
            Answers->FileAnswers.push_back(file);
        Zope().ResetLog();
        // Set before the command, while the dialog is closed, as if left by an earlier use. The
        // caption recorded at the Show must already fit this kind.
        NewObject->NewObject->setCurrentText(QString::fromStdString(c.kind));
        const TShowing dialog = AddWith("/a", {c.id, c.title, c.browse ? "" : file, "", c.browse});
        EXPECT_EQ(dialog.Shown, 1) << c.name;
        EXPECT_EQ(dialog.Caption, c.caption) << c.name;

        const std::vector<QJsonObject> sent = OwnRequests(Zope());
        std::vector<std::string> lines;
        for (const auto &r : sent)
            lines.push_back(RequestLine(r));
        EXPECT_EQ(lines, c.requests) << c.name;
        ASSERT_FALSE(sent.empty()) << c.name;
        // The first request makes the object and carries just id and title; the text of a file
        // goes in a later manage_edit. The ASSERT above keeps sent[0] from being read out of an
        // empty list.
        EXPECT_EQ(Params(sent[0]), (std::vector<std::string>{c.id, c.title})) << c.name;
        if (sent.size() == 3 && !c.wire.empty())
            EXPECT_NE(Text(sent[1], "body").find("<string>" + c.wire + "</string>"), std::string::npos)
                << c.name << ": " << Text(sent[1], "body");

        const auto made = Zope().Object("/a/" + c.id);
        ASSERT_TRUE(made.has_value()) << c.name;
        EXPECT_EQ(Text(*made, "meta_type"), c.metaType) << c.name;
        EXPECT_EQ(Text(*made, "title"), c.title) << c.name;
        if (c.source)
            EXPECT_EQ(Zope().Source("/a/" + c.id), c.source) << c.name;

        ASSERT_NE(Node("/a/" + c.id), nullptr) << c.name;
        EXPECT_EQ(Record("/a/" + c.id)->MetaType, c.metaType) << c.name;
        EXPECT_EQ(Record("/a/" + c.id)->Title, c.title) << c.name;
        // The new object is the one selected, in its folder open.
        EXPECT_EQ(MainForm->Selected(), Node("/a/" + c.id)) << c.name;
        EXPECT_TRUE(Node("/a")->isExpanded()) << c.name;
        ExpectAgrees("/a", c.name);
        EXPECT_TRUE(Answers->Messages.empty()) << c.name;
    }
}

TEST_F(ObjectsTest, TheKindChosenInTheDialogIsTheKindMadeAndTheCaptionNamesIt) {
    // Nothing has used the dialog yet in this test, so the next line checks the kind that the box
    // starts with.
    Start(Root({}));
    EXPECT_EQ(NewObject->NewObject->currentText(), QStringLiteral("DTML Method"));
    struct Case {
        std::string id, choose, metaType, caption;
    };
    // Each kind chosen while the dialog is open, after another was used.
    const std::vector<Case> cases = {
        {"first", "Page Template", "Page Template", "Give ID and optional TITLE for new Page Template"},
        {"second", "Script (Python)", "Script (Python)", "Give ID and optional TITLE for new Script (Python)"},
        {"third", "Folder", "Folder", kFolderCaption},
        {"fourth", "DTML Document", "DTML Document", "Give ID and optional TITLE for new Document"},
        {"fifth", "DTML Method", "DTML Method", kMethodCaption},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        std::string captionAtOk;
        // Needed in each round, because a new object is selected once it is made. After the third
        // case that is a folder, and the fourth object would otherwise go into "/third" and not
        // into the root.
        SelectPath("/");
        // The answerer's own Caption dates from the Show, when the box still held the previous
        // kind. The title is therefore read here, after the choice and before Ok. FillAndOk gets
        // an empty ChooseKind, so it leaves the choice alone.
        TDialogAnswer dialog(NewObject, [&](QDialog *d) {
            NewObject->NewObject->setCurrentText(QString::fromStdString(c.choose));
            captionAtOk = d->windowTitle().toStdString();
            FillAndOk({c.id, "", "", ""});
        });
        Trigger("Add_object");
        EXPECT_EQ(dialog.Shown, 1);
        EXPECT_EQ(captionAtOk, c.caption);
        ASSERT_TRUE(Zope().Object("/" + c.id).has_value());
        EXPECT_EQ(Text(*Zope().Object("/" + c.id), "meta_type"), c.metaType);
    }

    // A kind Quillet does not make ("folder" in lower case) opens nothing.
    NewObject->NewObject->setCurrentText(QStringLiteral("folder"));
    Zope().ResetLog();
    const TShowing none = AddWith("/", {"none", "", "", ""});
    EXPECT_EQ(none.Shown, 0);
    EXPECT_TRUE(QuilletRequests(Zope()).empty());
    EXPECT_TRUE(Answers->Messages.empty());
}

TEST_F(ObjectsTest, TheAddDialogAnswersItsKeys_proposesAFilesId_andTheTreeKeepsItsOpenFolders) {
    Start(Root({Folder("a", {Method("m")}), Folder("b")}), {"/a"});
    ASSERT_TRUE(Node("/a")->isExpanded());
    // With this setting the source opens in a window of the program itself, which the test can
    // find in MainForm->Editors.
    MainForm->Bench.Settings.EditBy = TEditBy::TheEditor;
    const std::string css = MainForm->WorkDir + "/../style.css";
    WriteFileReplacing(css, "p { color: red }\n");
    struct Case {
        const char *Name;
        std::function<void()> Answer;   // the user at the dialog, by keys and mouse
        std::string Made;               // the path made; empty: nothing
        bool Opened;                    // an editor window for it
    };
    const std::vector<Case> cases = {
        {"Esc cancels",
         [] {
             QTest::keyClicks(NewObject->Id, QStringLiteral("never"));
             QTest::keyClick(NewObject->Id, Qt::Key_Escape);
         },
         "", false},
        {"Return answers Ok, the id proposed from the file picked",
         [this, css] {
             NewObject->NewObject->setCurrentText(QStringLiteral("File"));
             // Queued before the click on Browse, which asks for the file at once. The id field is
             // still empty then, and the last part of the path is proposed for it: ".../style.css"
             // gives "style.css".
             Answers->FileAnswers = {css};
             QTest::mouseClick(NewObject->Button1, Qt::LeftButton);
             EXPECT_EQ(NewObject->Id->text(), QStringLiteral("style.css"));
             // Into the title, where Return answers Ok (on a button it
             // presses that button).
             NewObject->Title->setFocus();
             QTest::keyClick(NewObject->Title, Qt::Key_Return);
         },
         "/style.css", false},
        {"Add and edit opens the new source",
         [] {
             NewObject->NewObject->setCurrentText(QStringLiteral("DTML Method"));
             QTest::keyClicks(NewObject->Id, QStringLiteral("page"));
             QTest::mouseClick(NewObject->AddAndEdit, Qt::LeftButton);
         },
         "/page", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        Zope().ResetLog();
        SelectPath("/");
        TDialogAnswer dialog(NewObject, [&c](QDialog *) { c.Answer(); });
        // Insert on the tree opens the same dialog as the menu's command. The key click returns
        // when the dialog has been answered, so what follows sees the finished state.
        QTest::keyClick(MainForm->TreeView, Qt::Key_Insert);
        ASSERT_EQ(dialog.Shown, 1);
        EXPECT_FALSE(NewObject->isVisible());
        if (c.Made.empty()) {
            EXPECT_TRUE(QuilletRequests(Zope()).empty());
            continue;
        }
        EXPECT_TRUE(Zope().Object(c.Made).has_value());
        // The open folder stays open and listed; the new object is selected.
        ASSERT_NE(Node("/a"), nullptr);
        EXPECT_TRUE(Node("/a")->isExpanded());
        EXPECT_EQ(Captions(Node("/a")), std::vector<std::string>{"m"});
        EXPECT_EQ(MainForm->Selected(), Node(c.Made));
        // Counts every editor open in the program, and nothing here closes one. The case that
        // opens an editor has to stay the last, or the 0 expected of a later one would fail.
        EXPECT_EQ(MainForm->Editors.size(), c.Opened ? 1u : 0u);
        if (c.Opened)
            EXPECT_EQ(MainForm->Editors.front()->ObjectPath, c.Made);
    }
    EXPECT_EQ(Zope().Field("/style.css", "content_type"), "text/css");
    // Each button has its key.
    for (QPushButton *button : {NewObject->Ok, NewObject->Cancel, NewObject->AddAndEdit})
        EXPECT_TRUE(button->text().contains(QLatin1Char('&'))) << button->objectName().toStdString();
}

TEST_F(ObjectsTest, AnIdIsRequiredButBlanksAreSentAsTyped_XmlRpcOnly) {
    Start(Root({Folder("a")}), {"/a"});
    SelectPath("/a");
    bool stayedOpen = false;
    // One showing takes both tries. The first Ok has no id, so the message comes and the dialog
    // stays; the second has three blanks, which count as an id and are sent untrimmed. That Shown
    // is still 1 proves that the dialog did not close and open again in between.
    TDialogAnswer dialog(NewObject, [&](QDialog *d) {
        NewObject->Ok->click();  // no id yet
        stayedOpen = d->isVisible();
        FillAndOk({"   ", "t", "", ""});
    });
    Trigger("Add_object");
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(dialog.Shown, 1);
    EXPECT_EQ(Answers->Texts(), std::vector<std::string>{"Must have id !"});
    const std::vector<QJsonObject> sent = OwnRequests(Zope());
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(RequestLine(sent[0]), "POST /a manage_addDTMLMethod");
    EXPECT_EQ(Params(sent[0]), (std::vector<std::string>{"   ", "t"}));

    // Markup in an id still makes a request the server can read; the
    // server itself refuses such an id.
    Zope().ResetLog();
    // The parameter logged must equal "a&<b>" character for character, so the markup has to be
    // escaped on the way out and read back as the same text. An id sent unescaped would break the
    // XML of the call.
    AddWith("/a", {"a&<b>", "", "", ""});
    const std::vector<QJsonObject> marked = OwnRequests(Zope());
    ASSERT_FALSE(marked.empty());
    EXPECT_EQ(Params(marked[0]), (std::vector<std::string>{"a&<b>", ""}));
    EXPECT_NE(marked[0][QStringLiteral("status")].toInt(), 500);
}

TEST_F(ObjectsTest, CancelAndTheCloseBoxCreateNothingButTheFolderStaysSelected) {
    struct Case {
        const char *name;
        std::function<void(QDialog *)> dismiss;
    };
    const std::vector<Case> cases = {
        {"Cancel", [](QDialog *) { NewObject->Cancel->click(); }},
        {"close box", [](QDialog *d) { d->close(); }},
    };
    Start(Root({Folder("a", {Method("m")})}), {"/a"});
    const std::vector<std::string> before = Captions(Node("/a"));
    for (const Case &c : cases) {
        // Kept for its address, which is compared after the command: the same item means that the
        // tree did not rebuild the folder's node.
        QTreeWidgetItem *a = Node("/a");
        // The method is selected, yet after the dismissal its folder is. The command thus moves
        // the selection to the folder that would take the object, and cancelling does not move it
        // back. The log needs no clearing between the cases, since each has to leave it empty.
        SelectPath("/a/m");
        TDialogAnswer dialog(NewObject, [&](QDialog *d) {
            NewObject->Id->setText(QStringLiteral("never"));
            c.dismiss(d);
        });
        Trigger("Add_object");
        EXPECT_EQ(dialog.Shown, 1) << c.name;
        EXPECT_TRUE(NewObject->Cancelled) << c.name;
        EXPECT_FALSE(NewObject->isVisible()) << c.name;
        EXPECT_TRUE(QuilletRequests(Zope()).empty()) << c.name;
        EXPECT_FALSE(Zope().Object("/a/never").has_value()) << c.name;
        EXPECT_EQ(MainForm->Selected(), a) << c.name;
        EXPECT_EQ(Node("/a"), a) << c.name << ": not listed anew";
        EXPECT_EQ(Captions(Node("/a")), before) << c.name;
    }
}

TEST_F(ObjectsTest, ANodeThatIsNoFolderGivesWayToItsParent_DoubleOnly) {
    struct Case {
        std::string selected, target;
    };
    // The choice goes by the meta type. "User Folder" and the lower-case "folder" are not
    // "Folder", so with either selected the new object goes into "/a", just as with the method.
    // The root takes objects itself.
    const std::vector<Case> cases = {
        {"/a", "/a"},
        {"/a/m", "/a"},
        {"/a/acl_users", "/a"},
        {"/a/lower", "/a"},
        {"/", "/"},
    };
    Start(Root({Folder("a", {Method("m"), Other("acl_users", "User Folder", 0), Other("lower", "folder", 0)})}),
          {"/a"});
    int n = 0;
    for (const Case &c : cases) {
        // Four of the cases make their object in "/a", so a running number keeps the ids apart:
        // new0, new1 and so on.
        const std::string id = "new" + std::to_string(n++);
        // The probe's address is the folder's path, a slash and the name. The root's path is
        // itself a slash, so its address starts with two.
        const std::string probe = c.target == "/" ? "//QuilletProbe" : c.target + "/QuilletProbe";
        Zope().ResetLog();
        AddWith(c.selected, {id, "", "", ""});
        EXPECT_EQ(QuilletRequests(Zope()),
                  (std::vector<std::string>{"POST " + c.target + " manage_addDTMLMethod", "GET " + probe,
                                            "PROPFIND " + c.target}))
            << c.selected;
        const std::string path = c.target == "/" ? "/" + id : c.target + "/" + id;
        EXPECT_TRUE(Zope().Object(path).has_value()) << c.selected;
        EXPECT_NE(Node(path), nullptr) << c.selected;
        EXPECT_EQ(MainForm->Selected(), Node(path)) << c.selected;
        EXPECT_TRUE(Node(c.target)->isExpanded()) << c.selected;
    }
}

TEST_F(ObjectsTest, AMissingFileIsReportedAndTheObjectStaysEmpty_XmlRpcOnly) {
    // The object is made first and its file read afterwards, so a missing file does not prevent
    // the object. The command then goes on to list the folder, and the new object appears in the
    // tree. A file that exists but cannot be read ends the command earlier, as the next test
    // shows.
    Start(Root({Folder("a")}), {"/a"});
    const std::string missing = Temp.path().toStdString() + "/no such file.txt";
    AddWith("/a", {"m", "T", missing, ""});
    EXPECT_EQ(Answers->Texts(), std::vector<std::string>{"File not found: '" + missing + "'"});
    ASSERT_EQ(Answers->Messages.size(), 1u);
    EXPECT_EQ(Answers->Messages[0].Icon, TMsgIcon::None);
    // No manage_edit: the object keeps the source the server gave it.
    EXPECT_EQ(QuilletRequests(Zope()), (std::vector<std::string>{"POST /a manage_addDTMLMethod", "GET /a/QuilletProbe", "PROPFIND /a"}));
    EXPECT_TRUE(Zope().Object("/a/m").has_value());
    EXPECT_NE(Node("/a/m"), nullptr);
}

TEST_F(ObjectsTest, AFileThatCannotBeReadEndsInTheErrorBoxBeforeTheListing_XmlRpcOnly) {
    Start(Root({Folder("a")}), {"/a"});
    // Root reads any file; a directory cannot be read as one by anybody.
    std::string name = Temp.path().toStdString() + "/locked.txt";
    // Taking away the permissions does not stop root from reading, so under root the test names a
    // directory instead. Either way the path exists, which sets this case apart from a missing
    // file.
    if (geteuid() == 0) {
        name = Temp.path().toStdString() + "/a directory";
        ASSERT_EQ(::mkdir(name.c_str(), 0700), 0);
    } else {
        WriteFileBytes(name, "secret\n");
        ASSERT_EQ(::chmod(name.c_str(), 0), 0);
    }
    SelectPath("/a");
    TDialogAnswer dialog(NewObject, [name](QDialog *) { FillAndOk({"m", "", name, ""}); });
    // Through the event loop, as a command of the menu runs.
    QTimer::singleShot(0, MainForm, [] { Trigger("Add_object"); });
    // The command was only queued above, so the test has to run the event loop until the error box
    // has been recorded. The answerer is a local of the test and lives through this wait.
    ASSERT_TRUE(WaitFor([&] { return !Answers->Messages.empty(); }));
    EXPECT_EQ(Answers->Texts(), std::vector<std::string>{"Cannot open file " + name + "."});
    EXPECT_EQ(Answers->Messages[0].Icon, TMsgIcon::Error);
    // The command ends at the read, after the object was made and before the probe and the
    // listing. The server therefore has the object while the tree does not show it yet.
    EXPECT_EQ(QuilletRequests(Zope()), std::vector<std::string>{"POST /a manage_addDTMLMethod"});
    EXPECT_TRUE(Zope().Object("/a/m").has_value());
    EXPECT_EQ(Node("/a/m"), nullptr) << "the folder is not listed anew";
}

// ---------------------------------------------------------------------------
// Deleting

TEST_F(ObjectsTest, DeleteAsksAndOnlyYesDeletesThroughTheParent_XmlRpcOnly) {
    // "/a/sub" is listed as well so that "deep" has a record, which the last case needs to see a
    // whole subtree go. "/a" has to come first, as the node of "sub" appears with its listing.
    Start(Root({Folder("a", {Method("m"), Folder("sub", {Method("deep")}), Method("keep")})}), {"/a", "/a/sub"});
    struct Case {
        const char *name;
        std::string path;
        std::function<void()> command;
        // Gets the question and returns the button to press. Two cases return the question's own
        // escape and default buttons, so they test what Esc and Return would do and not a fixed
        // answer.
        std::function<int(const TMessageRequest &)> answer;
        bool deleted;
    };
    // The order counts: the first three cases use the same method, so the two that keep it must
    // run before the one that deletes it.
    const std::vector<Case> cases = {
        {"No", "/a/m", [] { Trigger("Del_object"); }, [](const TMessageRequest &) { return int(mrNo); },
         false},
        {"Esc", "/a/m", [] { PressOnTree(Qt::Key_Delete); },
         [](const TMessageRequest &q) { return q.EscapeButton; }, false},
        {"Yes from the menu", "/a/m", [] { Trigger("Del_object"); },
         [](const TMessageRequest &) { return int(mrYes); }, true},
        {"the default button, for a folder, by the Delete key", "/a/sub", [] { PressOnTree(Qt::Key_Delete); },
         [](const TMessageRequest &q) { return q.DefaultButton; }, true},
    };
    for (const Case &c : cases) {
        const std::string id = c.path.substr(c.path.rfind('/') + 1);
        // Serials are kept and not pointers, because the records are gone after the delete. For
        // "/a/sub" the list holds two, its own and that of "deep"; for "/a/m" it holds one, since
        // there is no "/a/m/deep".
        std::vector<uint64_t> serials;
        for (const std::string &p : {c.path, c.path + "/deep"})
            if (TItem *r = Record(p))
                serials.push_back(r->Serial);
        QTreeWidgetItem *a = Node("/a");
        Zope().ResetLog();
        Answers->Messages.clear();
        // The answer is worked out at the moment of the question, because it may depend on the
        // buttons offered. The function refers to this round's c, so it is taken off again right
        // after the command.
        Answers->OnMessage = [&](const TMessageRequest &q) { Answers->Answers.push_back(c.answer(q)); };
        SelectPath(c.path);
        c.command();
        Answers->OnMessage = nullptr;

        ASSERT_EQ(Answers->Messages.size(), 1u) << c.name;
        const TMessageRequest &q = Answers->Messages[0];
        EXPECT_EQ(q.Text, "You are about to delete object '" + id + "'\nAre you sure ?") << c.name;
        EXPECT_EQ(q.Icon, TMsgIcon::None) << c.name;
        EXPECT_EQ(q.Buttons, (std::vector<int>{mrYes, mrNo})) << c.name;
        EXPECT_EQ(q.DefaultButton, mrYes) << c.name;
        EXPECT_EQ(q.EscapeButton, mrNo) << c.name;
        if (!c.deleted) {
            EXPECT_TRUE(QuilletRequests(Zope()).empty()) << c.name;
            EXPECT_TRUE(Zope().Object(c.path).has_value()) << c.name;
            EXPECT_EQ(Node("/a"), a) << c.name;
            EXPECT_NE(Node(c.path), nullptr) << c.name;
            continue;
        }
        const std::vector<QJsonObject> sent = OwnRequests(Zope());
        std::vector<std::string> lines;
        for (const auto &r : sent)
            lines.push_back(RequestLine(r));
        EXPECT_EQ(lines, (std::vector<std::string>{"POST /a manage_delObjects", "GET /a/QuilletProbe", "PROPFIND /a"})) << c.name;
        ASSERT_FALSE(sent.empty());
        EXPECT_EQ(Params(sent[0]), std::vector<std::string>{id}) << c.name;
        EXPECT_FALSE(Zope().Object(c.path).has_value()) << c.name;
        EXPECT_EQ(Node(c.path), nullptr) << c.name;
        ExpectAgrees("/a", c.name);
        EXPECT_EQ(MainForm->Selected(), Node("/a")) << c.name;
        EXPECT_TRUE(Node("/a")->isExpanded()) << c.name;
        EXPECT_EQ(MainForm->Browser->url().toString().toStdString(), MainForm->ViewAddress("/a")) << c.name;
        // Looking the old serials up must find nothing, for the object and for what lay below it.
        // A record left behind would still stand for an object that the server no longer has.
        for (uint64_t s : serials)
            EXPECT_EQ(MainForm->RecordTable().Find(s), nullptr) << c.name << ": records of the deleted subtree";
    }
    EXPECT_NE(Record("/a/keep"), nullptr);
}

TEST_F(ObjectsTest, TheRootIsNeitherDeletedNorAskedAbout) {
    Start(Root({Folder("a")}));
    SelectPath("/");
    Trigger("Del_object");
    PressOnTree(Qt::Key_Delete);
    EXPECT_TRUE(Answers->Messages.empty());
    EXPECT_TRUE(QuilletRequests(Zope()).empty());
    EXPECT_NE(Node("/a"), nullptr);
}

// ---------------------------------------------------------------------------
// Copying and moving

TEST_F(ObjectsTest, CopyAndMoveSendTheClipboardCallsAndListTheFoldersAnew_XmlRpcOnly) {
    struct Case {
        const char *name;
        std::string from, onto;
        int button;
        std::vector<std::string> requests;
        std::vector<std::string> present, absent;  // on the server afterwards
        // Also names folders that the command does not list, such as "/a" after a copy to "/c":
        // their nodes must still fit the server, because nothing in them changed.
        std::vector<std::string> agree;            // folders listed anew
        std::vector<std::pair<std::string, bool>> expanded;
    };
    // A copy or cut goes to the source's folder and the paste to the target. After a copy the
    // target alone is listed; after a move the source's folder comes first, then the target, so a
    // move onto its own folder lists that folder twice. A source folder listed after a move is
    // left closed. A method as target gets the probe but no PROPFIND, having no children to list.
    const std::vector<Case> cases = {
        {"copy to another folder", "/a/m", "/c", mrCopy,
         {"POST /a manage_copyObjects", "POST /c manage_pasteObjects", "GET /c/QuilletProbe", "PROPFIND /c"},
         {"/a/m", "/c/m"}, {}, {"/a", "/c"}, {{"/c", true}, {"/a", true}}},
        {"move to another folder", "/a/m", "/c", mrMove,
         {"POST /a manage_cutObjects", "POST /c manage_pasteObjects", "GET /a/QuilletProbe", "PROPFIND /a", "GET /c/QuilletProbe", "PROPFIND /c"},
         {"/c/m"}, {"/a/m"}, {"/a", "/c"}, {{"/c", true}, {"/a", false}}},
        {"copy onto its own folder", "/a/m", "/a", mrCopy,
         {"POST /a manage_copyObjects", "POST /a manage_pasteObjects", "GET /a/QuilletProbe", "PROPFIND /a"},
         {"/a/m", "/a/copy_of_m"}, {}, {"/a"}, {{"/a", true}}},
        {"move onto its own folder", "/a/m", "/a", mrMove,
         {"POST /a manage_cutObjects", "POST /a manage_pasteObjects", "GET /a/QuilletProbe", "PROPFIND /a", "GET /a/QuilletProbe", "PROPFIND /a"},
         {"/a/m"}, {}, {"/a"}, {{"/a", true}}},
        {"copy into a sibling folder", "/a/m", "/a/b", mrCopy,
         {"POST /a manage_copyObjects", "POST /a/b manage_pasteObjects", "GET /a/b/QuilletProbe", "PROPFIND /a/b"},
         {"/a/m", "/a/b/m"}, {}, {"/a", "/a/b"}, {{"/a/b", true}, {"/a", true}}},
        {"move into a sibling folder", "/a/m", "/a/b", mrMove,
         {"POST /a manage_cutObjects", "POST /a/b manage_pasteObjects", "GET /a/QuilletProbe", "PROPFIND /a",
          "GET /a/b/QuilletProbe", "PROPFIND /a/b"},
         // Selecting the target shows it, so the source folder that holds it
         // opens again after its collapse.
         {"/a/b/m"}, {"/a/m"}, {"/a", "/a/b"}, {{"/a/b", true}, {"/a", true}}},
        {"copy a folder with its content", "/a/b", "/c", mrCopy,
         {"POST /a manage_copyObjects", "POST /c manage_pasteObjects", "GET /c/QuilletProbe", "PROPFIND /c"},
         {"/a/b/inner", "/c/b/inner"}, {}, {"/a", "/c"}, {{"/c", true}}},
        {"move from the root into a folder in it", "/c", "/a", mrMove,
         {"POST / manage_cutObjects", "POST /a manage_pasteObjects", "GET //QuilletProbe", "PROPFIND /", "GET /a/QuilletProbe", "PROPFIND /a"},
         {"/a/c"}, {"/c"}, {"/", "/a"}, {{"/a", true}, {"/", true}}},
        // The server pastes into the folder that holds the method.
        {"move onto a DTML Method: the server decides", "/a/m", "/top", mrMove,
         {"POST /a manage_cutObjects", "POST /top manage_pasteObjects", "GET /a/QuilletProbe", "PROPFIND /a",
          "GET /top/QuilletProbe"},
         {}, {}, {"/a", "/top"}, {{"/a", false}}},
        {"copy onto a DTML Method", "/a/m", "/top", mrCopy,
         {"POST /a manage_copyObjects", "POST /top manage_pasteObjects", "GET /top/QuilletProbe"},
         {"/a/m"}, {}, {"/a", "/top"}, {}},
    };
    const QJsonObject tree =
        Root({Folder("a", {Method("m", "<p>m</p>\n", "M"), Folder("b", {Method("inner")})}), Folder("c"),
              Method("top", "t\n")});
    for (const Case &c : cases) {
        // Loads the tree and connects afresh for each case, so none sees what an earlier copy or
        // move did.
        Start(tree, {"/a"});
        const int shown = DropWith(c.from, c.onto, [&](TMoveCopyDialog *d) {
            (c.button == mrCopy ? d->Copy : d->Move)->click();
        });
        EXPECT_EQ(shown, 1) << c.name;
        EXPECT_EQ(QuilletRequests(Zope()), c.requests) << c.name;
        for (const auto &p : c.present)
            EXPECT_TRUE(Zope().Object(p).has_value()) << c.name << ": " << p;
        for (const auto &p : c.absent)
            EXPECT_FALSE(Zope().Object(p).has_value()) << c.name << ": " << p;
        for (const auto &p : c.agree)
            ExpectAgrees(p, c.name);
        ASSERT_NE(Node(c.onto), nullptr) << c.name;
        EXPECT_EQ(MainForm->Selected(), Node(c.onto)) << c.name;
        for (const auto &[p, open] : c.expanded) {
            ASSERT_NE(Node(p), nullptr) << c.name << ": " << p;
            EXPECT_EQ(Node(p)->isExpanded(), open) << c.name << ": " << p;
        }
        EXPECT_TRUE(Answers->Messages.empty()) << c.name;
    }
}

TEST_F(ObjectsTest, ARefusalIsSaidInWordsAndTheTreeStaysAsItWas_XmlRpcOnly) {
    struct Case {
        const char *name;
        // An empty function, given as nullptr, means that nothing has to be prepared; the loop
        // tests for it before calling.
        std::function<void(ZopeDouble &)> before;
        std::function<void()> command;
        std::vector<std::string> requests;
        std::string says;   // the start of the warning
    };
    // The requests show where each command stops. The server accepts the cut of "/a" and refuses
    // the paste into its own child, so both are sent. For the locked method the cut is already
    // refused, and no paste follows.
    const std::vector<Case> cases = {
        {"a folder moved into its own child", nullptr,
         [this] { DropWith("/a", "/a/b", [](TMoveCopyDialog *d) { d->Move->click(); }); },
         {"POST / manage_cutObjects", "POST /a/b manage_pasteObjects"}, "Nothing was pasted into /a/b: the server "},
        {"a locked method moved", [](ZopeDouble &z) { z.LockAs("/a/m"); },
         [this] { DropWith("/a/m", "/c", [](TMoveCopyDialog *d) { d->Move->click(); }); },
         {"POST /a manage_cutObjects"}, "The object /a/m was not moved: the server "},
        {"a locked method deleted", [](ZopeDouble &z) { z.LockAs("/a/m"); },
         [this] {
             Answers->Answers.push_back(mrYes);
             SelectPath("/a/m");
             Trigger("Del_object");
         },
         {"POST /a manage_delObjects"}, "The object /a/m was not deleted: the server "},
    };
    const QJsonObject tree = Root({Folder("a", {Method("m", "<p>m</p>\n", "M"), Folder("b")}), Folder("c")});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Start(tree, {"/a", "/a/b"});
        if (c.before)
            c.before(Zope());
        // Taken after the lock is set, so the lock is part of both sides and the comparison below
        // finds just what the command changed.
        const QJsonObject onServer = Zope().Tree();
        c.command();
        EXPECT_EQ(QuilletRequests(Zope()), c.requests);
        ASSERT_FALSE(Answers->Messages.empty());
        // The last message, not the first: in the delete case the first is the question whether to
        // delete. The text is compared by its start, since what follows "the server" differs with
        // the refusal.
        const TMessageRequest &said = Answers->Messages.back();
        EXPECT_EQ(said.Text.rfind(c.says, 0), 0u) << "[" << said.Text << "]";
        EXPECT_EQ(said.Icon, TMsgIcon::Warning);
        EXPECT_EQ(Zope().Tree(), onServer);
        // Nothing was listed anew, and what was open stays open.
        for (const std::string path : {"/a", "/a/b", "/a/m", "/c"})
            EXPECT_NE(Node(path), nullptr) << path;
        EXPECT_TRUE(Node("/a")->isExpanded());
        ExpectAgrees("/a", c.name);
    }
}

TEST_F(ObjectsTest, DropsThatEndInNothingSendNothing) {
    struct Case {
        const char *name;
        std::string from, onto;  // from empty: nothing selected; onto empty: below the last row
        // The cases that expect no dialog still bring an answer that would copy or move. If the
        // dialog did open, the drop would go through and the request log would show it too.
        std::function<void(TMoveCopyDialog *)> answer;
        int shown;
    };
    const std::vector<Case> cases = {
        {"Cancel", "/a/m", "/c", [](TMoveCopyDialog *d) { d->Cancel->click(); }, 1},
        {"the close box", "/a/m", "/c", [](TMoveCopyDialog *d) { d->close(); }, 1},
        {"below the last node", "/a/m", "", [](TMoveCopyDialog *d) { d->Copy->click(); }, 0},
        {"dragging the root", "/", "/c", [](TMoveCopyDialog *d) { d->Move->click(); }, 0},
        {"nothing selected", "", "/c", [](TMoveCopyDialog *d) { d->Copy->click(); }, 0},
    };
    Start(Root({Folder("a", {Method("m")}), Folder("c")}), {"/a"});
    for (const Case &c : cases) {
        // DropWith leaves the selection alone when from is empty, and the case before has left the
        // root selected. Without this step that case would be repeated.
        if (c.from.empty())
            MainForm->TreeView->setCurrentItem(nullptr);
        QTreeWidgetItem *a = Node("/a");
        Zope().ResetLog();
        EXPECT_EQ(DropWith(c.from, c.onto, c.answer), c.shown) << c.name;
        EXPECT_TRUE(QuilletRequests(Zope()).empty()) << c.name;
        EXPECT_EQ(Node("/a"), a) << c.name << ": not listed anew";
        EXPECT_EQ(Zope().ChildIds("/a"), std::vector<std::string>{"m"}) << c.name;
        EXPECT_EQ(Zope().ChildIds("/c"), std::vector<std::string>{}) << c.name;
    }
}

TEST_F(ObjectsTest, AMovedMethodKeepsItsEditorWindowUnlessItsNewNameIsUncertain_XmlRpcOnly) {
    // "/c" is listed and has no m, so an m that turns up there must be the moved one. "/d" is left
    // unlisted on purpose and holds another m, so after a move the tree cannot tell from the name
    // which m it sees.
    Start(Root({Folder("a", {Method("m", "old\n")}), Folder("c"), Folder("d", {Method("m", "another's\n")})}),
          {"/a", "/c"});
    MainForm->Bench.Settings.EditBy = TEditBy::TheEditor;
    SelectPath("/a/m");
    Trigger("Edit");
    ASSERT_EQ(MainForm->Editors.size(), 1u);
    TTheEditor *editor = MainForm->Editors.back();
    // A copy, because the record may be replaced when the folders are listed again. This mark in
    // EditFile ties an object to its editor window: the tests below follow the window by looking
    // for the same text on the record at the new path.
    const std::string tag = Record("/a/m")->EditFile;
    ASSERT_EQ(tag.rfind("TheEditor_", 0), 0u) << tag;

    DropWith("/a/m", "/c", [](TMoveCopyDialog *d) { d->Move->click(); });
    ASSERT_NE(Record("/c/m"), nullptr);
    EXPECT_EQ(Record("/c/m")->EditFile, tag);
    editor->Memo->setPlainText(QStringLiteral("new"));
    Zope().ResetLog();
    EXPECT_TRUE(MainForm->EditorSave(editor));
    // The store asks the moved object's history, then (nothing known of it
    // at its new path) checks its source and title.
    EXPECT_EQ(QuilletRequests(Zope()),
              (std::vector<std::string>{"GET /c/m/manage_change_history?first_transaction:int=0&last_transaction:int=1",
                                        "POST /c/m manage_DAVget", "POST /c/m title_and_id", "POST /c/m manage_edit"}));
    EXPECT_EQ(Zope().Source("/c/m").value_or("").rfind("new", 0), 0u);

    // Into a folder not listed yet that holds an m of its own: the server
    // names the moved one anew, and the editor must not take the other m.
    DropWith("/c/m", "/d", [](TMoveCopyDialog *d) { d->Move->click(); });
    // The m found in "/d" is the one that was there before. Had it taken over the mark, the save
    // below would write the editor's text over it. The result of that save is left open; what
    // counts is that the other source stays as it was.
    ASSERT_NE(Record("/d/m"), nullptr);
    EXPECT_NE(Record("/d/m")->EditFile, tag);
    editor->Memo->setPlainText(QStringLiteral("newer"));
    MainForm->EditorSave(editor);
    EXPECT_EQ(Zope().Source("/d/m"), "another's\n");
}
