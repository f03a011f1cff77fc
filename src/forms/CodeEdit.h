#pragma once
// The text box with its lines' numbers in the left margin, as Qt's code
// editor example draws them: the margin is as wide as the highest number
// needs, and paints the numbers of the lines the text box shows.

#include <QColor>
#include <QPlainTextEdit>

class QPaintEvent;
class QRect;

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
