/*
 * Draws line numbers beside a plain text editor and selects a line when its number is clicked. The
 * margin is a child widget that keeps no text state: its paint and mouse events call back into the
 * editor, which knows the block geometry. The editor reserves the strip through its viewport
 * margins and lays the widget over it, so both must change together whenever the block count or
 * the font changes the width.
 */
#include "forms/CodeEdit.h"

#include <algorithm>

#include <QMouseEvent>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>

namespace {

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
        // A click below the last line leaves the selection alone, but still gives the editor the
        // focus.
        if (line >= 0)
            Edit->SelectLine(line);
        Edit->setFocus();
    }

private:
    TCodeEdit *Edit;
};

}  // namespace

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
    // One digit more for each division by ten: 120 lines go 120, 12, 1 and give three digits.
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
    // A scroll moves the pixels already painted, so only the uncovered strip needs painting;
    // without one, just the rows that changed are repainted.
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
    // Each block's bottom is the next one's top, so the walk ends at the first block below the
    // area to paint. A wrapped line is one block and gets a single number, at its first row.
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
        // The bottom edge belongs to the next block, so a y on the border matches one line only.
        if (block.isVisible() && y < box.bottom())
            return block.blockNumber();
    }
    return -1;
}

void TCodeEdit::SelectLine(int line) {
    const QTextBlock block = document()->findBlockByNumber(line);
    // The anchor stays at the block's start while the caret goes to its end, so the line break is
    // not selected.
    QTextCursor cursor(block);
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}
