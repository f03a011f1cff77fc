// The main window's part in editing: handing sources to outside editors,
// the change watcher's timer, storing, and the built-in editor windows.

#include "app/Quillet_Main.h"

#include "app/MainHelpers.h"

#include "forms/BrowserView.h"
#include "forms/Colors.h"
#include "forms/Prompts.h"
#include "forms/Quillet_Settings.h"
#include "lib/RunCmd.h"
#include "lib/StringLib.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>

using namespace mainform;

// ---------------------------------------------------------------------------
// Editing

int32_t TMainForm::FetchSource(QTreeWidgetItem *node, std::vector<std::string> &lines) {
    const TItem *record = RecordOf(node);
    const TSource source = Session.FetchSource(record->Path, record->MetaType);
    if (source.Result == xrOk)
        lines = SplitLines(source.Text);
    return source.Result;
}

int32_t TMainForm::EditSource(QTreeWidgetItem *node) {
    if (!node)
        return xrNoAnswer;
    if (Settings->EditByTheEditor->isChecked())
        return OpenInTheEditor(node);

    const uint64_t serial = RecordOf(node)->Serial;
    std::vector<std::string> source;
    const int32_t result = FetchSource(node, source);
    if (result != xrOk)
        return result;

    TItem *record = Session.Records.Find(serial);
    if (!record)
        return xrOk;
    if (record->LastOpened > 0) {
        TMessageRequest question;
        question.Text = "The source of " + record->Id + " was saved in the file '" + record->EditFile +
                        "' and opened in the editor once before. Quillet cannot see if it was closed "
                        "again. Do you want to open it once more ?";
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

    const std::string file = Session.HandOut(serial, TreeView->AbsoluteIndex(node), JoinLines(source),
                                             S(Settings->DefaultExtension->text()));
    if (Settings->EditByExe->isChecked())
        RunProgram(S(Settings->EditorExecutable->text()), file);
    else if (Settings->EditByExtension->isChecked())
        ShellOpen(file);
    return xrOk;
}

void TMainForm::EditExecute() {
    QTreeWidgetItem *node = Selected();
    if (!node)
        return;
    if (EditSource(node) != 0)
        ShowMessage("no source available or error executing the editor");
}

void TMainForm::WatchTimerTick() {
    // A tick that begins inside another tick's server call would find the
    // same file still newer and store it twice.
    if (InWatcherTick)
        return;
    TFlagGuard inTick(InWatcherTick);

    for (const TDueFile &due : Session.DueWorkFiles(S(Settings->DefaultExtension->text()))) {
        const TZopeSession::TWorkFileStore store = Session.StoreWorkFile(due);
        if (!store.Found)
            continue;
        if (!store.Outcome.Stored())
            ReportStoreFailure(store.Path, store.Outcome);
        DisplayAfterStore(due.Serial, true);
    }
}

bool TMainForm::StoreSource(QTreeWidgetItem *node, const std::string &text) {
    TItem *record = RecordOf(node);
    return StoreSourceAt(record->Path, record->Title, text);
}

bool TMainForm::StoreSourceAt(const std::string &path, const std::string &title, const std::string &text) {
    // Copies: the callers pass a record's fields, and the record can go
    // while the call lets other handlers run.
    const std::string where = path;
    const TStoreOutcome outcome = Session.StoreSource(where, std::string(title), text);
    if (!outcome.Stored())
        ReportStoreFailure(where, outcome);
    return outcome.Stored();
}

void TMainForm::ReportStoreFailure(const std::string &path, const TStoreOutcome &outcome) {
    Prompts().Message(this, TMessageRequest{"The source of " + path + " was not stored: " + outcome.Why,
                                            TMsgIcon::Warning, {mrOk}, mrOk, mrOk});
}

void TMainForm::DisplayAfterStore(uint64_t serial, bool refresh) {
    if (!Settings->DisplayAfterEdit->isChecked())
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

int32_t TMainForm::OpenInTheEditor(QTreeWidgetItem *node) {
    if (!node)
        return xrNoAnswer;
    TItem *record = RecordOf(node);
    const uint64_t serial = record->Serial;
    TTheEditor *open = nullptr;
    if (IsEditorTag(record->EditFile))
        open = EditorByNumber(TextToInt(record->EditFile.substr(std::string(kEditorTag).size(), 5)));
    // A window stays the object's own while an outside editor took the
    // object's EditFile meanwhile: still one window per object.
    if (!open || open->NodeSerial != serial)
        for (TTheEditor *w : Editors)
            if (w->NodeSerial == serial)
                open = w;
    if (open && open->NodeSerial == serial) {
        open->show();
        open->raise();
        open->activateWindow();
        return xrOk;
    }
    std::vector<std::string> shown;
    const int32_t result = FetchSource(node, shown);
    if (result != xrOk)
        return result;
    // The box shows every line followed by a line break, as the source
    // came; a save of the unchanged text gives the same source back.
    if (!shown.empty())
        shown.emplace_back();
    if (!(record = Session.Records.Find(serial)))
        return xrOk;

    // Window numbers are never used twice, so a number names one window for
    // the whole run, whichever windows close meanwhile.
    const int32_t number = NextEditorNumber++;
    auto *w = new TTheEditor(this, this);
    Editors.push_back(w);
    record->EditFile = kEditorTag + IntToText(number);
    w->EditorIndex = number;
    w->NodeSerial = serial;
    w->LoadEditorText(shown);
    w->SetEditorObject(record->Path);

    QFont font(Q(S(Settings->EditorFontName->text())));
    const int32_t size = TextToInt(S(Settings->EditorFontSize->text()));
    if (size > 0)
        font.setPointSize(size);
    w->Memo->setFont(font);
    w->SetEditorColors(ColorFromValue(TextToInt(S(Settings->EditorFontColor->text()))),
                       ColorFromValue(TextToInt(S(Settings->EditorBackgroundColor->text()))));
    w->show();
    return xrOk;
}

bool TMainForm::EditorSave(TTheEditor *window) {
    TItem *record = Session.Records.Find(window->NodeSerial);
    if (!record) {
        Prompts().Message(this, TMessageRequest{"The source of " + window->ObjectPath +
                                                    " was not stored: the object is no longer known "
                                                    "(it was deleted, or Quillet connected anew).",
                                                TMsgIcon::Warning, {mrOk}, mrOk, mrOk});
        return false;
    }
    const std::string text = EscapeMarkup(JoinLinesWith(window->EditorLines(), "\r\n"));
    const uint64_t serial = record->Serial;
    const bool stored = StoreSourceAt(record->Path, record->Title, text);
    if (Settings->DisplayAfterEdit->isChecked()) {
        if (QTreeWidgetItem *node = NodeOf(serial)) {
            Select(node);
            ViewInBrowser(node, false);
            Browser->reload();
        }
    }
    return stored;
}

void TMainForm::EditorClosed(TTheEditor *window) {
    if (TItem *record = Session.Records.Find(window->NodeSerial))
        if (record->EditFile == kEditorTag + IntToText(window->EditorIndex))
            record->EditFile.clear();
    auto it = std::find(Editors.begin(), Editors.end(), window);
    if (it != Editors.end())
        Editors.erase(it);
    // Destroyed once its own close handling has returned.
    window->deleteLater();
}
