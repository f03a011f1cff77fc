// TheEditor's bars at the window's foot: finding, replacing and going to
// a line, and going to the line Zope's diagnostic names.

#include "forms/Quillet_TheEditor.h"

#include "session/KindRules.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolBar>
#include <QToolButton>

namespace {

// A field's clear button (Qt's own, drawn as an icon) by what it does.
void NameClearButton(QLineEdit *field) {
    // setClearButtonEnabled(true) has to come first: it creates the button, and before it there is
    // no child to find and name.
    for (QToolButton *button : field->findChildren<QToolButton *>())
        button->setAccessibleName(QCoreApplication::translate("TTheEditor", "Clear"));
}

}  // namespace

// The texts arrive as plain literals that the callers mark with QT_TR_NOOP, and tr() translates
// them here. The new field goes back through the reference, so the member is set before the first
// key arrives: eventFilter compares the watched object with FindText, ReplaceText and
// GoToLineText.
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
    // textEdited does not fire for the setText in ShowFindBar, so opening the bar starts no
    // search. Typing and the case box both search from the selection's start, which keeps the
    // present match if it still fits.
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
    // Nine digits keep the number within an int. 0 and an empty field can still be entered;
    // GoToEnteredLine turns both down.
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

// isVisibleTo(this) asks whether a bar would show within the window, so the answer holds even
// while the window itself is hidden. ReplaceBar needs no test, since it is shown only together
// with FindBar.
void TTheEditor::EnableCloseBar() { CloseFind->setEnabled(FindBar->isVisibleTo(this) || GoToBar->isVisibleTo(this)); }

// With a search text this works while the bar is closed too, so F3 repeats the last search from
// the selection.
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

// Without FindCaseSensitively a document search ignores case. SelectionIsMatch has to compare by
// the same rule, or Replace would pass over a match just found.
QTextDocument::FindFlags FindFlags(bool backwards, bool matchCase) {
    QTextDocument::FindFlags flags;
    if (backwards)
        flags |= QTextDocument::FindBackward;
    if (matchCase)
        flags |= QTextDocument::FindCaseSensitively;
    return flags;
}

}  // namespace

// Counts from the start of the text and stops at upTo, so Search can tell one match from several
// without going through all of a long text. Each find goes on after the previous match, so matches
// do not overlap: "aa" counts once in "aaa".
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

// Tells whether Replace may overwrite the selection, which has to be the search text as a whole.
// With "cat" searched, a selected "Cat" counts only while Match case is off, and "cats" does not
// count.
bool TTheEditor::SelectionIsMatch() const {
    const QString selected = Memo->textCursor().selectedText();
    return !selected.isEmpty() &&
           selected.compare(FindText->text(), FindMatchCase->isChecked() ? Qt::CaseSensitive : Qt::CaseInsensitive) == 0;
}

// Looks from the selection to the end of the text in the chosen direction, then once more from the
// opposite edge. A hit becomes the box's selection and so the starting point of the next search.
// The focus is left alone, so the user can go on typing in the field.
bool TTheEditor::Search(bool backwards, bool fromSelectionStart) {
    const QString needle = FindText->text();
    if (needle.isEmpty()) {
        FindStatus->clear();
        return false;
    }
    QTextDocument *document = Memo->document();
    const QTextDocument::FindFlags flags = FindFlags(backwards, FindMatchCase->isChecked());
    QTextCursor from = Memo->textCursor();
    // A forward find() starts after the selection, so with "f" selected at position 0, typing "fo"
    // would skip to a later match. Going back to position 0 lets the same place match again, now
    // two characters long.
    if (fromSelectionStart)
        from.setPosition(from.selectionStart());
    QTextCursor hit = document->find(needle, from, flags);
    bool wrapped = false;
    // The second search covers the whole text, so it also finds the match selected now. With a
    // single match F3 comes round to it again, and CountMatches(2) below gives 1, so the status
    // reads "1 match".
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
    // Tested although the buttons are disabled for a read-only text, since a load can make the box
    // read-only while the bar is open.
    if (Memo->isReadOnly()) {
        FindStatus->setText(tr("Read-only"));
        return false;
    }
    // The first press selects a match; the next one replaces it.
    if (SelectionIsMatch()) {
        // The insertion leaves the cursor after the new text, so the search below does not meet
        // the replacement unless it wraps round: changing "a" to "ab" in "a a" moves on to the
        // second "a".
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
    // An edit block belongs to the document and not to this cursor, so the insertions made through
    // the other cursor count as part of it. The loop's one way out leads to the endEditBlock that
    // must match this call.
    edit.beginEditBlock();   // one step to undo
    QTextCursor last;
    // Starts at the top of the text whatever the selection, and does not wrap. In "aba", replacing
    // "a" by "aa" gives "aabaa" and a count of 2: the inserted letters are not searched again, so
    // the loop ends.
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
    // blockNumber() counts from 0, the field from 1. A block is one line of the source, however
    // many rows it wraps to on screen.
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

// In a text of 40 lines, 41, 0 and an empty field all end in the message, with the bar left open
// and the entry selected for retyping.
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

// Runs after a load or a store but not on typing, so the number kept is the one named in the text
// as it was then. MetaType goes into both calls, so it has to be set before the source is loaded.
// With 0 the menu item is off and the button hidden.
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
    // Edits may have left the text shorter than the line named. The cursor then goes to the last
    // line, which GoToTextLine accepts, as a document has at least one block.
    if (!GoToTextLine(line))
        GoToTextLine(Memo->document()->blockCount());
}
