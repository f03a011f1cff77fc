/*
 * Compares two texts and shows the result in two read-only boxes, one line per diff row in each,
 * so that a row's index is also its block number on both sides. ShowTexts fills the rows, the list
 * of rows where changes begin, and the boxes, then makes the first change current. The buttons,
 * the shortcuts and the key handler all move the current change through GoToChange, which repaints
 * the marks and brings the row into view in both boxes.
 */
#include "forms/DiffView.h"

#include "forms/QtText.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QTextBlock>
#include <QVBoxLayout>

namespace {

// The marks, light enough for dark text.
const QColor kChanged(255, 236, 179), kRemoved(255, 205, 210), kAdded(200, 240, 200), kNone(232, 232, 232);

// Without wrapping each row takes one line on screen, however long it is; wrapped lines would put
// the two sides out of step when they scroll together.
QPlainTextEdit *SideBox(QWidget *parent) {
    auto *box = new QPlainTextEdit(parent);
    box->setReadOnly(true);
    box->setLineWrapMode(QPlainTextEdit::NoWrap);
    box->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    box->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    return box;
}

// The length is passed along, so a zero byte within the line does not cut it short.
QString Line(const std::string &text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

}  // namespace

TDiffView::TDiffView(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("DiffView"));
    LeftCaption = new QLabel(this);
    RightCaption = new QLabel(this);
    Left = SideBox(this);
    Right = SideBox(this);
    Left->setObjectName(QStringLiteral("DiffLeft"));
    Right->setObjectName(QStringLiteral("DiffRight"));
    Left->setAccessibleName(tr("Left text"));
    Right->setAccessibleName(tr("Right text"));
    NextButton = new QPushButton(tr("&Next change (F7)"), this);
    NextButton->setObjectName(QStringLiteral("NextChange"));
    PreviousButton = new QPushButton(tr("&Previous change (Shift+F7)"), this);
    PreviousButton->setObjectName(QStringLiteral("PreviousChange"));
    Summary = new QLabel(this);
    connect(NextButton, &QPushButton::clicked, this, [this] { NextChange(); });
    connect(PreviousButton, &QPushButton::clicked, this, [this] { PreviousChange(); });
    // Anywhere in the window that holds the view.
    auto *next = new QShortcut(QKeySequence(Qt::Key_F7), this, nullptr, nullptr, Qt::WindowShortcut);
    connect(next, &QShortcut::activated, this, [this] { NextChange(); });
    auto *previous =
        new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F7), this, nullptr, nullptr, Qt::WindowShortcut);
    connect(previous, &QShortcut::activated, this, [this] { PreviousChange(); });
    // Both sides show the same rows: they scroll as one.
    for (auto [from, to] : {std::pair{Left, Right}, std::pair{Right, Left}}) {
        // Each side drives the other, yet this does not go round for ever: a scroll bar emits
        // valueChanged only when its value really changes.
        connect(from->verticalScrollBar(), &QScrollBar::valueChanged, to->verticalScrollBar(), &QScrollBar::setValue);
        connect(from->horizontalScrollBar(), &QScrollBar::valueChanged, to->horizontalScrollBar(),
                &QScrollBar::setValue);
    }

    auto *sides = new QHBoxLayout;
    for (auto [caption, box] : {std::pair{LeftCaption, Left}, std::pair{RightCaption, Right}}) {
        auto *side = new QVBoxLayout;
        side->addWidget(caption);
        side->addWidget(box, 1);
        sides->addLayout(side, 1);
    }
    auto *keys = new QHBoxLayout;
    keys->addWidget(Summary, 1);
    keys->addWidget(PreviousButton);
    keys->addWidget(NextButton);
    auto *all = new QVBoxLayout(this);
    all->setContentsMargins(0, 0, 0, 0);
    all->addLayout(sides, 1);
    all->addLayout(keys);
    // Begins in the empty state, with both buttons disabled until there are texts to compare.
    Clear({});
}

void TDiffView::ShowTexts(const std::string &left, const std::string &right, const std::string &leftCaption,
                          const std::string &rightCaption) {
    DiffRowsShown = DiffTexts(left, right);
    Changes = ChangeStarts(DiffRowsShown);
    LeftCaption->setText(Q(leftCaption));
    RightCaption->setText(Q(rightCaption));
    Left->setAccessibleName(leftCaption.empty() ? tr("Left text") : Q(leftCaption));
    Right->setAccessibleName(rightCaption.empty() ? tr("Right text") : Q(rightCaption));
    QStringList leftLines, rightLines;
    // Both lists get an entry for every row, an empty one where a side has no line, which keeps
    // the boxes level.
    for (const TDiffRow &row : DiffRowsShown) {
        leftLines << Line(row.Left);
        rightLines << Line(row.Right);
    }
    Left->setPlainText(leftLines.join(QLatin1Char('\n')));
    Right->setPlainText(rightLines.join(QLatin1Char('\n')));
    int changedLines = 0;
    // Counts rows, while Changes counts runs of them: three differing rows in succession give "1
    // change(s), 3 line(s) differ."
    for (const TDiffRow &row : DiffRowsShown)
        changedLines += row.Kind != TDiffKind::Same;
    if (Changes.empty())
        Summary->setText(tr("No differences."));
    else
        Summary->setText(tr("%1 change(s), %2 line(s) differ.").arg(Changes.size()).arg(changedLines));
    NextButton->setEnabled(!Changes.empty());
    PreviousButton->setEnabled(!Changes.empty());
    // The index belongs to the former list of changes and is dropped before anything reads it
    // against the new one. With no changes MarkRows still runs, to take away the marks of the
    // texts shown before.
    Current = -1;
    if (!Changes.empty())
        GoToChange(0);
    else
        MarkRows();
}

// The rows, the changes and the index are reset together, since CurrentRow uses the index on
// Changes unchecked. The shortcuts still work while the buttons are disabled; with Changes empty
// they do nothing.
void TDiffView::Clear(const std::string &summary) {
    DiffRowsShown.clear();
    Changes.clear();
    Current = -1;
    LeftCaption->clear();
    RightCaption->clear();
    Left->clear();
    Right->clear();
    Summary->setText(Q(summary));
    NextButton->setEnabled(false);
    PreviousButton->setEnabled(false);
}

// The keypad flag is masked out before the modifiers are compared. F7 with another modifier, such
// as Ctrl, goes on to the base class.
void TDiffView::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_F7 && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier)
        NextChange();
    else if (event->key() == Qt::Key_F7 && (event->modifiers() & ~Qt::KeypadModifier) == Qt::ShiftModifier)
        PreviousChange();
    else
        QWidget::keyPressEvent(event);
}

int TDiffView::CurrentRow() const { return Current < 0 ? -1 : Changes[size_t(Current)]; }

bool TDiffView::NextChange() {
    if (Changes.empty())
        return false;
    // With three changes, index 2 is followed by 0, as 2 + 1 reaches the size. From -1 it would go
    // to 0.
    GoToChange(Current + 1 >= int(Changes.size()) ? 0 : Current + 1);
    return true;
}

bool TDiffView::PreviousChange() {
    if (Changes.empty())
        return false;
    // Index 0 is preceded by the last one: with three changes, 0 gives 2.
    GoToChange(Current <= 0 ? int(Changes.size()) - 1 : Current - 1);
    return true;
}

// The index must be a valid one into Changes. Current is set before MarkRows, which takes the rows
// to shade darker from it.
void TDiffView::GoToChange(int index) {
    Current = index;
    MarkRows();
    const int row = CurrentRow();
    for (QPlainTextEdit *box : {Left, Right}) {
        QTextCursor cursor(box->document()->findBlockByNumber(row));
        box->setTextCursor(cursor);
        box->centerCursor();
    }
}

void TDiffView::MarkRows() {
    // Each row differing is marked across the whole width of its side; the
    // side without a line of a removed or added row in grey; the rows of
    // the current change a shade darker.
    const int first = CurrentRow();
    // The current change runs from its first row up to the next unchanged one, whatever kinds it
    // mixes: beginning at row 4 with rows 4 to 6 differing, end is 7. With no current change both
    // are -1, and no row falls between them.
    int end = first;
    while (first >= 0 && end < int(DiffRowsShown.size()) && DiffRowsShown[size_t(end)].Kind != TDiffKind::Same)
        ++end;
    for (QPlainTextEdit *box : {Left, Right}) {
        const bool left = box == Left;
        QList<QTextEdit::ExtraSelection> marks;
        for (size_t i = 0; i < DiffRowsShown.size(); ++i) {
            const TDiffRow &row = DiffRowsShown[i];
            QColor colour;
            switch (row.Kind) {
            // This continues the loop over the rows, so an unchanged row gets no mark at all.
            case TDiffKind::Same: continue;
            case TDiffKind::Changed: colour = kChanged; break;
            case TDiffKind::Removed: colour = left ? kRemoved : kNone; break;
            case TDiffKind::Added: colour = left ? kNone : kAdded; break;
            }
            QTextEdit::ExtraSelection mark;
            mark.cursor = QTextCursor(box->document()->findBlockByNumber(int(i)));
            mark.format.setBackground(colour);
            // The cursor selects nothing; with this property the whole line is coloured all the
            // same, an empty one included.
            mark.format.setProperty(QTextFormat::FullWidthSelection, true);
            if (int(i) >= first && int(i) < end)
                mark.format.setBackground(colour.darker(112));
            marks << mark;
        }
        // Replaces the whole set of marks, so the darker shade of the change left behind goes
        // without being cleared.
        box->setExtraSelections(marks);
    }
}
