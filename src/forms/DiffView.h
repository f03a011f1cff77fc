#pragma once
// TDiffView: two texts side by side, a row per line (lib/TextDiff.h): the
// rows that differ marked in colour (changed, removed on the left, added
// on the right), both sides scrolling together, and "Next change" (F7)
// and "Previous change" (Shift+F7) going from one run of changes to the
// next, round again at the end.

#include "lib/TextDiff.h"

#include <QWidget>

#include <string>
#include <vector>

class QKeyEvent;
class QLabel;
class QPlainTextEdit;
class QPushButton;

class TDiffView : public QWidget {
    Q_OBJECT
public:
    explicit TDiffView(QWidget *parent = nullptr);

    QLabel *LeftCaption = nullptr;
    QLabel *RightCaption = nullptr;
    QPlainTextEdit *Left = nullptr;
    QPlainTextEdit *Right = nullptr;
    QPushButton *NextButton = nullptr;
    QPushButton *PreviousButton = nullptr;
    QLabel *Summary = nullptr;   // how many changes, or that there are none

    // Shows left against right under their captions; the first change is
    // the current one.
    void ShowTexts(const std::string &left, const std::string &right, const std::string &leftCaption,
                   const std::string &rightCaption);
    // Nothing to compare (yet): both sides empty, with a word in the summary.
    void Clear(const std::string &summary);
    const std::vector<TDiffRow> &Rows() const { return DiffRowsShown; }
    // The row the current change begins at; -1 when there is no change.
    int CurrentRow() const;
    // Moves to the next (previous) run of changes, round again at the end;
    // false when there is none.
    bool NextChange();
    bool PreviousChange();

protected:
    // F7 and Shift+F7 from the text boxes, also where the window's
    // shortcuts do not reach (a window not active).
    void keyPressEvent(QKeyEvent *event) override;

private:
    std::vector<TDiffRow> DiffRowsShown;
    std::vector<int> Changes;   // the rows each run of changes begins at
    int Current = -1;           // index into Changes
    void GoToChange(int index);
    void MarkRows();
};
