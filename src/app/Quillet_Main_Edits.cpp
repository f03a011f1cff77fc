// The main window's open-edits panel: every source open for editing, in
// a TheEditor window or in a working file, with what became of it (the
// workbench's TOpenEdits), and what the user does with a row: store it
// now, see it beside the server's text, open it, forget it.

#include "app/Quillet_Main.h"

#include "app/MainHelpers.h"

#include "forms/Prompts.h"
#include "forms/Quillet_OpenEdits.h"
#include "forms/RunCmd.h"
#include "lib/WorkFiles.h"

#include <QAction>
#include <QMenu>

using namespace mainform;

namespace {

// Shows the open edits as rows in a dock panel and carries out what the user picks on a row. A
// change in the workbench's edits rebuilds the row list, and the panel's callbacks hand back only
// a row's key. Each handler looks that key up again and returns quietly when the edit is gone.
// From there the path splits on Outside: an edit in a working file goes through the workbench and
// the file on disk, any other through its numbered editor window. Handlers copy what they need
// from an edit before a call that may change the list.
bool NeedsAttention(TEditState state) {
    return state == TEditState::Refused || state == TEditState::HeldBack || state == TEditState::ChangedOnServer;
}

}  // namespace

// The panel starts hidden, and its own toggle action serves as the menu item, so the check mark
// follows the dock even when the user closes it by its title bar.
void TMainForm::BuildOpenEdits() {
    OpenEdits = new TOpenEditsPanel(this);
    addDockWidget(Qt::BottomDockWidgetArea, OpenEdits);
    OpenEdits->hide();
    MenuItem_OpenEdits = OpenEdits->toggleViewAction();
    MenuItem_OpenEdits->setObjectName(QStringLiteral("MenuItem_OpenEdits"));
    MenuItem_OpenEdits->setText(tr("Open &edits"));
    MenuItem_OpenEdits->setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+E")));
    Settings1->insertAction(MenuItem_About, MenuItem_OpenEdits);
    // A few rows high when it first shows, under the tree and the view.
    connect(OpenEdits, &QDockWidget::visibilityChanged, this, [this](bool visible) {
        // The flag limits the sizing to the first showing, so a height the user drags later
        // survives hiding and showing. With a font 16 pixels high the dock asks for 192.
        if (visible && !OpenEditsSized) {
            OpenEditsSized = true;
            resizeDocks({OpenEdits}, {OpenEdits->fontMetrics().height() * 12}, Qt::Vertical);
        }
    });

    OpenEdits->OnStoreNow = [this](int key) { OpenEditsStoreNow(key); };
    OpenEdits->OnDiff = [this](int key) { OpenEditsDiff(key); };
    OpenEdits->OnOpen = [this](int key) { OpenEditsOpen(key); };
    OpenEdits->OnForget = [this](int key) { OpenEditsForget(key); };
    connect(&Bench.Edits, &TOpenEdits::Changed, this, [this] { ShowOpenEdits(); });
}

void TMainForm::ShowOpenEdits() {
    std::vector<TOpenEditRow> rows;
    for (const TOpenEdit &edit : Bench.Edits.All()) {
        TOpenEditRow row;
        row.Key = edit.Key;
        row.Path = edit.Path;
        row.Kind = edit.MetaType;
        row.Editor = edit.Outside ? S(tr("own editor")) : Fill(tr("TheEditor %1"), {IntToText(edit.Window)});
        row.State = EditStateText(edit);
        row.WorkFile = edit.Outside ? WorkDir + "/" + edit.WorkFile : std::string();
        row.Attention = NeedsAttention(edit.State);
        rows.push_back(std::move(row));
    }
    OpenEdits->SetRows(rows);
}

void TMainForm::OpenEditsStoreNow(int key) {
    const TOpenEdit *edit = Bench.Edits.Find(key);
    if (!edit || Busy())
        return;
    if (!edit->Outside) {
        if (TTheEditor *window = EditorByNumber(edit->Window))
            window->SaveClick();
        return;
    }
    const std::string name = edit->WorkFile;
    const std::string before = EditStateText(*edit);
    Bench.StoreWorkFileNow(name);
    // Nothing went: the file holds what the server was last given.
    if (const TOpenEdit *after = Bench.Edits.OfWorkFile(name); after && EditStateText(*after) == before &&
                                                             after->State != TEditState::Modified)
        SetPanelText(4, Fill(tr("Nothing to store: %1 holds what was last stored."), {WorkDir + "/" + name}));
}

void TMainForm::OpenEditsDiff(int key) {
    const TOpenEdit *edit = Bench.Edits.Find(key);
    if (!edit || Busy())
        return;
    std::string mine;
    if (edit->Outside) {
        TFileStamp stamp;
        if (!ReadOwnFile(WorkDir + "/" + edit->WorkFile, mine, stamp)) {
            ReportRefusal(Fill(tr("The working file %1 could not be read."), {WorkDir + "/" + edit->WorkFile}));
            return;
        }
    } else if (TTheEditor *window = EditorByNumber(edit->Window)) {
        mine = window->SourceText();
    }
    const std::string path = edit->Path;
    // Only shown: what later stores are checked against stays as it was,
    // so that "Keep mine" leaves the next store's question to come.
    const TSource theirs = Session.ReadSource(path, edit->MetaType);
    if (theirs.Result != 0) {
        if (!theirs.Why.empty())
            ReportRefusal(Fill(tr("The source of %1 could not be read: %2"), {path, ReasonText(theirs.Why)}));
        return;
    }
    CompareWithServer(path, theirs.Text, mine);
}

void TMainForm::CompareWithServer(const std::string &path, const std::string &theirs, const std::string &mine) {
    if (theirs == mine) {
        SetPanelText(4, Fill(tr("The server holds the same text for %1."), {path}));
        return;
    }
    ShowTheirs(path, theirs, mine);
}

// Needs no server, so unlike storing and comparing it also works while a request is running.
void TMainForm::OpenEditsOpen(int key) {
    const TOpenEdit *edit = Bench.Edits.Find(key);
    if (!edit)
        return;
    if (!edit->Outside) {
        if (TTheEditor *window = EditorByNumber(edit->Window)) {
            window->show();
            window->raise();
            window->activateWindow();
        }
        return;
    }
    // The working file as it is, in the editor the settings name (or the
    // desktop's for its type).
    const std::string file = WorkDir + "/" + edit->WorkFile;
    if (Bench.Settings.EditBy == TEditBy::Exe)
        RunProgram(Bench.Settings.EditorExecutable, file);
    else
        ShellOpen(file);
}

void TMainForm::OpenEditsForget(int key) {
    const TOpenEdit *edit = Bench.Edits.Find(key);
    if (!edit)
        return;
    const std::string path = edit->Path;
    const std::string text =
        edit->Outside ? Fill(tr("Forget the open edit of %1? Quillet stops watching its working file %2."),
                             {path, WorkDir + "/" + edit->WorkFile})
                      : Fill(tr("Forget the open edit of %1? Its TheEditor window closes."), {path});
    if (AskYesNo(text, mrNo) != mrYes)
        return;
    // The question let other handlers run.
    if (!(edit = Bench.Edits.Find(key)))
        return;
    if (!edit->Outside) {
        // The window asks about text not yet saved, as when it is closed.
        if (TTheEditor *window = EditorByNumber(edit->Window))
            window->close();
        return;
    }
    const std::string file = WorkDir + "/" + edit->WorkFile;
    if (Bench.ForgetWorkFile(edit->WorkFile))
        Prompts().Message(this, TMessageRequest{Fill(tr("The working file %1 holds changes that were not stored. It "
                                                        "stays where it is."),
                                                     {file}),
                                                TMsgIcon::Information, {mrOk}, mrOk, mrOk});
    else
        SetPanelText(4, Fill(tr("Forgot %1; its working file was removed."), {path}));
}
