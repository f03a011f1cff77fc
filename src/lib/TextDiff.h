#pragma once
// Two texts side by side, line by line: the rows a diff view shows.
// The lines are compared by the dtl library (Myers' algorithm, the
// shortest edit script); the rows pair a run of removed lines with the
// run of added lines that took its place, so that a changed line stands
// beside its new version.

#include <string>
#include <string_view>
#include <vector>

enum class TDiffKind {
    Same,      // the line on both sides
    Changed,   // a line on the left replaced by the one on the right
    Removed,   // a line only on the left (the right side is empty)
    Added,     // a line only on the right (the left side is empty)
};

struct TDiffRow {
    TDiffKind Kind = TDiffKind::Same;
    // The lines' numbers, counted from 1; 0 on a side without a line.
    int LeftLine = 0, RightLine = 0;
    std::string Left, Right;
    bool operator==(const TDiffRow &o) const {
        return Kind == o.Kind && LeftLine == o.LeftLine && RightLine == o.RightLine && Left == o.Left &&
               Right == o.Right;
    }
};

// The lines of a text as a diff compares them: split at LF, a CR before
// the LF dropped (so that only the words of a line count, not its line
// end); a text ending in a line break has no empty last line, an empty
// text no line at all.
std::vector<std::string> DiffLines(std::string_view text);

// The aligned rows of left against right, in order.
std::vector<TDiffRow> DiffRows(const std::vector<std::string> &left, const std::vector<std::string> &right);
inline std::vector<TDiffRow> DiffTexts(std::string_view left, std::string_view right) {
    return DiffRows(DiffLines(left), DiffLines(right));
}

// The rows where each run of changes (rows not Same) begins.
std::vector<int> ChangeStarts(const std::vector<TDiffRow> &rows);
