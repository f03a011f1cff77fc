// The history of an object and the server's text against the user's: the
// tree's "History…" and the conflict question's "Show theirs", both shown
// in a diff view (forms/Quillet_History.h).

#include "app/Quillet_Main.h"

#include "app/MainHelpers.h"
#include "forms/Prompts.h"
#include "forms/QtText.h"
#include "forms/Quillet_History.h"
#include "forms/Quillet_ObjectInfo.h"
#include "session/KindRules.h"

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QTime>

// Connects the tree's selection to a history dialog, and shows a server text beside the user's own
// in a second dialog. Both dialogs do their work through callbacks set here, which capture paths,
// serials and texts by value, so they don't depend on a tree node or record that may vanish while
// the dialog is open. Whatever is needed after a question or a request is looked up again by
// serial. A restore or a takeover changes the editor window or working file only after the server
// or the user has said yes.
void TMainForm::BuildHistory() {
    History = PopupMenu1->addAction(tr("&History\u2026"));
    History->setObjectName(QStringLiteral("History"));
    connect(History, &QAction::triggered, this, [this] { HistoryExecute(); });
}

void TMainForm::HistoryExecute() {
    QTreeWidgetItem *node = Selected();
    if (!node || Busy())
        return;
    const TItem *record = RecordOf(node);
    // Copied out of the record because the callbacks below outlive this call, while the record may
    // not.
    const std::string path = record->Path, metaType = record->MetaType;
    const uint64_t serial = record->Serial;
    // Zope keeps the revisions of the objects that are Historical (DTML,
    // Page Templates, Scripts, Files): the kinds with a source.
    if (SourceKindOf(metaType) == TSourceKind::None) {
        ShowMessage(metaType.empty() ? Fill(tr("Quillet shows the history of DTML Methods and Documents, Page "
                                               "Templates, Scripts (Python) and Files; %1 is none of them."),
                                            {path})
                                     : Fill(tr("Quillet shows the history of DTML Methods and Documents, Page "
                                               "Templates, Scripts (Python) and Files; %1 is a %2."),
                                            {path, metaType}));
        return;
    }
    auto *w = new THistoryDialog(this, path);
    HistoryWindow = w;
    // The test against w matters when a second history has been opened meanwhile: the first
    // dialog's end must not clear the pointer to the newer one.
    connect(w, &QObject::destroyed, this, [this, w] {
        if (HistoryWindow == w)
            HistoryWindow = nullptr;
    });
    w->ReadHistory = [this, path] { return Session.History(path); };
    w->ReadRevision = [this, path](const std::string &key) { return Session.RevisionSource(path, key); };
    // The serial finds the record and its editor again at the time of the restore; path and
    // metaType are what the request to the server is made with.
    w->Restore = [this, w, serial, path, metaType](const THistoryEntry &entry) {
        return RestoreRevision(w, serial, path, metaType, entry);
    };
    w->show();
    w->raise();
    w->activateWindow();
    // The revision before the present one is the likeliest to look at.
    if (w->Reload() && !w->Entries().empty())
        w->SelectRevision(w->Entries().size() > 1 ? 1 : 0);
}

// Asks, has the server restore the revision, then brings the record's title, the object window and
// an open editor into line with it. False means busy, declined or not restored. True means the
// server took the revision, even if its text could not be read back.
bool TMainForm::RestoreRevision(QWidget *over, uint64_t serial, const std::string &path, const std::string &metaType,
                                const THistoryEntry &entry) {
    if (Busy())
        return false;
    const TItem *record = Session.Records.Find(serial);
    // Serves only the wording of the question; with the record gone it is null and the sentence
    // about unsaved changes is left out.
    const TTheEditor *open = record ? EditorOf(*record) : nullptr;
    TMessageRequest question;
    question.Text = Fill(tr("Restore the revision of %1 of %2? It becomes the object's source on the server (with "
                            "the title it had then); the later revisions stay in the history."),
                         {path, entry.Time});
    if (open && open->Modified)
        question.Text += " " + S(tr("The changes not saved in its editor window are replaced by it."));
    question.Icon = TMsgIcon::Question;
    question.Buttons = {mrYes, mrNo};
    question.Captions = {S(tr("&Restore")), S(tr("Do &not restore"))};
    // Return and Esc both leave the object as it is; restoring takes a deliberate choice.
    question.DefaultButton = mrNo;
    question.EscapeButton = mrNo;
    TPromptOwner owner(over);
    if (Prompts().Message(over, question) != mrYes)
        return false;
    const TStoreOutcome restored = Session.RestoreRevision(path, metaType, entry.Key);
    if (!restored.Stored()) {
        const std::string text =
            Fill(tr("The revision of %1 was not restored: %2"), {path, ReasonText(restored.Why)});
        // A stopped session gets a note instead of a warning; the result is false either way.
        if (Session.Stopped())
            Note(text);
        else
            Warn(text);
        return false;
    }
    SetPanelText(4, Fill(tr("Restored %1 to its revision of %2"), {path, entry.Time}));
    // The revision brings back the title it had then: the object window
    // shows it at once, not only after the folder's next listing.
    std::string title;
    // If the title can't be had, the record keeps its old one and the restore still counts as
    // done.
    if (Session.CurrentTitle(path, title))
        if (TItem *now = Session.Records.Find(serial)) {
            now->Title = title;
            // Only when the object window shows this very object, so that it isn't switched away
            // from another one.
            if (FormObject && ShownSerial == serial)
                FormObject->ShowObject(*now);
        }
    // The request let other handlers run: the window is found again.
    if (const TItem *now = Session.Records.Find(serial))
        if (TTheEditor *editor = EditorOf(*now)) {
            if (restored.ReadBack)
                editor->ShowStoredText(restored.StoredText);
            else
                Warn(Fill(tr("The revision of %1 was restored, but its source could not be read back: its editor "
                             "window still shows the text it had."),
                          {path}));
        }
    return true;
}

void TMainForm::ShowTheirs(const std::string &path, const std::string &theirs, const std::string &mine) {
    const TItem *record = Session.Records.FindPath(path);
    // A QPointer, because the user may close the editor while the dialog is open; the callback
    // below then finds null.
    QPointer<TTheEditor> editor = record ? EditorOf(*record) : nullptr;
    // Without a window of it, a working file of the object's takes theirs.
    std::string workFile;
    // If several working files belong to the path, the last one listed is taken.
    if (!editor)
        for (const TOpenEdit &edit : Bench.Edits.All())
            if (edit.Outside && edit.Path == path)
                workFile = edit.WorkFile;
    // Beside the editor the user saved from.
    auto *w = new TTheirsDialog(editor ? static_cast<QWidget *>(editor.data()) : this, path, theirs, mine,
                                editor != nullptr || !workFile.empty());
    TheirsWindow = w;
    connect(w, &QObject::destroyed, this, [this, w] {
        if (TheirsWindow == w)
            TheirsWindow = nullptr;
    });
    // Returning false, on a refusal or a failed write, leaves before TheirsSeen, so the server's
    // text is not reported as taken. An editor gets the text without a question here; only a
    // working file is asked about.
    w->OnTakeTheirs = [this, w, editor, workFile, path, theirs] {
        if (!editor && !workFile.empty()) {
            // The outside editor's file is overwritten: asked first.
            const std::string file = WorkDir + "/" + workFile;
            TPromptOwner owner(w);
            if (AskYesNo(Fill(tr("Replace the text of the working file %1 with the server's? What it holds now "
                                 "and was not stored is lost."),
                              {file}),
                         mrNo) != mrYes)
                return false;
            if (!Session.TakeIntoWorkFile(workFile, theirs)) {
                ReportRefusal(Fill(tr("The working file %1 could not be written; it keeps its text."), {file}));
                return false;
            }
            SetPanelText(4, Fill(tr("The working file %1 holds the server's text of %2 now; your editor may have to "
                                    "load it again."),
                                 {file, path}));
        }
        // The last argument tells the two answers apart: true when the server's text replaces the
        // user's, false for a merge.
        Bench.TheirsSeen(path, theirs, true);
        if (editor)
            editor->LoadSource(theirs);
        return true;
    };
    // Replaces no text here: the editor or working file keeps what it holds.
    w->OnMerge = [this, path, theirs] { Bench.TheirsSeen(path, theirs, false); };
    w->show();
    w->raise();
}
