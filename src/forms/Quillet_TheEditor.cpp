#include "forms/Quillet_TheEditor.h"

#include "forms/Highlighters.h"
#include "forms/Prompts.h"
#include "lib/StringLib.h"

#include <algorithm>

#include <QAction>

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextCursor>
#include <QShowEvent>
#include <QStatusBar>
#include <QTextDocument>
#include <QToolBar>

TTheEditor::TTheEditor(TEditorHost *host, QWidget *parent) : QMainWindow(parent), Host(host) {
    setObjectName(QStringLiteral("TheEditor"));
    setWindowTitle(QStringLiteral("TheEditor"));
    resize(696, 514);
    move(221, 132);

    MainMenu = menuBar();
    MainMenu->setObjectName(QStringLiteral("MainMenu"));
    MainMenuOptions = MainMenu->addMenu(QStringLiteral("&Options"));
    MainMenuOptions->setObjectName(QStringLiteral("MainMenuOptions"));
    CallFontDialog = MainMenuOptions->addAction(QStringLiteral("&Font"));
    CallFontDialog->setObjectName(QStringLiteral("CallFontDialog"));
    Save = MainMenuOptions->addAction(QStringLiteral("&Save"));
    Save->setObjectName(QStringLiteral("Save"));
    Save->setShortcut(QKeySequence::Save);
    Exit = MainMenuOptions->addAction(QStringLiteral("E&xit"));
    Exit->setObjectName(QStringLiteral("Exit"));

    StatusBar1 = statusBar();
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));

    Memo = new QPlainTextEdit(this);
    Memo->setObjectName(QStringLiteral("Memo"));
    Memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Memo->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    Memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    Memo->setTabChangesFocus(false);
    setCentralWidget(Memo);
    MakeFindBar();
    SetEditorColors(Qt::black, Qt::white);
    SetSourceKind("DTML Method");

    connect(Memo, &QPlainTextEdit::textChanged, this, [this] { MemoChange(); });
    connect(CallFontDialog, &QAction::triggered, this, [this] { CallFontDialogClick(); });
    connect(Save, &QAction::triggered, this, [this] { SaveClick(); });
    connect(Exit, &QAction::triggered, this, [this] { ExitClick(); });

    FormCreate();
}

void TTheEditor::MakeFindBar() {
    MainMenuSearch = MainMenu->addMenu(QStringLiteral("S&earch"));
    MainMenuSearch->setObjectName(QStringLiteral("MainMenuSearch"));
    Find = MainMenuSearch->addAction(QStringLiteral("&Find..."));
    Find->setObjectName(QStringLiteral("Find"));
    Find->setShortcut(QKeySequence::Find);
    FindNext = MainMenuSearch->addAction(QStringLiteral("Find &next"));
    FindNext->setObjectName(QStringLiteral("FindNext"));
    FindNext->setShortcut(QKeySequence::FindNext);
    FindPrevious = MainMenuSearch->addAction(QStringLiteral("Find &previous"));
    FindPrevious->setObjectName(QStringLiteral("FindPrevious"));
    FindPrevious->setShortcut(QKeySequence::FindPrevious);
    // Esc closes the bar wherever the focus is in the window, and only
    // while the bar is open.
    CloseFind = new QAction(QStringLiteral("Close find bar"), this);
    CloseFind->setObjectName(QStringLiteral("CloseFind"));
    CloseFind->setShortcut(QKeySequence(Qt::Key_Escape));
    CloseFind->setEnabled(false);
    addAction(CloseFind);

    FindBar = new QToolBar(QStringLiteral("Find"), this);
    FindBar->setObjectName(QStringLiteral("FindBar"));
    FindBar->setMovable(false);
    FindBar->setFloatable(false);
    FindBar->toggleViewAction()->setVisible(false);
    addToolBar(Qt::BottomToolBarArea, FindBar);
    FindBar->addWidget(new QLabel(QStringLiteral("Find: "), FindBar));
    FindText = new QLineEdit(FindBar);
    FindText->setObjectName(QStringLiteral("FindText"));
    FindText->setClearButtonEnabled(true);
    FindText->installEventFilter(this);
    FindBar->addWidget(FindText);
    auto button = [this](const char *name, const char *text) {
        auto *b = new QPushButton(QString::fromUtf8(text), FindBar);
        b->setObjectName(QString::fromUtf8(name));
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);   // the focus stays in the field
        FindBar->addWidget(b);
        return b;
    };
    FindNextButton = button("FindNextButton", "Next");
    FindPreviousButton = button("FindPreviousButton", "Previous");
    FindStatus = new QLabel(FindBar);
    FindStatus->setObjectName(QStringLiteral("FindStatus"));
    FindStatus->setMinimumWidth(110);
    FindStatus->setContentsMargins(8, 0, 8, 0);
    FindBar->addWidget(FindStatus);
    FindCloseButton = button("FindCloseButton", "Close");
    FindBar->hide();

    connect(Find, &QAction::triggered, this, [this] { FindClick(); });
    connect(FindNext, &QAction::triggered, this, [this] { FindNextClick(); });
    connect(FindPrevious, &QAction::triggered, this, [this] { FindPreviousClick(); });
    connect(CloseFind, &QAction::triggered, this, [this] { CloseFindClick(); });
    connect(FindNextButton, &QPushButton::clicked, this, [this] { FindNextClick(); });
    connect(FindPreviousButton, &QPushButton::clicked, this, [this] { FindPreviousClick(); });
    connect(FindCloseButton, &QPushButton::clicked, this, [this] { CloseFindClick(); });
    connect(FindText, &QLineEdit::textEdited, this, [this] { Search(false, true); });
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
    setWindowTitle(QStringLiteral("Quillet TheEditor - object:") + QString::fromStdString(path));
}

void TTheEditor::LoadEditorText(const std::vector<std::string> &lines) {
    // The document's own flag tells a load from the user's typing.
    Memo->setPlainText(QString::fromStdString(JoinLinesWith(lines, "\n")));
    Memo->document()->setModified(false);
    Modified = false;
}

void TTheEditor::LoadSource(const std::string &bytes) {
    LoadedBytes = bytes;
    ReadOnlySource = !IsUtf8(bytes);
    LoadedText = QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
    Memo->setPlainText(LoadedText);
    // Compared with what the box gives back, so that line ends the box
    // keeps in its own way still count as unchanged.
    LoadedText = Memo->toPlainText();
    Memo->setReadOnly(ReadOnlySource || TheirsOnly);
    if (ReadOnlySource)
        StatusBar1->showMessage(QStringLiteral("Read-only: this source is not UTF-8 text, and saving it from here "
                                               "would change its bytes."));
    else if (TheirsOnly)
        StatusBar1->showMessage(QStringLiteral("The server's text, read-only."));
    Memo->document()->setModified(false);
    Modified = false;
}

void TTheEditor::ShowStoredText(const std::string &bytes) {
    const int position = Memo->textCursor().position();
    const int vertical = Memo->verticalScrollBar()->value();
    const int horizontal = Memo->horizontalScrollBar()->value();
    LoadSource(bytes);
    QTextCursor cursor = Memo->textCursor();
    cursor.setPosition(std::min(position, int(Memo->document()->characterCount()) - 1));
    Memo->setTextCursor(cursor);
    Memo->verticalScrollBar()->setValue(vertical);
    Memo->horizontalScrollBar()->setValue(horizontal);
}

std::string TTheEditor::SourceText() const {
    const QString now = Memo->toPlainText();
    return now == LoadedText ? LoadedBytes : now.toStdString();
}

std::vector<std::string> TTheEditor::EditorLines() const {
    return SplitAt(Memo->toPlainText().toStdString(), '\n');
}

void TTheEditor::SetEditorColors(const QColor &text, const QColor &background) {
    QPalette pal = Memo->palette();
    pal.setColor(QPalette::Text, text);
    pal.setColor(QPalette::Base, background);
    Memo->setPalette(pal);
    Background = background;
    if (Highlighter)
        Highlighter->SetColors(HighlightColorsFor(background));
}

void TTheEditor::SetSourceKind(const std::string &metaType, const std::string &contentType) {
    // Painting formats is no change to the text: the document's modified
    // flag, which tells typing from loading, stays as it is.
    delete Highlighter;
    Highlighter = MakeHighlighter(HighlightKindFor(metaType, contentType), Memo->document(),
                                  HighlightColorsFor(Background));
    // At once: a highlighter put on a text waits for the event loop to
    // paint it, and ignores the changes made until then.
    if (Highlighter)
        Highlighter->rehighlight();
}

void TTheEditor::MemoChange() {
    if (Memo->document()->isModified())
        Modified = true;
}

void TTheEditor::CallFontDialogClick() {
    const auto font = Prompts().ChooseFont(this, Memo->font());
    if (font)
        Memo->setFont(*font);
}

void TTheEditor::SaveClick() {
    // A store the server did not take leaves the text marked as changed, so
    // the closing question still protects it.
    if (Host->EditorSave(this)) {
        Memo->document()->setModified(false);
        Modified = false;
    }
}

bool TTheEditor::CloseQuery() {
    if (!Modified)
        return true;
    TMessageRequest question;
    question.Text =
        "Text has changed and is not yet saved. Do you want to save it before closing ?";
    question.Icon = TMsgIcon::Question;
    question.Buttons = {mrYes, mrNo, mrCancel};
    question.DefaultButton = mrYes;
    question.EscapeButton = mrCancel;
    switch (Prompts().Message(this, question)) {
    case mrYes:
        if (!Host->EditorSave(this))
            return false;
        Memo->document()->setModified(false);
        Modified = false;
        return true;
    case mrCancel:
        return false;
    default:
        return true;
    }
}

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

// ---------------------------------------------------------------------------
// Finding

void TTheEditor::FindClick() {
    // A selection within one line is what the user looks for.
    const QString selected = Memo->textCursor().selectedText();
    if (!selected.isEmpty() && !selected.contains(QChar::ParagraphSeparator))
        FindText->setText(selected);
    FindStatus->clear();
    FindBar->show();
    CloseFind->setEnabled(true);
    FindText->setFocus();
    FindText->selectAll();
}

bool TTheEditor::FindNextClick() {
    if (FindText->text().isEmpty()) {
        FindClick();
        return false;
    }
    return Search(false, false);
}

bool TTheEditor::FindPreviousClick() {
    if (FindText->text().isEmpty()) {
        FindClick();
        return false;
    }
    return Search(true, false);
}

void TTheEditor::CloseFindClick() {
    FindBar->hide();
    CloseFind->setEnabled(false);
    Memo->setFocus();
}

bool TTheEditor::Search(bool backwards, bool fromSelectionStart) {
    const QString needle = FindText->text();
    if (needle.isEmpty()) {
        FindStatus->clear();
        return false;
    }
    QTextDocument *document = Memo->document();
    const QTextDocument::FindFlags flags = backwards ? QTextDocument::FindBackward : QTextDocument::FindFlags();
    QTextCursor from = Memo->textCursor();
    if (fromSelectionStart)
        from.setPosition(from.selectionStart());
    QTextCursor hit = document->find(needle, from, flags);
    bool wrapped = false;
    if (hit.isNull()) {
        QTextCursor edge(document);
        edge.movePosition(backwards ? QTextCursor::End : QTextCursor::Start);
        hit = document->find(needle, edge, flags);
        wrapped = !hit.isNull();
    }
    if (hit.isNull()) {
        FindStatus->setText(QStringLiteral("Not found"));
        return false;
    }
    Memo->setTextCursor(hit);
    Memo->ensureCursorVisible();
    FindStatus->setText(wrapped ? QStringLiteral("Wrapped around") : QString());
    return true;
}

bool TTheEditor::eventFilter(QObject *watched, QEvent *event) {
    if (watched == FindText && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (key->modifiers() & Qt::ShiftModifier)
                FindPreviousClick();
            else
                FindNextClick();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}
