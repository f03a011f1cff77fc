/*
 * Runs one editor window, from building its widgets and loading a source to handing text out for a
 * save and settling whether the window may close. LoadSource keeps the server's bytes beside the
 * text the box shows, and SourceText weighs the two to choose what a save stores. The document's
 * modified flag drives the change marking: MemoChange copies it to Modified, and ShowModified
 * carries that to the caption and the ModifiedChanged signal. Saving and the closing question
 * share StoreThroughHost, which leaves the storing to the host. MetaType, TheirsOnly and LockedBy
 * have to be set before LoadSource, which reads them.
 */
#include "forms/Quillet_TheEditor.h"

#include "forms/CodeEdit.h"
#include "forms/Highlighters.h"
#include "forms/Prompts.h"
#include "lib/StringLib.h"
#include "session/KindRules.h"

#include <algorithm>

#include <QAction>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QShowEvent>
#include <QStatusBar>
#include <QTextCursor>
#include <QTextDocument>
#include <QTime>

TTheEditor::TTheEditor(TEditorHost *host, QWidget *parent) : QMainWindow(parent), Host(host) {
    setObjectName(QStringLiteral("TheEditor"));
    setWindowTitle(tr("TheEditor"));
    resize(696, 514);
    move(221, 132);

    MainMenu = menuBar();
    MainMenu->setObjectName(QStringLiteral("MainMenu"));
    MainMenuOptions = MainMenu->addMenu(tr("&Options"));
    MainMenuOptions->setObjectName(QStringLiteral("MainMenuOptions"));
    CallFontDialog = MainMenuOptions->addAction(tr("&Font"));
    CallFontDialog->setObjectName(QStringLiteral("CallFontDialog"));
    Save = MainMenuOptions->addAction(tr("&Save"));
    Save->setObjectName(QStringLiteral("Save"));
    Save->setShortcut(QKeySequence::Save);
    Exit = MainMenuOptions->addAction(tr("E&xit"));
    Exit->setObjectName(QStringLiteral("Exit"));

    StatusBar1 = statusBar();
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    DiagnosticLineButton = new QPushButton(StatusBar1);
    DiagnosticLineButton->setObjectName(QStringLiteral("DiagnosticLineButton"));
    DiagnosticLineButton->setFlat(true);
    DiagnosticLineButton->setFocusPolicy(Qt::NoFocus);
    DiagnosticLineButton->setAccessibleName(tr("Go to Zope's error line"));
    DiagnosticLineButton->hide();
    StatusBar1->addPermanentWidget(DiagnosticLineButton);
    SavedStatus = new QLabel(StatusBar1);
    SavedStatus->setObjectName(QStringLiteral("SavedStatus"));
    StatusBar1->addPermanentWidget(SavedStatus);

    auto *memo = new TCodeEdit(this);
    Memo = memo;
    LineNumbers = memo->Margin;
    Memo->setObjectName(QStringLiteral("Memo"));
    Memo->setAccessibleName(tr("Source"));
    Memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Memo->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    Memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    Memo->setTabChangesFocus(false);
    setCentralWidget(Memo);
    // The order matters: MakeFindBar needs MainMenu, and MakeGoToBar adds to the search menu made
    // there and connects DiagnosticLineButton, made with the status bar above.
    MakeFindBar();
    MakeGoToBar();
    SetEditorColors(Qt::black, Qt::white);
    SetSourceKind("DTML Method");

    connect(Memo, &QPlainTextEdit::textChanged, this, [this] { MemoChange(); });
    // Undoing back to the text last fetched or stored is no change.
    connect(Memo->document(), &QTextDocument::modificationChanged, this, [this] { MemoChange(); });
    connect(CallFontDialog, &QAction::triggered, this, [this] { CallFontDialogClick(); });
    connect(Save, &QAction::triggered, this, [this] { SaveClick(); });
    connect(Exit, &QAction::triggered, this, [this] { ExitClick(); });

    FormCreate();
}

void TTheEditor::FormCreate() {
    Memo->clear();
    Memo->document()->setModified(false);
    Modified = false;
    ObjectPath.clear();
    EditorIndex = 0;
}

void TTheEditor::SetEditorObject(const std::string &path) {
    ObjectPath = path;
    // "[*]": the caption shows a "*" while the text is changed.
    setWindowTitle(tr("Quillet TheEditor - object:") + QString::fromStdString(path) +
                   QStringLiteral("[*]"));
    // While the caption had no "[*]", ShowModified left the window's own flag alone, so it is
    // brought up to date now that the placeholder is there.
    ShowModified();
}

void TTheEditor::LoadEditorText(const std::vector<std::string> &lines) {
    // The document's own flag tells a load from the user's typing.
    Memo->setPlainText(QString::fromStdString(JoinLinesWith(lines, "\n")));
    Memo->document()->setModified(false);
    Modified = false;
    ShowModified();
    ReadDiagnostic();
}

void TTheEditor::LoadSource(const std::string &bytes) {
    LoadedBytes = bytes;
    ReadOnlySource = !IsUtf8(bytes);
    // Bytes that are not UTF-8 become replacement characters here and could not be turned back,
    // which is why ReadOnlySource was settled from the bytes first.
    LoadedText = QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
    Memo->setPlainText(LoadedText);
    // Compared with what the box gives back, so that line ends the box
    // keeps in its own way still count as unchanged.
    LoadedText = Memo->toPlainText();
    Memo->setReadOnly(ReadOnly());
    if (!LockedBy.empty())
        StatusBar1->showMessage(
            tr("Read-only: %1 is locked through WebDAV by %2.")
                .arg(QString::fromStdString(ObjectPath), QString::fromStdString(LockedBy)));
    else if (ReadOnlySource)
        StatusBar1->showMessage(tr("Read-only: this source is not UTF-8 text, and saving it from here "
                                   "would change its bytes."));
    else if (TheirsOnly)
        StatusBar1->showMessage(tr("The server's text, read-only."));
    Memo->document()->setModified(false);
    Modified = false;
    ShowModified();
    ReadDiagnostic();
}

// LoadSource replaces the whole text, which sends the cursor and the scroll bars back to the
// start, so their positions are taken before it. The scroll bars are set last, since setTextCursor
// may scroll.
void TTheEditor::ShowStoredText(const std::string &bytes) {
    const int position = Memo->textCursor().position();
    const int vertical = Memo->verticalScrollBar()->value();
    const int horizontal = Memo->horizontalScrollBar()->value();
    LoadSource(bytes);
    QTextCursor cursor = Memo->textCursor();
    // characterCount() includes the end of the last paragraph, so "abc" counts 4 and its last
    // cursor position is 3. A remembered position of 10 becomes 3 when the stored text is that
    // short.
    cursor.setPosition(std::min(position, int(Memo->document()->characterCount()) - 1));
    Memo->setTextCursor(cursor);
    Memo->verticalScrollBar()->setValue(vertical);
    Memo->horizontalScrollBar()->setValue(horizontal);
}

// A source of "a", CR LF, "b" comes back from the box with a bare LF, and LoadedText holds that
// form. While the box still gives it, the bytes go out with their CR LF; after an edit the box's
// text goes out, with LF line ends.
std::string TTheEditor::SourceText() const {
    const QString now = Memo->toPlainText();
    return now == LoadedText ? LoadedBytes : now.toStdString();
}

std::vector<std::string> TTheEditor::EditorLines() const {
    return SplitAt(Memo->toPlainText().toStdString(), '\n');
}

void TTheEditor::SetEditorColors(const QColor &text, const QColor &background) {
    Background = background;
    TextColor = text;
    // Plain text by the highlighting's rule too: a colour too close to the
    // background is made one that reads on it.
    const THighlightColors colors = HighlightColorsFor(background, text);
    QPalette pal = Memo->palette();
    pal.setColor(QPalette::Text, colors.Text);
    pal.setColor(QPalette::Base, background);
    Memo->setPalette(pal);
    auto *memo = static_cast<TCodeEdit *>(Memo);
    memo->NumberColor = colors.Comment;
    // Sets the margin slightly off the text's background: lightness runs from 0 to 255, so white
    // (255) is darkened to about 240, while a background of 127 or less is lightened.
    memo->MarginColor = background.lightness() > 127 ? background.darker(106) : background.lighter(130);
    LineNumbers->update();
    if (Highlighter)
        Highlighter->SetColors(colors);
}

void TTheEditor::SetSourceKind(const std::string &metaType, const std::string &contentType) {
    // Painting formats is no change to the text: the document's modified
    // flag, which tells typing from loading, stays as it is.
    delete Highlighter;
    // The old highlighter is gone by now, as two on one document would overwrite each other's
    // formats. The result is null for plain text, hence the tests here and in SetEditorColors.
    Highlighter = MakeHighlighter(HighlightKindFor(metaType, contentType), Memo->document(),
                                  HighlightColorsFor(Background, TextColor));
    // At once: a highlighter put on a text waits for the event loop to
    // paint it, and ignores the changes made until then.
    if (Highlighter)
        Highlighter->rehighlight();
}

void TTheEditor::MemoChange() {
    Modified = Memo->document()->isModified();
    ShowModified();
}

// Loading, storing and typing all come through here, often with nothing new. ToldModified holds
// the value last signalled, so typing ten letters into an unchanged text emits ModifiedChanged
// once.
void TTheEditor::ShowModified() {
    // A window not yet opened for an object has no place for the mark.
    if (windowTitle().contains(QStringLiteral("[*]")))
        setWindowModified(Modified);
    if (Modified != ToldModified) {
        ToldModified = Modified;
        emit ModifiedChanged(Modified);
    }
}

void TTheEditor::CallFontDialogClick() {
    const auto font = Prompts().ChooseFont(this, Memo->font());
    if (font)
        Memo->setFont(*font);
}

// When EditorSave throws or returns false, the flags are not reset, so the text still counts as
// changed. TPromptOwner lives only for the host's call.
bool TTheEditor::StoreThroughHost() {
    bool stored;
    {
        const TPromptOwner owner(this);
        stored = Host->EditorSave(this);
    }
    if (stored) {
        Memo->document()->setModified(false);
        Modified = false;
        ShowModified();
        ReadDiagnostic();
    }
    return stored;
}

void TTheEditor::SaveClick() {
    // A store the server did not take leaves the text marked as changed, so
    // the closing question still protects it.
    if (StoreThroughHost())
        SavedStatus->setText(tr("Saved ") + QTime::currentTime().toString(QStringLiteral("HH:mm:ss")));
}

// Asks only when there is something to lose. Yes closes only if the store succeeds, No falls to
// the default case and drops the changes, and Cancel or Esc keeps the window open.
bool TTheEditor::CloseQuery() {
    if (!Modified)
        return true;
    TMessageRequest question;
    question.Text = tr("Text has changed and is not yet saved. Do you want to save it before closing ?").toStdString();
    question.Icon = TMsgIcon::Question;
    question.Buttons = {mrYes, mrNo, mrCancel};
    question.DefaultButton = mrYes;
    question.EscapeButton = mrCancel;
    switch (Prompts().Message(this, question)) {
    case mrYes:
        return StoreThroughHost();
    case mrCancel:
        return false;
    default:
        return true;
    }
}

// Hides the window without a close event. Closing is set before the host hears of it, so a close
// event arriving later is accepted at once, without a second question or a second EditorClosed.
// The host destroys the window only after this handler has returned, so hide() may still follow.
void TTheEditor::ExitClick() {
    if (Closing || !CloseQuery())
        return;
    Closing = true;
    Host->EditorClosed(this);
    hide();
}

void TTheEditor::closeEvent(QCloseEvent *event) {
    // Ignored until the question allows it: an exception from the store
    // then leaves the window open with its text.
    event->ignore();
    if (Closing) {
        event->accept();
        return;
    }
    if (!CloseQuery())
        return;
    Closing = true;
    event->accept();
    Host->EditorClosed(this);
}

void TTheEditor::showEvent(QShowEvent *event) {
    QMainWindow::showEvent(event);
    Memo->setFocus();
}

// Takes Return from the key press, not from the field's returnPressed, which a QLineEdit holds
// back while its validator does not accept the text; an empty line number thus still reaches
// GoToEnteredLine and its message. Returning true ends the key press here.
bool TTheEditor::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::KeyPress &&
        (watched == FindText || watched == ReplaceText || watched == GoToLineText)) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (watched == GoToLineText)
                GoToEnteredLine();
            else if (watched == ReplaceText)
                ReplaceNextClick();
            else if (key->modifiers() & Qt::ShiftModifier)
                FindPreviousClick();
            else
                FindNextClick();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

