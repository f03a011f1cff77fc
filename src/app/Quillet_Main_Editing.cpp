// The main window's part in editing: fetching sources, working files,
// the change watcher, storing, and the built-in editor windows.

#include "app/Quillet_Main.h"

#include "app/MainHelpers.h"

#include "forms/Colors.h"
#include "forms/Prompts.h"
#include "forms/Quillet_Settings.h"
#include "lib/Errors.h"
#include "lib/RunCmd.h"
#include "lib/StringLib.h"
#include "lib/WorkFiles.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QWebEngineView>


using namespace mainform;

namespace {

// The text between the first open and close marks after from, or "".
std::string Between(const std::string &text, const std::string &open, const std::string &close,
                    size_t from = 0) {
    size_t a = text.find(open, from);
    if (a == std::string::npos)
        return {};
    a += open.size();
    size_t b = text.find(close, a);
    return b == std::string::npos ? std::string() : text.substr(a, b - a);
}

// Markup removed and blanks folded: a readable line from an error page.
std::string PlainText(const std::string &html) {
    std::string out;
    bool inTag = false;
    for (char c : html) {
        if (c == '<')
            inTag = true;
        else if (c == '>') {
            inTag = false;
            out += ' ';
        } else if (!inTag)
            out += (c == '\r' || c == '\n' || c == '\t') ? ' ' : c;
    }
    std::string folded;
    for (char c : out)
        if (!(c == ' ' && (folded.empty() || folded.back() == ' ')))
            folded += c;
    return Trim(UnescapeMarkup(folded));
}

// The box's content: its lines with CR LF between them, and nothing added
// at the end, so the server gets exactly what the box shows.
std::string BoxText(const std::vector<std::string> &lines) {
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i)
            text += "\r\n";
        text += lines[i];
    }
    return text;
}

// True when the object's folder has been listed since and the object was
// not among its children: it is gone from the server.  An object whose
// folder has no node, or has not been listed again, may well still exist.
bool GoneFromItsFolder(const TMainForm &form, const TItem &record) {
    if (form.NodeOf(record.Serial))
        return false;
    std::vector<QTreeWidgetItem *> stack;
    for (int i = 0; i < form.TreeView->topLevelItemCount(); ++i)
        stack.push_back(form.TreeView->topLevelItem(i));
    while (!stack.empty()) {
        QTreeWidgetItem *n = stack.back();
        stack.pop_back();
        const TItem *r = RecordOf(n);
        if (r->Listed && ChildPath(r->Path, record.Id) == record.Path)
            return true;
        for (int i = 0; i < n->childCount(); ++i)
            stack.push_back(n->child(i));
    }
    return false;
}

}  // namespace

// ---------------------------------------------------------------------------
// Editing

int32_t TMainForm::FetchSource(QTreeWidgetItem *node, std::vector<std::string> &lines) {
    const std::string path = NodePath(node);
    // Taken now: the node may be gone once a call has let messages through.
    const std::string type = RecordOf(node)->MetaType;
    int32_t result = xrNoAnswer;
    bool answered = false;
    if (!DocumentSrcMissing) {
        CallXmlRpc(path, BuildMethodCall({"document_src"}), Response);
        answered = IsXmlRpcAnswer(Response);
        result = ParsRawToParams();
    }
    if (!answered) {
        // Zope 4 and later publish manage_DAVget instead of document_src.
        // It answers for every object (a folder's is empty, a file's is its
        // data), while document_src served DTML sources only, the ones
        // manage_edit takes back: other objects have no source here.
        if (type != "DTML Method" && type != "DTML Document")
            return result;
        CallXmlRpc(path, BuildMethodCall({"manage_DAVget"}), Response);
        answered = IsXmlRpcAnswer(Response);
        result = ParsRawToParams();
        if (answered && result == xrOk)
            DocumentSrcMissing = true;
    }
    if (result != xrOk)
        return result;
    if (Params.empty())
        return xrNoAnswer;  // an answer without a value: no source
    lines = SplitLines(UnescapeMarkup(Params.front()));
    return xrOk;
}

int32_t TMainForm::EditSource(QTreeWidgetItem *node) {
    if (!node)
        return xrNoAnswer;
    if (Settings->EditByTheEditor->isChecked())
        return OpenInTheEditor(node);

    const uint64_t serial = RecordOf(node)->Serial;
    Scratch.clear();
    const int32_t result = FetchSource(node, Scratch);
    if (result != xrOk)
        return result;
    // The source is ours from here on: a question's message loop may let
    // other operations use Scratch.
    const std::vector<std::string> source = Scratch;

    TItem *record = Records.Find(serial);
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
        if (!(record = Records.Find(serial)))
            return xrOk;
    }
    node = NodeOf(serial);
    if (!node)
        return xrOk;

    const int32_t index = TreeView->AbsoluteIndex(node);
    const std::string extension = S(Settings->DefaultExtension->text());
    // The index in a name can come round again for another object, and a
    // file of an earlier connection can lie there: such a file stays with
    // its object, and this one gets a name of its own.
    auto taken = [&](const std::string &candidate) {
        const uint64_t owner = WorkFileOwner(candidate);
        return owner != serial && (owner != 0 || FileExists(WorkDir + "/" + candidate));
    };
    std::string name = WorkFileName(index, record->Id, extension);
    for (int n = 2; taken(name); ++n)
        name = WorkFileName(index, record->Id + "(" + IntToText(n) + ")", extension);
    record->EditFile = name;
    const std::string file = WorkDir + "/" + name;
    WriteFileBytes(file, JoinLines(source));
    WorkFileOwners[name] = serial;
    record->LastOpened = DateTimeNow();

    if (Settings->EditByExe->isChecked())
        RunProgram(S(Settings->EditorExecutable->text()), file);
    else if (Settings->EditByExtension->isChecked())
        ShellOpen(file, "");
    return xrOk;
}

void TMainForm::EditExecute() {
    QTreeWidgetItem *node = Selected();
    if (!node)
        return;
    if (EditSource(node) != 0)
        ShowMessage("no source available or error executing the editor");
}

uint64_t TMainForm::WorkFileOwner(const std::string &fileName) const {
    auto it = WorkFileOwners.find(fileName);
    return it == WorkFileOwners.end() ? 0 : it->second;
}

void TMainForm::WatchTimerTick() {
    // A tick that begins inside another tick's server call would find the
    // same file still newer and store it twice.
    if (InWatcherTick)
        return;
    TFlagGuard inTick(InWatcherTick);

    const std::vector<TDirEntry> entries = ListEntries(WorkDir, S(Settings->DefaultExtension->text()));
    for (const TDirEntry &entry : entries) {
        // Files are matched to their objects by name, never by the index in
        // the name: the index may name another node by now.
        const uint64_t serial = WorkFileOwner(entry.Name);
        TItem *record = serial ? Records.Find(serial) : nullptr;
        if (!record)
            continue;  // not ours, or the object is gone
        if (!(entry.Time > record->LastOpened))
            continue;
        // Deleted on the server behind our back: nothing to store into.
        // LastOpened stays, so the file goes should the object come back.
        if (GoneFromItsFolder(*this, *record))
            continue;
        // A list of its own: Scratch may hold another operation's text.
        const std::vector<std::string> lines = SplitLines(ReadFileBytes(WorkDir + "/" + entry.Name));
        const std::string text = EscapeMarkup(JoinLines(lines));
        StoreSourceAt(record->Path, record->Title, text);
        if (!(record = Records.Find(serial)))
            continue;
        // Set also when the store failed (the user has been told): the file
        // goes again when it next changes.
        record->LastOpened = DateTimeNow();
        if (Settings->DisplayAfterEdit->isChecked()) {
            if (QTreeWidgetItem *node = NodeOf(serial)) {
                Select(node);
                ViewInBrowser(node, true);
            }
        }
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
    const std::string request = BuildMethodCall({"manage_edit", text, EscapeMarkup(title)});
    CallXmlRpc(where, request, Response);
    const std::string why = StoreFailure(Response);
    if (why.empty())
        return true;
    Prompts().Message(this, TMessageRequest{"The source of " + where + " was not stored: " + why,
                                            TMsgIcon::Warning, {mrOk}, mrOk, mrOk});
    return false;
}

std::string TMainForm::StoreFailure(const std::string &answer) const {
    if (answer.empty()) {
        if (XmlRpc.Status == 401)
            return "the server refused the login (401 Unauthorized).";
        if (XmlRpc.Status != 0)
            return "the server answered " + IntToText(XmlRpc.Status) + " without a body.";
        return "the server did not answer (no connection, or the login was refused).";
    }
    const std::string head = UpperCase(std::string_view(answer).substr(0, 14));
    if (head.rfind("<HTML", 0) == 0 || head.rfind("<!DOCTYPE HTML", 0) == 0) {
        std::string detail = PlainText(Between(answer, "Error Value:", "</"));
        if (detail.empty())
            detail = PlainText(Between(answer, "<title>", "</title>"));
        return "the server answered with an error page" + (detail.empty() ? "" : " (" + detail + ")") + ".";
    }
    if (answer.find("<name>faultCode</name>") != std::string::npos)
        return "the server reported a fault (" +
               UnescapeMarkup(Between(answer, "<string>", "</string>",
                                      answer.find("<name>faultString</name>"))) +
               ").";
    if (!IsXmlRpcAnswer(answer))
        return "the server's answer is not XML-RPC (" + Trim(answer.substr(0, answer.find('\n'))) + ").";
    std::string rest = answer;
    std::vector<std::string> values;
    if (::ParsRawToParams(rest, values, [](const std::string &) {}) != xrOk)
        return "the server's answer could not be read.";
    return {};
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
    const int32_t result = FetchSource(node, Scratch);
    if (result != xrOk)
        return result;
    // The box shows every line followed by a line break, as the source
    // came; a save of the unchanged text gives the same source back.
    std::vector<std::string> shown = Scratch;
    if (!shown.empty())
        shown.emplace_back();
    if (!(record = Records.Find(serial)))
        return xrOk;
    node = NodeOf(serial);

    // Window numbers are never used twice, so a number names one window for
    // the whole run, whichever windows close meanwhile.
    const int32_t number = NextEditorNumber++;
    auto *w = new TTheEditor(this, this);
    Editors.push_back(w);
    record->EditFile = kEditorTag + IntToText(number);
    w->EditorIndex = number;
    w->NodeIndex = node ? TreeView->AbsoluteIndex(node) : -1;
    w->NodeSerial = serial;
    w->LoadEditorText(shown);
    w->SetEditorObject(record->Path);

    QFont font(Q(S(Settings->EditorFontName->text())));
    const int32_t color = TextToInt(S(Settings->EditorFontColor->text()));
    const int32_t size = TextToInt(S(Settings->EditorFontSize->text()));
    const int32_t background = TextToInt(S(Settings->EditorBackgroundColor->text()));
    if (size > 0)
        font.setPointSize(size);
    w->Memo->setFont(font);
    QPalette palette = w->Memo->palette();
    palette.setColor(QPalette::Text, ColorFromValue(color));
    palette.setColor(QPalette::Base, ColorFromValue(background));
    w->Memo->setPalette(palette);
    w->show();
    return xrOk;
}

bool TMainForm::EditorSave(TTheEditor *window) {
    TItem *record = Records.Find(window->NodeSerial);
    if (!record) {
        Prompts().Message(this, TMessageRequest{"The source of " + window->ObjectPath +
                                                    " was not stored: the object is no longer known "
                                                    "(it was deleted, or Quillet connected anew).",
                                                TMsgIcon::Warning, {mrOk}, mrOk, mrOk});
        return false;
    }
    const std::string text = EscapeMarkup(BoxText(window->EditorLines()));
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
    if (TItem *record = Records.Find(window->NodeSerial))
        if (record->EditFile == kEditorTag + IntToText(window->EditorIndex))
            record->EditFile.clear();
    auto it = std::find(Editors.begin(), Editors.end(), window);
    if (it != Editors.end())
        Editors.erase(it);
    // Destroyed once its own close handling has returned.
    window->deleteLater();
}

