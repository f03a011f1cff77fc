#include "forms/Quillet_TheEditor.h"

#include "forms/Highlighters.h"
#include "forms/Prompts.h"
#include "lib/StringLib.h"
#include "session/Kinds.h"

#include <algorithm>

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QShowEvent>
#include <QStatusBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTime>
#include <QToolBar>
#include <QToolButton>

namespace {

// A field's clear button (Qt's own, drawn as an icon) by what it does.
void NameClearButton(QLineEdit *field) {
    for (QToolButton *button : field->findChildren<QToolButton *>())
        button->setAccessibleName(QCoreApplication::translate("TTheEditor", "Clear"));
}

// The text box with its lines' numbers in the left margin, as Qt's code
// editor example draws them: the margin is as wide as the highest number
// needs, and paints the numbers of the lines the text box shows.
class TCodeEdit : public QPlainTextEdit {
public:
    explicit TCodeEdit(QWidget *parent);
    QWidget *Margin;
    QColor NumberColor = Qt::darkGray, MarginColor = QColor(0xF0, 0xF0, 0xF0);
    int MarginWidth() const;
    void PaintMargin(QPaintEvent *event);
    // The line (from 0) whose numbers the margin shows at y; -1 below the
    // last.
    int LineAt(int y) const;
    void SelectLine(int line);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void UpdateMarginWidth();
    void PlaceMargin();   // down the left of the text box
    void UpdateMargin(const QRect &rect, int dy);
};

class TLineNumberMargin : public QWidget {
public:
    explicit TLineNumberMargin(TCodeEdit *edit) : QWidget(edit), Edit(edit) {}
    QSize sizeHint() const override { return QSize(Edit->MarginWidth(), 0); }

protected:
    void paintEvent(QPaintEvent *event) override { Edit->PaintMargin(event); }
    void mousePressEvent(QMouseEvent *event) override {
        if (event->button() != Qt::LeftButton)
            return;
        const int line = Edit->LineAt(int(event->position().y()));
        if (line >= 0)
            Edit->SelectLine(line);
        Edit->setFocus();
    }

private:
    TCodeEdit *Edit;
};

TCodeEdit::TCodeEdit(QWidget *parent) : QPlainTextEdit(parent), Margin(new TLineNumberMargin(this)) {
    Margin->setObjectName(QStringLiteral("LineNumbers"));
    Margin->setCursor(Qt::ArrowCursor);
    connect(this, &QPlainTextEdit::blockCountChanged, this, [this] { UpdateMarginWidth(); });
    connect(this, &QPlainTextEdit::updateRequest, this,
            [this](const QRect &rect, int dy) { UpdateMargin(rect, dy); });
    UpdateMarginWidth();
}

int TCodeEdit::MarginWidth() const {
    int digits = 1;
    for (int highest = std::max(1, blockCount()); highest >= 10; highest /= 10)
        ++digits;
    return 8 + fontMetrics().horizontalAdvance(QLatin1Char('9')) * digits;
}

void TCodeEdit::UpdateMarginWidth() {
    setViewportMargins(MarginWidth(), 0, 0, 0);
    PlaceMargin();
}

void TCodeEdit::PlaceMargin() {
    const QRect r = contentsRect();
    Margin->setGeometry(QRect(r.left(), r.top(), MarginWidth(), r.height()));
}

void TCodeEdit::UpdateMargin(const QRect &rect, int dy) {
    if (dy)
        Margin->scroll(0, dy);
    else
        Margin->update(0, rect.y(), Margin->width(), rect.height());
    if (rect.contains(viewport()->rect()))
        UpdateMarginWidth();
}

void TCodeEdit::resizeEvent(QResizeEvent *event) {
    QPlainTextEdit::resizeEvent(event);
    PlaceMargin();
}

void TCodeEdit::changeEvent(QEvent *event) {
    QPlainTextEdit::changeEvent(event);
    // The numbers in the text's own font: a larger font widens the margin.
    if (event->type() == QEvent::FontChange) {
        Margin->setFont(font());
        UpdateMarginWidth();
    }
}

void TCodeEdit::PaintMargin(QPaintEvent *event) {
    QPainter painter(Margin);
    painter.fillRect(event->rect(), MarginColor);
    painter.setPen(NumberColor);
    QTextBlock block = firstVisibleBlock();
    int top = qRound(blockBoundingGeometry(block).translated(contentOffset()).top());
    int bottom = top + qRound(blockBoundingRect(block).height());
    const int height = fontMetrics().height();
    while (block.isValid() && top <= event->rect().bottom()) {
        if (block.isVisible() && bottom >= event->rect().top())
            painter.drawText(0, top, Margin->width() - 4, height, Qt::AlignRight,
                             QString::number(block.blockNumber() + 1));
        block = block.next();
        top = bottom;
        bottom = top + qRound(blockBoundingRect(block).height());
    }
}

int TCodeEdit::LineAt(int y) const {
    for (QTextBlock block = firstVisibleBlock(); block.isValid(); block = block.next()) {
        const QRectF box = blockBoundingGeometry(block).translated(contentOffset());
        if (box.top() > y)
            break;
        if (block.isVisible() && y < box.bottom())
            return block.blockNumber();
    }
    return -1;
}

void TCodeEdit::SelectLine(int line) {
    const QTextBlock block = document()->findBlockByNumber(line);
    QTextCursor cursor(block);
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

}  // namespace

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

QToolBar *TTheEditor::FootBar(const char *name, const char *title, const char *label, QLineEdit *&field,
                               const char *fieldName) {
    // Fixed at the window's foot, and kept out of its context menu.
    auto *bar = new QToolBar(tr(title), this);
    bar->setObjectName(QString::fromUtf8(name));
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->toggleViewAction()->setVisible(false);
    addToolBar(Qt::BottomToolBarArea, bar);
    // The bar's button for what does not fit, which Qt leaves unnamed.
    if (auto *more = bar->findChild<QToolButton *>(QStringLiteral("qt_toolbar_ext_button")))
        more->setAccessibleName(tr("More"));
    auto *caption = new QLabel(tr(label), bar);
    bar->addWidget(caption);
    field = new QLineEdit(bar);
    field->setObjectName(QString::fromUtf8(fieldName));
    caption->setBuddy(field);
    field->installEventFilter(this);
    bar->addWidget(field);
    return bar;
}

QPushButton *TTheEditor::BarButton(QToolBar *bar, const char *name, const char *text) {
    auto *b = new QPushButton(tr(text), bar);
    b->setObjectName(QString::fromUtf8(name));
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::NoFocus);   // the focus stays in the bar's field
    bar->addWidget(b);
    return b;
}

void TTheEditor::MakeFindBar() {
    MainMenuSearch = MainMenu->addMenu(tr("S&earch"));
    MainMenuSearch->setObjectName(QStringLiteral("MainMenuSearch"));
    Find = MainMenuSearch->addAction(tr("&Find..."));
    Find->setObjectName(QStringLiteral("Find"));
    Find->setShortcut(QKeySequence::Find);
    FindNext = MainMenuSearch->addAction(tr("Find &next"));
    FindNext->setObjectName(QStringLiteral("FindNext"));
    FindNext->setShortcut(QKeySequence::FindNext);
    FindPrevious = MainMenuSearch->addAction(tr("Find &previous"));
    FindPrevious->setObjectName(QStringLiteral("FindPrevious"));
    FindPrevious->setShortcut(QKeySequence::FindPrevious);
    Replace = MainMenuSearch->addAction(tr("&Replace..."));
    Replace->setObjectName(QStringLiteral("Replace"));
    Replace->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
    // Esc closes the bar wherever the focus is in the window, and only
    // while the bar is open.
    CloseFind = new QAction(tr("Close find bar"), this);
    CloseFind->setObjectName(QStringLiteral("CloseFind"));
    CloseFind->setShortcut(QKeySequence(Qt::Key_Escape));
    CloseFind->setEnabled(false);
    addAction(CloseFind);

    FindBar = FootBar("FindBar", QT_TR_NOOP("Find"), QT_TR_NOOP("Find: "), FindText, "FindText");
    FindText->setClearButtonEnabled(true);
    NameClearButton(FindText);
    FindNextButton = BarButton(FindBar, "FindNextButton", QT_TR_NOOP("Next"));
    FindPreviousButton = BarButton(FindBar, "FindPreviousButton", QT_TR_NOOP("Previous"));
    FindMatchCase = new QCheckBox(tr("&Match case"), FindBar);
    FindMatchCase->setObjectName(QStringLiteral("FindMatchCase"));
    FindMatchCase->setFocusPolicy(Qt::NoFocus);
    FindBar->addWidget(FindMatchCase);
    FindStatus = new QLabel(FindBar);
    FindStatus->setObjectName(QStringLiteral("FindStatus"));
    FindStatus->setMinimumWidth(110);
    FindStatus->setContentsMargins(8, 0, 8, 0);
    FindBar->addWidget(FindStatus);
    FindCloseButton = BarButton(FindBar, "FindCloseButton", QT_TR_NOOP("Close"));
    FindBar->hide();

    // The replacing part on a line of its own, under the find bar.
    addToolBarBreak(Qt::BottomToolBarArea);
    ReplaceBar = FootBar("ReplaceBar", QT_TR_NOOP("Replace"), QT_TR_NOOP("Replace with: "), ReplaceText, "ReplaceText");
    ReplaceText->setClearButtonEnabled(true);
    NameClearButton(ReplaceText);
    ReplaceButton = BarButton(ReplaceBar, "ReplaceButton", QT_TR_NOOP("&Replace"));
    ReplaceAllButton = BarButton(ReplaceBar, "ReplaceAllButton", QT_TR_NOOP("Replace &all"));
    ReplaceBar->hide();

    connect(Find, &QAction::triggered, this, [this] { FindClick(); });
    connect(FindNext, &QAction::triggered, this, [this] { FindNextClick(); });
    connect(FindPrevious, &QAction::triggered, this, [this] { FindPreviousClick(); });
    connect(CloseFind, &QAction::triggered, this, [this] { CloseFindClick(); });
    connect(FindNextButton, &QPushButton::clicked, this, [this] { FindNextClick(); });
    connect(FindPreviousButton, &QPushButton::clicked, this, [this] { FindPreviousClick(); });
    connect(FindCloseButton, &QPushButton::clicked, this, [this] { CloseFindClick(); });
    connect(FindText, &QLineEdit::textEdited, this, [this] { Search(false, true); });
    connect(FindMatchCase, &QCheckBox::toggled, this, [this] { Search(false, true); });
    connect(Replace, &QAction::triggered, this, [this] { ReplaceClick(); });
    connect(ReplaceButton, &QPushButton::clicked, this, [this] { ReplaceNextClick(); });
    connect(ReplaceAllButton, &QPushButton::clicked, this, [this] { ReplaceAllClick(); });
}

void TTheEditor::MakeGoToBar() {
    MainMenuSearch->addSeparator();
    GoToLine = MainMenuSearch->addAction(tr("&Go to line..."));
    GoToLine->setObjectName(QStringLiteral("GoToLine"));
    GoToLine->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
    GoToDiagnostic = MainMenuSearch->addAction(tr("Go to Zope's &error line"));
    GoToDiagnostic->setObjectName(QStringLiteral("GoToDiagnostic"));
    GoToDiagnostic->setShortcut(QKeySequence(Qt::Key_F8));
    GoToDiagnostic->setEnabled(false);

    GoToBar = FootBar("GoToBar", QT_TR_NOOP("Go to line"), QT_TR_NOOP("Go to line: "), GoToLineText, "GoToLineText");
    GoToLineText->setValidator(new QIntValidator(0, 999999999, GoToLineText));
    GoToLineText->setMaximumWidth(120);
    GoToLineButton = BarButton(GoToBar, "GoToLineButton", QT_TR_NOOP("&Go"));
    GoToStatus = new QLabel(GoToBar);
    GoToStatus->setObjectName(QStringLiteral("GoToStatus"));
    GoToStatus->setContentsMargins(8, 0, 8, 0);
    GoToBar->addWidget(GoToStatus);
    GoToBar->hide();

    connect(GoToLine, &QAction::triggered, this, [this] { GoToLineClick(); });
    connect(GoToLineButton, &QPushButton::clicked, this, [this] { GoToEnteredLine(); });
    connect(GoToDiagnostic, &QAction::triggered, this, [this] { GoToDiagnosticClick(); });
    connect(DiagnosticLineButton, &QPushButton::clicked, this, [this] { GoToDiagnosticClick(); });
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
    memo->MarginColor = background.lightness() > 127 ? background.darker(106) : background.lighter(130);
    LineNumbers->update();
    if (Highlighter)
        Highlighter->SetColors(colors);
}

void TTheEditor::SetSourceKind(const std::string &metaType, const std::string &contentType) {
    // Painting formats is no change to the text: the document's modified
    // flag, which tells typing from loading, stays as it is.
    delete Highlighter;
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

void TTheEditor::FindClick() { ShowFindBar(false); }

void TTheEditor::ReplaceClick() { ShowFindBar(true); }

void TTheEditor::ShowFindBar(bool replacing) {
    GoToBar->hide();
    // A selection within one line is what the user looks for.
    const QString selected = Memo->textCursor().selectedText();
    if (!selected.isEmpty() && !selected.contains(QChar::ParagraphSeparator))
        FindText->setText(selected);
    ReplaceBar->setVisible(replacing);
    const bool writable = !Memo->isReadOnly();
    ReplaceText->setEnabled(writable);
    ReplaceButton->setEnabled(writable);
    ReplaceAllButton->setEnabled(writable);
    FindStatus->clear();
    FindBar->show();
    EnableCloseBar();
    FindText->setFocus();
    FindText->selectAll();
}

void TTheEditor::EnableCloseBar() { CloseFind->setEnabled(FindBar->isVisibleTo(this) || GoToBar->isVisibleTo(this)); }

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
    ReplaceBar->hide();
    GoToBar->hide();
    CloseFind->setEnabled(false);
    Memo->setFocus();
}

namespace {

QTextDocument::FindFlags FindFlags(bool backwards, bool matchCase) {
    QTextDocument::FindFlags flags;
    if (backwards)
        flags |= QTextDocument::FindBackward;
    if (matchCase)
        flags |= QTextDocument::FindCaseSensitively;
    return flags;
}

}  // namespace

int TTheEditor::CountMatches(int upTo) const {
    const QString needle = FindText->text();
    const QTextDocument::FindFlags flags = FindFlags(false, FindMatchCase->isChecked());
    int count = 0;
    for (QTextCursor at(Memo->document()); count < upTo; ++count) {
        at = Memo->document()->find(needle, at, flags);
        if (at.isNull())
            break;
    }
    return count;
}

bool TTheEditor::SelectionIsMatch() const {
    const QString selected = Memo->textCursor().selectedText();
    return !selected.isEmpty() &&
           selected.compare(FindText->text(), FindMatchCase->isChecked() ? Qt::CaseSensitive : Qt::CaseInsensitive) == 0;
}

bool TTheEditor::Search(bool backwards, bool fromSelectionStart) {
    const QString needle = FindText->text();
    if (needle.isEmpty()) {
        FindStatus->clear();
        return false;
    }
    QTextDocument *document = Memo->document();
    const QTextDocument::FindFlags flags = FindFlags(backwards, FindMatchCase->isChecked());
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
        FindStatus->setText(tr("Not found"));
        return false;
    }
    Memo->setTextCursor(hit);
    Memo->ensureCursorVisible();
    // Round the end only counts when it led to another match than the one
    // the search started at.
    if (CountMatches(2) == 1)
        FindStatus->setText(tr("1 match"));
    else
        FindStatus->setText(wrapped ? tr("Wrapped around") : QString());
    return true;
}

bool TTheEditor::ReplaceNextClick() {
    if (FindText->text().isEmpty()) {
        ReplaceClick();
        return false;
    }
    if (Memo->isReadOnly()) {
        FindStatus->setText(tr("Read-only"));
        return false;
    }
    // The first press selects a match; the next one replaces it.
    if (SelectionIsMatch()) {
        QTextCursor cursor = Memo->textCursor();
        cursor.insertText(ReplaceText->text());
        Memo->setTextCursor(cursor);
    }
    return Search(false, false);
}

int TTheEditor::ReplaceAllClick() {
    const QString needle = FindText->text();
    if (needle.isEmpty()) {
        ReplaceClick();
        return 0;
    }
    if (Memo->isReadOnly()) {
        FindStatus->setText(tr("Read-only"));
        return 0;
    }
    QTextDocument *document = Memo->document();
    const QTextDocument::FindFlags flags = FindFlags(false, FindMatchCase->isChecked());
    const QString replacement = ReplaceText->text();
    int count = 0;
    QTextCursor edit(document);
    edit.beginEditBlock();   // one step to undo
    QTextCursor last;
    for (QTextCursor at(document);;) {
        at = document->find(needle, at, flags);
        if (at.isNull())
            break;
        at.insertText(replacement);   // the search goes on after the replacement
        last = at;
        ++count;
    }
    edit.endEditBlock();
    if (count) {
        Memo->setTextCursor(last);   // after the last one
        Memo->ensureCursorVisible();
    }
    FindStatus->setText(count ? tr("Replaced %1").arg(count) : tr("Not found"));
    return count;
}

// ---------------------------------------------------------------------------
// Going to a line

void TTheEditor::GoToLineClick() {
    FindBar->hide();
    ReplaceBar->hide();
    GoToLineText->setText(QString::number(Memo->textCursor().blockNumber() + 1));
    GoToStatus->setText(tr("of %1").arg(Memo->document()->blockCount()));
    GoToBar->show();
    EnableCloseBar();
    GoToLineText->setFocus();
    GoToLineText->selectAll();
}

bool TTheEditor::GoToTextLine(int line) {
    if (line < 1 || line > Memo->document()->blockCount())
        return false;
    QTextCursor cursor(Memo->document()->findBlockByNumber(line - 1));
    Memo->setTextCursor(cursor);
    Memo->centerCursor();
    Memo->setFocus();
    return true;
}

void TTheEditor::GoToEnteredLine() {
    const int lines = Memo->document()->blockCount();
    const QString entered = GoToLineText->text().trimmed();
    bool number = false;
    const int line = entered.toInt(&number);
    if (!number || !GoToTextLine(line)) {
        GoToStatus->setText(tr("No line %1: the lines are numbered 1 to %2").arg(entered).arg(lines));
        GoToLineText->selectAll();
        return;
    }
    GoToBar->hide();
    EnableCloseBar();
}

void TTheEditor::ReadDiagnostic() {
    const std::string text = Memo->toPlainText().toStdString();
    const std::string diagnostic = FindDiagnostic(MetaType, text);
    DiagnosticZopeLine = DiagnosticLine(MetaType, diagnostic);
    GoToDiagnostic->setEnabled(DiagnosticZopeLine > 0);
    DiagnosticLineButton->setVisible(DiagnosticZopeLine > 0);
    DiagnosticLineButton->setText(tr("Go to Zope's &line %1").arg(DiagnosticZopeLine));
    DiagnosticLineButton->setToolTip(QString::fromStdString(diagnostic));
}

void TTheEditor::GoToDiagnosticClick() {
    if (DiagnosticZopeLine <= 0)
        return;
    // Counted in the text as it stands now: header lines added or taken
    // away since move the body with them.
    const int line = TextLineOfZopeLine(MetaType, Memo->toPlainText().toStdString(), DiagnosticZopeLine);
    if (!GoToTextLine(line))
        GoToTextLine(Memo->document()->blockCount());
}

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
