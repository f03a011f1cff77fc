// The history of an object (the tree's "History…"): its revisions as the
// server keeps them, each against the present source in a diff view, and a
// restore that the server and the open editor window follow; the server's
// text against the user's after the conflict question's "Show theirs".
// Against the Zope double and the real servers.

#include "EditFixture.h"

#include "forms/Quillet_History.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

namespace {

// Each text differs from the one before by one line: kV2 changes line two and kV3 appends line
// four. So kV2 against kV3 gives one change and kV1 against kV3 gives two, which the diff checks
// below count on.
const std::string kV1 = "alpha\nbeta\ngamma\n", kV2 = "alpha\nBETA\ngamma\n", kV3 = "alpha\nBETA\ngamma\ndelta\n";

// The rows that differ, written short: "~beta|BETA", "+|delta", "-x|".
std::vector<std::string> Changes(const TDiffView *view) {
    std::vector<std::string> out;
    for (const TDiffRow &r : view->Rows()) {
        switch (r.Kind) {
        // Equal rows are left out, so an empty result means that the view found no difference.
        case TDiffKind::Same: break;
        case TDiffKind::Changed: out.push_back("~" + r.Left + "|" + r.Right); break;
        case TDiffKind::Removed: out.push_back("-" + r.Left + "|"); break;
        case TDiffKind::Added: out.push_back("+|" + r.Right); break;
        }
    }
    return out;
}

std::string Text(const TTheEditor *w) { return w->Memo->toPlainText().toStdString(); }

}  // namespace

class HistoryTest : public EditTest {
protected:
    // The object's text on the server: a File's data, any other's source.
    std::string ServerText(const std::string &path, bool file) {
        // The placeholder stands for an object the server does not have, so that a missing object
        // is not taken for one with an empty text.
        return (file ? Zope().Data(path) : Zope().Source(path)).value_or("<none>");
    }

    // Goes the user's way: selects the object in the tree, runs the command and takes the dialog
    // from the main form. The result may be null and the checks in here do not stop the test, so a
    // caller asserts the pointer before using it.
    THistoryDialog *OpenHistory(const std::string &path) {
        EXPECT_NE(SelectPath(path), nullptr) << path;
        Trigger("History");
        THistoryDialog *w = MainForm->HistoryWindow;
        if (w)
            EXPECT_EQ(w->ObjectPath(), path);
        return w;
    }
};

// Runs the same steps for five kinds of object over a single connection. What one case leaves in
// the main form and in Answers is still there for the next, which is why the messages are cleared
// at the start of each.
TEST_F(HistoryTest, RevisionsAreComparedWithThePresentAndOneIsRestoredOnTheServerAndInTheEditor) {
    struct Case {
        const char *name;
        QJsonObject object;
        bool file;
    };
    const std::vector<Case> cases = {
        {"a DTML Method", Method("m", kV1, "M"), false},
        {"a DTML Document", Document("d", kV1), false},
        {"a Page Template", PageTemplate("pt", kV1), false},
        {"a Script (Python)", PythonScript("ps", kV1), false},
        {"a File", FileObject("f", kV1, "text/plain"), true},
    };
    QJsonArray objects;
    for (const Case &c : cases)
        objects.append(c.object);
    Zope().Load(Served(objects));
    Connect();
    MainForm->Bench.Settings.EditBy = TEditBy::TheEditor;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = "/" + c.object[QStringLiteral("id")].toString().toStdString();
        Answers->Messages.clear();
        // Two stores of the user's: the history holds the loaded text, then
        // kV2, then kV3 (the present).
        TTheEditor *editor = OpenInWindow(path);
        ASSERT_NE(editor, nullptr);
        for (const std::string &text : {kV2, kV3}) {
            Type(editor, text);
            ASSERT_TRUE(MainForm->EditorSave(editor)) << ::testing::PrintToString(Answers->Texts());
        }

        THistoryDialog *w = OpenHistory(path);
        ASSERT_NE(w, nullptr);
        // A lower bound: the load and the two saves give three revisions, and a server that
        // records more still passes. The indices used below, 0 to 2, need these three.
        ASSERT_GE(w->Entries().size(), 3u) << w->Heading->text().toStdString();
        EXPECT_EQ(w->Revisions->topLevelItemCount(), int(w->Entries().size()));
        // Entries run from newest to oldest. Only the first two are checked, since they come from
        // the two saves made through the editor.
        for (size_t i = 0; i < 2; ++i) {
            EXPECT_EQ(w->Entries()[i].User, "admin");
            EXPECT_FALSE(w->Entries()[i].Description.empty());
            EXPECT_EQ(w->Revisions->topLevelItem(int(i))->text(1).toStdString(), "admin");
        }
        // Opened on the revision before the present one: kV2 against kV3.
        ASSERT_NE(w->Shown(), nullptr);
        EXPECT_EQ(w->Shown()->Key, w->Entries()[1].Key);
        EXPECT_EQ(Changes(w->Diff), (std::vector<std::string>{"+|delta"}));
        // The added line is the last row. Counting from the end keeps the check independent of how
        // many rows a kind shows before it.
        EXPECT_EQ(w->Diff->CurrentRow(), int(w->Diff->Rows().size()) - 1);
        EXPECT_TRUE(w->RestoreButton->isEnabled());
        // The loaded text: two changes, F7 goes from one to the next and
        // round again.
        w->SelectRevision(2);
        EXPECT_EQ(Changes(w->Diff), (std::vector<std::string>{"~beta|BETA", "+|delta"}));
        // Kept to recognise the first change when F7 comes round to it. The check that follows
        // must stop the test on a negative row, because the value is used as an unsigned index
        // right after.
        const int first = w->Diff->CurrentRow();
        ASSERT_GE(first, 0);
        EXPECT_EQ(w->Diff->Rows()[size_t(first)].Left, "beta");
        QTest::keyClick(w->Diff->Left, Qt::Key_F7);
        EXPECT_EQ(w->Diff->Rows()[size_t(w->Diff->CurrentRow())].Right, "delta");
        // Row i of the diff is text block i of the pane, so the cursor's block tells whether the
        // pane moved along with the current row.
        EXPECT_EQ(w->Diff->Left->textCursor().blockNumber(), w->Diff->CurrentRow());
        QTest::keyClick(w->Diff->Left, Qt::Key_F7);
        EXPECT_EQ(w->Diff->CurrentRow(), first);
        EXPECT_NE(w->Diff->NextButton->text().indexOf(QStringLiteral("F7")), -1);
        // The present one: nothing to restore.
        w->SelectRevision(0);
        // Revision 0 is what the server holds now, so both sides of the view are the same text.
        EXPECT_TRUE(Changes(w->Diff).empty());
        EXPECT_FALSE(w->RestoreButton->isEnabled());

        // Restoring asks first; "Do not restore" changes nothing.
        w->SelectRevision(2);
        // The answer is laid down before the click, because the question is asked and answered
        // while the click is still being handled.
        Answers->Answers = {mrNo};
        w->RestoreButton->click();
        ASSERT_EQ(Answers->Messages.size(), 1u);
        EXPECT_EQ(Answers->Messages[0].Buttons, (std::vector<int>{mrYes, mrNo}));
        // A search that may match only at position 0 is a test for the beginning; what follows in
        // the message is not compared.
        EXPECT_EQ(Answers->Messages[0].Text.rfind("Restore the revision of " + path + " of ", 0), 0u);
        // Only kV3 has this line, so finding it shows that the present text is still in place.
        EXPECT_NE(ServerText(path, c.file).find("delta"), std::string::npos);
        // Restored: the server holds the loaded text again, and so does the
        // editor window, saved.
        Answers->Answers = {mrYes};
        w->RestoreButton->click();
        ASSERT_EQ(Answers->Messages.size(), 2u) << ::testing::PrintToString(Answers->Texts());
        const std::string now = ServerText(path, c.file);
        // Parts are looked for instead of the whole text, because kinds treat it differently: a
        // Page Template is stripped, for one. The search minds case, so "beta" found with "BETA"
        // and "delta" missing can only be kV1.
        EXPECT_NE(now.find("beta"), std::string::npos) << now;
        EXPECT_EQ(now.find("BETA"), std::string::npos) << now;
        EXPECT_EQ(now.find("delta"), std::string::npos) << now;
        EXPECT_NE(Text(editor).find("beta\ngamma"), std::string::npos) << Text(editor);
        EXPECT_EQ(Text(editor).find("delta"), std::string::npos) << Text(editor);
        EXPECT_FALSE(editor->Modified);
        // The history names the restore as the newest revision.
        EXPECT_EQ(w->Entries()[0].Description.find("manage_historyCopy") != std::string::npos, true)
            << w->Entries()[0].Description;
        // The editor's next save is no conflict: the restore was its own.
        Type(editor, kV2);
        EXPECT_TRUE(MainForm->EditorSave(editor));
        EXPECT_EQ(Answers->Messages.size(), 2u) << Answers->Messages.back().Text;
        EXPECT_NE(ServerText(path, c.file).find("BETA"), std::string::npos);
        w->close();
    }
}

TEST_F(HistoryTest, ARestoredRevisionBringsBackItsTitleInTheObjectWindow) {
    Zope().Load(Served({Method("m", kV1, "First")}));
    Connect();
    // A colleague's edit gives the object another text and title.
    MainForm->Session.FillObject("/m", kV2, "Second");
    ASSERT_EQ(Zope().Field("/m", "title"), "Second");
    // The edit went through the session and not through the tree, so the root is listed again to
    // bring the new title into the records.
    MainForm->RebuildNode(MainForm->TreeView->topLevelItem(0));
    // Clicked: the object window shows it.
    ASSERT_NE(SelectPath("/m"), nullptr);
    // The object window has to show the object before the restore, since the last check is that a
    // window already filled follows it.
    MainForm->TreeViewClick();
    THistoryDialog *w = OpenHistory("/m");
    ASSERT_NE(w, nullptr);
    ASSERT_GE(w->Entries().size(), 2u);
    EXPECT_EQ(FormObject->InfoValues[2], "Second");
    // Entry 0 is the colleague's edit, so entry 1 is the state as loaded: kV1 with the title
    // "First".
    w->SelectRevision(1);
    Answers->Answers = {mrYes};
    w->RestoreButton->click();
    // The restore brings back the title as well as the text. It is looked for on the server, in
    // the main form's record and in the object window, as each could lag behind the others.
    EXPECT_EQ(Zope().Source("/m").value_or(""), kV1);
    EXPECT_EQ(Zope().Field("/m", "title"), "First");
    EXPECT_EQ(MainForm->RecordTable().FindPath("/m")->Title, "First");
    EXPECT_EQ(FormObject->InfoValues[2], "First");
    w->close();
}

TEST_F(HistoryTest, AStorageWithoutHistoryIsSaidInTheDialog_DoubleOnly) {
    Zope().Load(Served({Method("m", kV1)}));
    Zope().Configure(QJsonObject{{QStringLiteral("history"), false}});
    Connect();
    // Drops the requests made by connecting, so that the list compared below holds just what the
    // dialog sent.
    Zope().ResetLog();
    THistoryDialog *w = OpenHistory("/m");
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->Entries().empty());
    EXPECT_EQ(w->Revisions->topLevelItemCount(), 0);
    EXPECT_EQ(w->Heading->text().toStdString().rfind("This server keeps no history for /m", 0), 0u)
        << w->Heading->text().toStdString();
    EXPECT_FALSE(w->RestoreButton->isEnabled());
    // The heading alone carries the news; no message box comes up.
    EXPECT_TRUE(Answers->Messages.empty());
    EXPECT_EQ(QuilletRequests(Zope()),
              (std::vector<std::string>{"GET /m/manage_change_history?first_transaction:int=0&last_transaction:int=20"}));
    // Edits still store, checked by their source.
    MainForm->Bench.Settings.EditBy = TEditBy::TheEditor;
    TTheEditor *editor = OpenInWindow("/m");
    ASSERT_NE(editor, nullptr);
    Type(editor, kV2);
    EXPECT_TRUE(MainForm->EditorSave(editor));
    EXPECT_EQ(StoredSource(Zope(), "/m"), kV2);
}

// Three editors start from the same source and hold the same unsaved change, and each then takes
// another way out of the conflict. What differs afterwards is whether the next save asks again.
TEST_F(HistoryTest, ShowTheirsSetsTheirTextAgainstMineToTakeKeepOrMerge) {
    enum class Act { Take, Keep, Merge };
    struct Case {
        const char *name;
        Act act;
    };
    const std::vector<Case> cases = {{"take theirs", Act::Take}, {"keep mine", Act::Keep}, {"merge by hand", Act::Merge}};
    QJsonArray original, changed;
    for (const char *id : {"take", "keep", "merge"}) {
        original.append(Method(id, "one\ntwo\n", "T"));
        changed.append(Method(id, "one\nTHEIRS\n", "T"));
    }
    Zope().Load(Served(original));
    Connect();
    MainForm->Bench.Settings.EditBy = TEditBy::TheEditor;
    std::vector<TTheEditor *> editors;
    for (const char *id : {"take", "keep", "merge"}) {
        editors.push_back(OpenInWindow(std::string("/") + id));
        ASSERT_NE(editors.back(), nullptr);
        Type(editors.back(), "one\ntwo\nmine\n");
    }
    // A colleague changes all three.
    Zope().Load(Served(changed));
    // Cases and editors are paired by index, so the ids take, keep and merge must stay in the
    // order of the cases.
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case &c = cases[i];
        SCOPED_TRACE(c.name);
        TTheEditor *editor = editors[i];
        const std::string path = editor->ObjectPath;
        Answers->Messages.clear();
        Answers->Answers = {mrShowTheirs};
        // Looking at their text stores nothing, so the save counts as not done.
        EXPECT_FALSE(MainForm->EditorSave(editor));
        ASSERT_EQ(Answers->Messages.size(), 1u);
        TTheirsDialog *w = MainForm->TheirsWindow;
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->ObjectPath(), path);
        EXPECT_TRUE(w->isVisible());
        // Theirs on the left, mine on the right.
        EXPECT_EQ(Changes(w->Diff), (std::vector<std::string>{"~THEIRS|two", "+|mine"}));
        EXPECT_TRUE(w->TakeTheirsButton->isVisible());
        EXPECT_TRUE(w->MergeButton->isVisible());
        EXPECT_EQ(StoredSource(Zope(), path), "one\nTHEIRS\n");
        switch (c.act) {
        case Act::Take:
            w->TakeTheirsButton->click();
            EXPECT_EQ(Text(editor), "one\nTHEIRS\n");
            EXPECT_FALSE(editor->Modified);
            // The pointer need not be cleared by the time the click returns, so the test waits for
            // it.
            EXPECT_TRUE(WaitFor([] { return MainForm->TheirsWindow == nullptr; }));
            break;
        case Act::Keep:
            w->KeepMineButton->click();
            EXPECT_EQ(Text(editor), "one\ntwo\nmine\n");
            EXPECT_TRUE(editor->Modified);
            break;
        case Act::Merge:
            w->MergeButton->click();
            EXPECT_TRUE(w->isVisible());
            EXPECT_TRUE(w->Merging());
            EXPECT_EQ(Text(editor), "one\ntwo\nmine\n");
            EXPECT_TRUE(editor->Modified);
            break;
        }
        // None of the three buttons writes to the server; only a later save does.
        EXPECT_EQ(StoredSource(Zope(), path), "one\nTHEIRS\n");
        // The next save: asked again only where the user kept their text
        // without looking at theirs.
        Type(editor, "one\nTHEIRS\nmine\n");
        // Laid down for all three cases, but used only if the save asks.
        Answers->Answers = {mrKeepMine};
        const bool stored = MainForm->EditorSave(editor);
        // After Keep the conflict is still open, so a second question joins the first, and the
        // answer leaves their text on the server.
        if (c.act == Act::Keep) {
            EXPECT_FALSE(stored);
            EXPECT_EQ(Answers->Messages.size(), 2u);
            EXPECT_EQ(StoredSource(Zope(), path), "one\nTHEIRS\n");
        } else {
            // After Take or Merge their version counts as known to the editor, so the save goes
            // through and the count stays at the one earlier question.
            EXPECT_TRUE(stored);
            EXPECT_EQ(Answers->Messages.size(), 1u) << Answers->Messages.back().Text;
            EXPECT_EQ(StoredSource(Zope(), path), "one\nTHEIRS\nmine\n");
        }
        // The merge leaves its window open; it is closed here so that the next case meets only its
        // own.
        if (MainForm->TheirsWindow)
            MainForm->TheirsWindow->close();
    }
}

TEST_F(HistoryTest, StopEndsAHistoryReadAndARestoreAndLeavesTheObjectAsItWas_DoubleOnly) {
    Zope().Load(Served({Method("m", kV1)}));
    Connect();
    MainForm->Bench.Settings.EditBy = TEditBy::TheEditor;
    TTheEditor *editor = OpenInWindow("/m");
    ASSERT_NE(editor, nullptr);
    Type(editor, kV2);
    // This save gives the object a second revision, without which there would be none to restore
    // further down.
    ASSERT_TRUE(MainForm->EditorSave(editor));
    auto *progress = MainForm->findChild<QLabel *>(QStringLiteral("CallProgress"));
    ASSERT_NE(progress, nullptr);
    // Stops the request once it has hung past the moment it is shown,
    // saying what ran.
    std::string shown;
    // Must be called right before the command, which does not return until its request ends; the
    // timer fires while it waits. The label is read before Stop is triggered, because it describes
    // the running request.
    const auto stopLater = [&] {
        QTimer::singleShot(800, MainForm, [&] {
            shown = progress->text().toStdString();
            Trigger("MenuItem_Stop");
        });
    };

    // The hang takes one request only: the second OpenHistory below reads the same path and gets
    // its entries.
    Zope().Craft("/m/manage_change_history", "", ZopeDouble::TCraft::Hang);
    stopLater();
    THistoryDialog *w = OpenHistory("/m");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(shown.rfind("Reading the history of /m", 0), 0u) << shown;
    // The dialog opens even though the read was stopped, with no entries and the reason in its
    // heading.
    EXPECT_TRUE(w->Entries().empty());
    EXPECT_EQ(w->Heading->text().toStdString(), "The history of /m could not be read: the request was stopped.");
    EXPECT_TRUE(Answers->Messages.empty());
    w->close();

    w = OpenHistory("/m");
    ASSERT_NE(w, nullptr);
    ASSERT_GE(w->Entries().size(), 2u);
    w->SelectRevision(1);
    // Set up only after the history has been read, so the request that hangs is the restore
    // itself.
    Zope().Craft("/m/manage_historyCopy", "", ZopeDouble::TCraft::Hang);
    Answers->Answers = {mrYes};
    stopLater();
    w->RestoreButton->click();
    EXPECT_EQ(shown.rfind("Restoring /m", 0), 0u) << shown;
    // The one message is the question before the restore; that it was stopped is said in the panel
    // and not in a second box.
    ASSERT_EQ(Answers->Messages.size(), 1u) << Answers->Messages.back().Text;
    EXPECT_EQ(MainForm->PanelText(4), "The revision of /m was not restored: the request was stopped.");
    // Server and editor both still hold the saved text, so a stopped restore leaves neither ahead
    // of the other.
    EXPECT_EQ(StoredSource(Zope(), "/m"), kV2);
    EXPECT_EQ(Text(editor), kV2);
    EXPECT_FALSE(MainForm->MenuItem_Stop->isEnabled());
}
