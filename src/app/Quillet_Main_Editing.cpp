// The main window's part in editing: handing sources to outside editors,
// the change watcher's timer, storing, and the built-in editor windows.

#include "app/Quillet_Main.h"

#include "app/MainHelpers.h"
#include "app/WindowPlaces.h"

#include "forms/BrowserView.h"
#include "forms/Colors.h"
#include "forms/Prompts.h"
#include "forms/Quillet_Settings.h"
#include "forms/RunCmd.h"
#include "forms/Quillet_ObjectInfo.h"
#include "lib/StringLib.h"
#include "session/KindRules.h"
#include "net/xmlrpclib.h"

#include <QCheckBox>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStatusBar>
#include <QTime>

using namespace mainform;

// ---------------------------------------------------------------------------
// Editing

int32_t TMainForm::FetchSource(QTreeWidgetItem *node, std::vector<std::string> &lines) {
    // The kind on the record decides how the session reads the source. On any result but xrOk the
    // caller's lines stay as they were.
    const TItem *record = RecordOf(node);
    const TSource source = Session.FetchSource(record->Path, record->MetaType);
    if (source.Result == xrOk)
        lines = SplitLines(source.Text);
    return source.Result;
}

// Passing null for explained means a caller here cannot learn whether the user was already told of
// a failure; EditExecute needs that and calls EditSourceSaying itself.
int32_t TMainForm::EditSource(QTreeWidgetItem *node) { return EditSourceSaying(node, nullptr); }

int32_t TMainForm::EditSourceSaying(QTreeWidgetItem *node, bool *explained) {
    if (!node)
        return xrNoAnswer;
    const TSettingsValue &settings = Bench.Settings;
    if (settings.EditBy == TEditBy::TheEditor)
        return OpenInTheEditor(node, explained);

    const uint64_t serial = RecordOf(node)->Serial;
    const TSource source = FetchSourceTelling(node, explained);
    if (source.Result != xrOk)
        return source.Result;

    TItem *record = Session.Records.Find(serial);
    if (!record)
        return xrOk;
    if (record->LastOpened > 0) {
        TMessageRequest question;
        question.Text = Fill(tr("The source of %1 was saved in the file '%2' and opened in the editor once before. "
                                "Quillet cannot see if it was closed again. Do you want to open it once more ?"),
                             {record->Id, record->EditFile});
        question.Buttons = {mrYes, mrNo};
        question.DefaultButton = mrYes;
        question.EscapeButton = mrCancel;  // only No stops
        if (Prompts().Message(this, question) == mrNo)
            return xrOk;
        if (!Session.Records.Find(serial))
            return xrOk;
    }
    if (!(node = NodeOf(serial)))
        return xrOk;

    // DTML takes the configured extension; the other kinds their id's own
    // (which the id already ends in), else their kind's.
    const TItem *r = RecordOf(node);
    const bool ownExtension = SourceKindOf(r->MetaType) != TSourceKind::Dtml && !IdExtension(r->Id).empty();
    const std::string extension =
        ownExtension ? std::string()
                     : WorkFileExtension(r->Id, r->MetaType, r->ContentType, {settings.DefaultExtension});
    const std::string file = Session.HandOut(serial, TreeView->AbsoluteIndex(node), source.Text, extension);
    if (const TItem *handed = Session.Records.Find(serial))
        Bench.Edits.AddWorkFile(handed->EditFile, serial, handed->Path, handed->MetaType);
    if (settings.EditBy == TEditBy::Exe)
        RunProgram(settings.EditorExecutable, file);
    else if (settings.EditBy == TEditBy::Extension)
        ShellOpen(file);
    return xrOk;
}

bool TMainForm::EditableNode(QTreeWidgetItem *node, bool tell) {
    TItem *record = RecordOf(node);
    const TSourceKind kind = SourceKindOf(record->MetaType);
    if (kind == TSourceKind::None)
        return false;
    if (kind != TSourceKind::File)
        return true;
    const uint64_t serial = record->Serial;
    const std::string path = record->Path;
    if (record->ContentType.empty()) {
        const std::string type = Session.FileContentType(path);
        // Stopped by the user: no type was read, so none is kept or told.
        if (Session.Stopped()) {
            SetPanelText(4, StoppedNote(Fill(tr("the source of %1 was not read."), {path})));
            return false;
        }
        if (!(record = Session.Records.Find(serial)))
            return false;
        record->ContentType = type;
        if (FormObject)
            FormObject->ShowObject(*record);
    }
    if (IsTextContentType(record->ContentType))
        return true;
    if (tell)
        Prompts().Message(this, TMessageRequest{Fill(tr("%1 is a File of the type %2, not text: Quillet opens no "
                                                        "source for it."),
                                                     {path, record->ContentType.empty() ? S(tr("(unknown)"))
                                                                                        : record->ContentType}),
                                                TMsgIcon::Information, {mrOk}, mrOk, mrOk});
    return false;
}

// With a window, an empty diagnostic still goes to its status bar and wipes the complaint of an
// earlier save. Without one, an empty diagnostic is dropped, so whatever panel 4 says stays.
void TMainForm::ShowDiagnostic(const std::string &path, const std::string &diagnostic, TTheEditor *window) {
    const std::string id = PathId(path);
    const std::string text = diagnostic.empty() ? std::string() : id + ": " + diagnostic;
    if (window)
        window->StatusBar1->showMessage(Q(text));
    else if (!text.empty())
        SetPanelText(4, text);
}

TSource TMainForm::FetchSourceTelling(QTreeWidgetItem *node, bool *explained) {
    const TItem *record = RecordOf(node);
    const std::string path = record->Path;
    TSource source = Session.FetchSource(path, record->MetaType);
    // An answer that broke off is no source: nothing opens, and the user
    // learns why.  A fetch the user stopped is only noted.
    if (source.Result != xrOk && WasStopped(source.Why)) {
        SetPanelText(4, StoppedNote(Fill(tr("the source of %1 was not read."), {path})));
        if (explained)
            *explained = true;
    } else if (source.Result != xrOk && !source.Why.empty()) {
        Prompts().Message(this, TMessageRequest{Fill(tr("The source of %1 could not be read: %2"),
                                                     {path, ReasonText(source.Why)}),
                                                TMsgIcon::Warning, {mrOk}, mrOk, mrOk});
        if (explained)
            *explained = true;
    }
    return source;
}

void TMainForm::EditExecute() {
    QTreeWidgetItem *node = Selected();
    if (!node)
        return;
    const uint64_t serial = RecordOf(node)->Serial;
    if (SourceKindOf(RecordOf(node)->MetaType) == TSourceKind::File && !EditableNode(node, true))
        return;
    if (!(node = NodeOf(serial)))
        return;
    bool explained = false;
    if (EditSourceSaying(node, &explained) != 0 && !explained)
        ShowMessage(S(tr("no source available or error executing the editor")));
}

void TMainForm::WatchTimerTick() { Bench.WatchRound(); }

namespace {

// Notes the time of the user's every key, click and wheel turn.
class TInputClock : public QObject {
public:
    explicit TInputClock(QObject *parent) : QObject(parent) { Since.start(); }
    bool eventFilter(QObject *watched, QEvent *event) override {
        const QEvent::Type type = event->type();
        if (type == QEvent::KeyPress || type == QEvent::MouseButtonPress || type == QEvent::Wheel)
            Since.restart();
        return QObject::eventFilter(watched, event);
    }
    bool Paused() const { return Since.elapsed() >= kPauseMs; }

private:
    static constexpr qint64 kPauseMs = 2000;
    QElapsedTimer Since;
};

}  // namespace

void TMainForm::CheckOpenSources() {
    if (!InputClock) {
        InputClock = new TInputClock(this);
        qApp->installEventFilter(InputClock);
    }
    // A question or dialog on the screen waits for the user, who may be
    // about to store; a user typing or clicking would lose input to the
    // request's wait.
    if (Busy() || RenamingSerial != 0 || QApplication::activeModalWidget() || TreeView->topLevelItemCount() == 0 ||
        !TreeView->isEnabled() || !static_cast<TInputClock *>(InputClock)->Paused())
        return;
    Bench.ServerRound();
}

bool TMainForm::StoreSource(QTreeWidgetItem *node, const std::string &text) {
    TItem *record = RecordOf(node);
    return StoreSourceAt(record->Path, record->Title, text);
}

bool TMainForm::StoreSourceAt(const std::string &path, const std::string &title, const std::string &text) {
    // StoreSource passes references into the record itself. The copies of path and title keep both
    // valid through the store, and the failure report still has its path if the record is gone.
    const std::string where = path;
    const TStoreOutcome outcome = Session.StoreSource(where, std::string(title), text);
    if (!outcome.Stored())
        Bench.ReportStoreFailure(where, outcome);
    return outcome.Stored();
}

void TMainForm::ReportRefusal(const std::string &text) {
    Prompts().Message(this, TMessageRequest{text, TMsgIcon::Warning, {mrOk}, mrOk, mrOk});
}

// Does nothing when the setting is off or the object has left the tree.
void TMainForm::DisplayAfterStore(uint64_t serial, bool refresh) {
    if (!Bench.Settings.DisplayAfterEdit)
        return;
    if (QTreeWidgetItem *node = NodeOf(serial)) {
        Select(node);
        ViewInBrowser(node, refresh);
    }
}

TTheEditor *TMainForm::EditorByNumber(int32_t number) const {
    for (TTheEditor *w : Editors)
        if (w->EditorIndex == number)
            return w;
    return nullptr;
}

int32_t TMainForm::OpenInTheEditor(QTreeWidgetItem *node) { return OpenInTheEditor(node, nullptr); }

// Opens one window per object: an open one is raised, otherwise the lock, the fetch and the new
// window follow in that order. Closing the window is undone step by step in EditorClosed.
int32_t TMainForm::OpenInTheEditor(QTreeWidgetItem *node, bool *explained) {
    if (!node)
        return xrNoAnswer;
    TItem *record = RecordOf(node);
    const uint64_t serial = record->Serial;
    // An open window is only brought forward. Nothing is fetched, so text not yet stored in it is
    // not replaced.
    if (TTheEditor *open = EditorOf(*record)) {
        open->show();
        open->raise();
        open->activateWindow();
        return xrOk;
    }
    // Someone else's WebDAV lock makes it a window for reading; with the
    // setting on, the editor takes a lock of its own first.
    const std::string path = record->Path;
    // The lock is asked for before the fetch, so that with a lock of its own the editor reads text
    // that others are already kept from changing.
    const std::string lockedBy = LockBeforeEditing(path);
    if (!(node = NodeOf(serial)))
        return xrOk;
    const TSource source = FetchSourceTelling(node, explained);
    // Without a window nothing would give the lock back later, so it is released here. A record
    // that vanished after a good fetch still returns xrOk.
    if (source.Result != xrOk || !(record = Session.Records.Find(serial))) {
        ReleaseEditLock(path);
        return source.Result;
    }

    // Window numbers are never used twice, so a number names one window for
    // the whole run, whichever windows close meanwhile.
    const int32_t number = NextEditorNumber++;
    auto *w = new TTheEditor(this, this);
    Editors.push_back(w);
    // The tag plus number ties the record to its window: window 12 is stored as the tag followed
    // by 12, which EditorOf takes apart again and EditorClosed compares.
    record->EditFile = kEditorTag + IntToText(number);
    w->EditorIndex = number;
    w->NodeSerial = serial;
    w->MetaType = record->MetaType;
    w->ContentType = record->ContentType;
    w->SetSourceKind(record->MetaType, record->ContentType);
    w->SetEditorObject(record->Path);
    w->LockedBy = lockedBy;
    // The source as it came, with no line break added: a save of the
    // unchanged text stores exactly the bytes that were fetched.
    w->LoadSource(source.Text);
    ApplyEditorLook(w);
    Bench.Edits.AddWindow(number, serial, record->Path, record->MetaType);
    // Connected after LoadSource and AddWindow, so filling the box does not report a change and
    // the number is already registered when the first report comes.
    connect(w, &TTheEditor::ModifiedChanged, this,
            [this, number](bool modified) { Bench.Edits.SetWindowModified(number, modified); });
    if (const auto size = SavedEditorSize(PlacesFile))
        w->resize(*size);
    w->show();
    return xrOk;
}

// Finds the object's window, first by the number in EditFile, then by serial among all windows. A
// window showing only the server's version is skipped in that search, as it is not the one being
// edited.
TTheEditor *TMainForm::EditorOf(const TItem &record) const {
    TTheEditor *open = nullptr;
    if (IsEditorTag(record.EditFile))
        open = EditorByNumber(TextToInt(record.EditFile.substr(std::string(kEditorTag).size(), 5)));
    // A window stays the object's own while an outside editor took the
    // object's EditFile meanwhile: still one window per object.
    if (!open || open->NodeSerial != record.Serial)
        for (TTheEditor *w : Editors)
            if (w->NodeSerial == record.Serial && !w->TheirsOnly)
                open = w;
    // The number alone is not enough: BeginConnection sets NodeSerial to 0 on open windows, so a
    // window found by its tag must still carry this record's serial.
    return open && open->NodeSerial == record.Serial ? open : nullptr;
}

void TMainForm::ApplyEditorLook(TTheEditor *w) {
    const TSettingsValue &settings = Bench.Settings;
    QFont font(Q(settings.EditorFontName));
    const int32_t size = TextToInt(settings.EditorFontSize);
    // A size of zero or less leaves the font at its default size.
    if (size > 0)
        font.setPointSize(size);
    w->Memo->setFont(font);
    w->SetEditorColors(ColorFromValue(TextToInt(settings.EditorFontColor)),
                       ColorFromValue(TextToInt(settings.EditorBackgroundColor)));
}

// Returns true only when the server took the text. The workbench decides whether to send at all,
// from the window's state gathered here, including whether it is orphaned or read-only.
bool TMainForm::EditorSave(TTheEditor *window) {
    TDocumentRef document{window->NodeSerial, window->ObjectPath, window->MetaType, window->ContentType,
                          window->Orphaned, window->ReadOnly(), window->EditorIndex};
    const TDocumentSave save = Bench.SaveDocument(document, window->SourceText());
    // Taken over even when nothing was sent. After a new connection the window's serial is 0, and
    // this is where the one the workbench settled on reaches it.
    window->NodeSerial = save.Serial;
    if (!save.Sent)
        return false;
    if (save.Stored) {
        // What Zope made of the text is what the box shows from now on,
        // where the user was.
        if (save.TextChanged)
            window->ShowStoredText(save.StoredText);
        // Called with an empty diagnostic too, which clears the complaint of the save before.
        ShowDiagnostic(save.Path, save.Diagnostic, window);
    }
    if (Bench.Settings.DisplayAfterEdit) {
        if (QTreeWidgetItem *node = NodeOf(save.Serial)) {
            Select(node);
            ViewInBrowser(node, false);
            Browser->reload();
        }
    }
    return save.Stored;
}

// ---------------------------------------------------------------------------
// What the workbench asks of the window

TConflictAnswer TMainForm::AskOverwrite(const std::string &path) {
    TMessageRequest question;
    question.Text = Fill(tr("The source of %1 was changed on the server since Quillet last fetched or stored it. "
                            "Storing now would overwrite that change."),
                         {path});
    question.Icon = TMsgIcon::Warning;
    question.Buttons = {mrOverwriteTheirs, mrKeepMine, mrShowTheirs};
    question.Captions = {S(tr("&Overwrite theirs")), S(tr("&Keep mine, do not send")), S(tr("&Show theirs"))};
    question.DefaultButton = mrKeepMine;
    question.EscapeButton = mrKeepMine;
    switch (Prompts().Message(this, question)) {
    case mrOverwriteTheirs: return TConflictAnswer::OverwriteTheirs;
    case mrShowTheirs: return TConflictAnswer::ShowTheirs;
    default: return TConflictAnswer::KeepMine;
    }
}

void TMainForm::Warn(const std::string &text) { ReportRefusal(text); }

void TMainForm::Note(const std::string &text) { SetPanelText(4, text); }

void TMainForm::WorkFileStored(uint64_t serial, const std::string &path, const std::string &diagnostic) {
    // Said where the user looks: the store went, and when (Zope's
    // complaint, when it has one, says more).
    if (diagnostic.empty())
        SetPanelText(4, Fill(tr("Saved %1 at %2"), {path, TimeOfDayText()}));
    ShowDiagnostic(path, diagnostic, nullptr);
    DisplayAfterStore(serial, true);
}

// Takes the window out of each place that refers to it. Its fields are read throughout, so its
// destruction is put off to the end.
void TMainForm::EditorClosed(TTheEditor *window) {
    EditorConnections.erase(window->EditorIndex);
    // The next window opens as large as this one was.
    SaveEditorSize(PlacesFile, window->size());
    // EditFile is cleared only while it still names this window. If an outside editor's file took
    // its place meanwhile, that name stays.
    if (TItem *record = Session.Records.Find(window->NodeSerial))
        if (record->EditFile == kEditorTag + IntToText(window->EditorIndex))
            record->EditFile.clear();
    Bench.Edits.RemoveWindow(window->EditorIndex);
    // Once out of the list, the window is no longer reached by the loops over Editors, such as the
    // one for a new connection.
    auto it = std::find(Editors.begin(), Editors.end(), window);
    if (it != Editors.end())
        Editors.erase(it);
    // The editor's WebDAV lock goes back with its last window.
    if (!window->TheirsOnly)
        ReleaseEditLock(window->ObjectPath);
    // Destroyed once its own close handling has returned.
    window->deleteLater();
}
