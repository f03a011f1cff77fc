// The open-edits panel end to end: every source open in TheEditor or in
// an outside editor in one list, its state following each store, and
// what the user does with a row, against the Zope double and the real
// servers.

#include "EditFixture.h"

#include "forms/Quillet_History.h"
#include "forms/Quillet_OpenEdits.h"
#include "net/httplib.h"

#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace {

// A row of the panel: its columns' texts.
struct TShownRow {
    std::string Path, Kind, Editor, State, File;
};

std::vector<TShownRow> ShownRows() {
    std::vector<TShownRow> rows;
    QTreeWidget *list = MainForm->OpenEdits->EditsList;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = list->topLevelItem(i);
        rows.push_back({item->text(0).toStdString(), item->text(1).toStdString(), item->text(2).toStdString(),
                        item->text(3).toStdString(), item->text(4).toStdString()});
    }
    return rows;
}

std::string StateOf(const std::string &path) {
    for (const TShownRow &row : ShownRows())
        if (row.Path == path)
            return row.State;
    return "(no row)";
}

// Selects the object's row and clicks a button under the list.
void ClickOnRow(const std::string &path, QPushButton *button) {
    QTreeWidget *list = MainForm->OpenEdits->EditsList;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (list->topLevelItem(i)->text(0).toStdString() == path)
            list->setCurrentItem(list->topLevelItem(i));
    QTest::mouseClick(button, Qt::LeftButton);
}

bool StartsWith(const std::string &text, const char *start) { return text.rfind(start, 0) == 0; }

}  // namespace

TEST_F(EditTest, TheOpenEditsPanelFollowsEveryEditorsStores) {
    Zope().Load(Served({Method("m", "first\n"), Method("n", "outside\n")}));
    Connect();
    TOpenEditsPanel *panel = MainForm->OpenEdits;
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->isVisible());
    // Options > Open edits, by its key.
    // Shown as after start-up (a running watcher says the first
    // activation is past), the watcher's rounds left to the test.
    MainForm->WatchTimer->start();
    MainForm->show();
    ASSERT_TRUE(WaitFor([] {
        MainForm->activateWindow();
        QTest::qWait(10);
        return QApplication::activeWindow() == MainForm;
    }));
    MainForm->WatchTimer->stop();
    QTest::keyClick(MainForm->TreeView, Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(ShownRows().empty());

    TTheEditor *w = OpenInWindow("/m");
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(ShownRows().size(), 1u);
    EXPECT_EQ(ShownRows()[0].Kind, "DTML Method");
    EXPECT_EQ(ShownRows()[0].Editor, "TheEditor 0");
    EXPECT_EQ(StateOf("/m"), "unchanged");
    Type(w, "second\n");
    EXPECT_EQ(StateOf("/m"), "modified");
    w->Save->trigger();
    EXPECT_TRUE(StartsWith(StateOf("/m"), "stored ")) << StateOf("/m");

    // A colleague's change meanwhile, and the user keeps the server's.
    Zope().Load(Served({Method("m", "theirs\n"), Method("n", "outside\n")}));
    Type(w, "third\n");
    Answers->Answers = {mrKeepMine};
    w->Save->trigger();
    EXPECT_EQ(StateOf("/m"), "changed on the server");
    EXPECT_TRUE(panel->EditsList->topLevelItem(0)->font(3).bold());
    // Store now from the panel, this time over theirs.
    Answers->Answers = {mrOverwriteTheirs};
    ClickOnRow("/m", panel->StoreNowButton);
    EXPECT_EQ(StoredSource(Zope(), "/m"), "third\n");
    EXPECT_TRUE(StartsWith(StateOf("/m"), "stored ")) << StateOf("/m");

    // An outside editor's working file has its row too, with the file.
    UseOutsideEditor("true");
    const uint64_t n = OpenOutside("/n");
    ASSERT_NE(n, 0u);
    const std::string file = WorkFile(n);
    ASSERT_EQ(ShownRows().size(), 2u);
    EXPECT_EQ(ShownRows()[1].Editor, "own editor");
    EXPECT_EQ(ShownRows()[1].File, file);
    SaveFile(file, "changed outside\n");
    MainForm->WatchTimerTick();
    EXPECT_TRUE(StartsWith(StateOf("/n"), "stored ")) << StateOf("/n");
    EXPECT_EQ(StoredSource(Zope(), "/n"), "changed outside\n");

    // Forget asks; a stored working file goes with its row.
    Answers->Answers = {mrNo};
    ClickOnRow("/n", panel->ForgetButton);
    EXPECT_EQ(ShownRows().size(), 2u);
    Answers->Answers = {mrYes};
    ClickOnRow("/n", panel->ForgetButton);
    EXPECT_EQ(StateOf("/n"), "(no row)");
    EXPECT_FALSE(FileExists(file));

    // Forgetting a window with text not saved asks about the text as its
    // closing does; the window and its row go.
    Type(w, "not saved\n");
    Answers->Answers = {mrYes, mrNo};
    ClickOnRow("/m", panel->ForgetButton);
    EXPECT_EQ(Answers->Messages.back().Text, kCloseQuestion);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(MainForm->Editors.empty());
    EXPECT_TRUE(ShownRows().empty());
    EXPECT_EQ(StoredSource(Zope(), "/m"), "third\n");
}

TEST_F(EditTest, ADiffFromThePanelThatKeepsMineLeavesTheNextStoreItsQuestion) {
    Zope().Load(Served({Method("m", "first\n")}));
    Connect();
    TTheEditor *w = OpenInWindow("/m");
    ASSERT_NE(w, nullptr);
    Type(w, "mine\n");
    Zope().Load(Served({Method("m", "theirs\n")}));
    // The panel's diff shows theirs against mine; the user keeps mine.
    ClickOnRow("/m", MainForm->OpenEdits->DiffButton);
    TTheirsDialog *diff = MainForm->TheirsWindow;
    ASSERT_NE(diff, nullptr);
    diff->KeepMineButton->click();
    // Having looked is no answer: the store still asks, and keeping mine
    // leaves theirs on the server.
    Answers->Messages.clear();
    Answers->Answers = {mrKeepMine};
    EXPECT_FALSE(MainForm->EditorSave(w));
    ASSERT_EQ(Answers->Messages.size(), 1u);
    EXPECT_EQ(Answers->Messages[0].Buttons,
              (std::vector<int>{mrOverwriteTheirs, mrKeepMine, mrShowTheirs}));
    EXPECT_EQ(StoredSource(Zope(), "/m"), "theirs\n");
}

namespace {

// A colleague's change by a plain HTTP client of their own: a PUT of the
// object's new source, as a WebDAV client or another program stores it.
void ColleaguePuts(const std::string &path, const std::string &text, const std::string &type) {
    THTTP colleague;
    colleague.Server = MainForm->Session.Server();
    colleague.Agent = "Colleague";
    colleague.Put(path, text, type);
    EXPECT_TRUE(colleague.Status == 204 || colleague.Status == 200) << path << " " << colleague.Status;
}

// Quillet's requests that change something on the server.
std::vector<std::string> Writes(ZopeDouble &zope) {
    std::vector<std::string> out;
    for (const std::string &line : QuilletRequests(zope))
        if (line.rfind("PUT ", 0) == 0 || line.find("manage_edit") != std::string::npos)
            out.push_back(line);
    return out;
}

}  // namespace

TEST_F(EditTest, AColleaguesChangeTurnsTheRowToChangedOnTheServerWithoutAStore) {
    Zope().Load(Served({Method("m", "first\n"), PageTemplate("pt", "<p>first</p>"), Method("n", "outside\n")}));
    Connect();
    MainForm->Bench.ServerRoundSeconds = 0;
    const auto round = [this] {
        Zope().ResetLog();
        MainForm->Bench.ServerRound();
    };
    struct Case {
        std::string Path, Theirs, Type;
        bool Outside;
    };
    const std::vector<Case> cases = {
        {"/m", "theirs\n", "text/plain", false},
        {"/pt", "<p>theirs</p>", "text/html", false},
        {"/n", "theirs outside\n", "text/plain", true},
    };
    for (const Case &c : cases) {
        if (c.Outside) {
            UseOutsideEditor("true");
            ASSERT_NE(OpenOutside(c.Path), 0u);
        } else {
            MainForm->Bench.Settings.EditBy = TEditBy::TheEditor;
            ASSERT_NE(OpenInWindow(c.Path), nullptr);
        }
    }
    // Unchanged on the server: the rows stay as they are, and nothing is
    // written.
    round();
    for (const Case &c : cases)
        EXPECT_EQ(StateOf(c.Path), "unchanged") << c.Path;
    EXPECT_TRUE(Writes(Zope()).empty());

    for (const Case &c : cases) {
        SCOPED_TRACE(c.Path);
        ColleaguePuts(c.Path, c.Theirs, c.Type);
        round();
        EXPECT_EQ(StateOf(c.Path), "changed on the server");
        EXPECT_TRUE(Writes(Zope()).empty());
        EXPECT_EQ(StoredSource(Zope(), c.Path), c.Theirs);
    }
    // Told once: the next round leaves those objects alone.
    round();
    EXPECT_TRUE(QuilletRequests(Zope()).empty());

    // Taking theirs in the diff view clears the row; storing over theirs
    // does too, after the question.
    TTheEditor *m = MainForm->Editors[0];
    ClickOnRow("/m", MainForm->OpenEdits->DiffButton);
    ASSERT_NE(MainForm->TheirsWindow, nullptr);
    MainForm->TheirsWindow->TakeTheirsButton->click();
    EXPECT_EQ(StateOf("/m"), "unchanged");
    EXPECT_EQ(m->SourceText(), "theirs\n");
    TTheEditor *pt = MainForm->Editors[1];
    Type(pt, "<p>mine</p>");
    Answers->Answers = {mrOverwriteTheirs};
    pt->Save->trigger();
    EXPECT_TRUE(StartsWith(StateOf("/pt"), "stored ")) << StateOf("/pt");
    EXPECT_EQ(StoredSource(Zope(), "/pt"), "<p>mine</p>");
    // A working file takes theirs too, after the question (No keeps the
    // file and the dialog); the watcher then has nothing to send.
    const std::string file = MainForm->WorkDir + "/" + MainForm->Bench.Edits.All()[2].WorkFile;
    SaveFile(file, "mine outside\n");
    ClickOnRow("/n", MainForm->OpenEdits->DiffButton);
    ASSERT_NE(MainForm->TheirsWindow, nullptr);
    TTheirsDialog *theirs = MainForm->TheirsWindow;
    ASSERT_TRUE(theirs->TakeTheirsButton->isVisibleTo(theirs));
    Answers->Answers = {mrNo};
    theirs->TakeTheirsButton->click();
    EXPECT_EQ(FileText(file), "mine outside\n");
    ASSERT_EQ(MainForm->TheirsWindow, theirs);
    Answers->Answers = {mrYes};
    theirs->TakeTheirsButton->click();
    EXPECT_EQ(FileText(file), "theirs outside\n");
    EXPECT_EQ(StateOf("/n"), "unchanged");
    Zope().ResetLog();
    MainForm->WatchTimerTick();
    EXPECT_TRUE(Writes(Zope()).empty());
    // Or merges by hand: the file keeps the user's text, and its next store
    // asks nothing more about that change.
    ColleaguePuts("/n", "theirs again\n", "text/plain");
    round();
    EXPECT_EQ(StateOf("/n"), "changed on the server");
    SaveFile(file, "theirs again, and mine\n", 3.5);
    Answers->Answers = {mrShowTheirs};
    MainForm->WatchTimerTick();
    ASSERT_NE(MainForm->TheirsWindow, nullptr);
    MainForm->TheirsWindow->MergeButton->click();
    EXPECT_EQ(StateOf("/n"), "modified");
    EXPECT_EQ(FileText(file), "theirs again, and mine\n");
    SaveFile(file, "theirs again, and mine merged\n", 4.5);
    const size_t asked = Answers->Messages.size();
    MainForm->WatchTimerTick();
    EXPECT_EQ(Answers->Messages.size(), asked);
    EXPECT_EQ(StoredSource(Zope(), "/n"), "theirs again, and mine merged\n");
    EXPECT_TRUE(StartsWith(StateOf("/n"), "stored ")) << StateOf("/n");

    // Both are watched again from there, by the main window's own look
    // once the user paused (the clicks above were input).
    ColleaguePuts("/m", "again\n", "text/plain");
    ASSERT_TRUE(WaitFor([] {
        MainForm->CheckOpenSources();
        return StateOf("/m") == "changed on the server";
    }));
    EXPECT_TRUE(StartsWith(StateOf("/pt"), "stored ")) << StateOf("/pt");
}
