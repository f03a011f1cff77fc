/*
 * Turns two texts into the aligned rows of a side-by-side diff. Lines are cut from each text, dtl
 * computes an edit script over them, and one walk along that script builds the rows. Removed and
 * added lines are held back until a common line or the script's end, then paired by position, not
 * by likeness.
 */
#include "lib/TextDiff.h"

#include <dtl/dtl.hpp>

std::vector<std::string> DiffLines(std::string_view text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        // Taken before end steps back over the CR: in "a\r\nb" end is 2 and next 3, then end
        // becomes 1. A CR with no LF after it stays in the line.
        const size_t next = end == std::string_view::npos ? text.size() : end + 1;
        if (end == std::string_view::npos)
            end = text.size();
        else if (end > start && text[end - 1] == '\r')
            --end;
        lines.emplace_back(text.substr(start, end - start));
        start = next;
    }
    return lines;
}

std::vector<TDiffRow> DiffRows(const std::vector<std::string> &left, const std::vector<std::string> &right) {
    dtl::Diff<std::string, std::vector<std::string>> diff(left, right);
    // Past some size the exact script costs too much: dtl then joins
    // partial ones, still a valid (if not the shortest) script.
    if (left.size() + right.size() > 20000)
        diff.onHuge();
    diff.compose();
    std::vector<TDiffRow> rows;
    std::vector<std::string> removed, added;
    int leftLine = 0, rightLine = 0;
    // A run of removed and added lines between two common ones becomes
    // rows of changed lines, the longer side's rest standing alone.
    const auto flush = [&] {
        const size_t both = std::min(removed.size(), added.size());
        int l = leftLine - int(removed.size()), r = rightLine - int(added.size());
        for (size_t i = 0; i < std::max(removed.size(), added.size()); ++i) {
            TDiffRow row;
            if (i < both)
                row.Kind = TDiffKind::Changed;
            else
                row.Kind = i < removed.size() ? TDiffKind::Removed : TDiffKind::Added;
            if (i < removed.size()) {
                row.LeftLine = ++l;
                row.Left = std::move(removed[i]);
            }
            if (i < added.size()) {
                row.RightLine = ++r;
                row.Right = std::move(added[i]);
            }
            rows.push_back(std::move(row));
        }
        removed.clear();
        added.clear();
    };
    for (const auto &[line, info] : diff.getSes().getSequence()) {
        switch (info.type) {
        case dtl::SES_COMMON:
            // Must come before the counters move, since flush derives its line numbers from them.
            flush();
            ++leftLine;
            ++rightLine;
            rows.push_back(TDiffRow{TDiffKind::Same, leftLine, rightLine, line, line});
            break;
        case dtl::SES_DELETE:
            ++leftLine;
            removed.push_back(line);
            break;
        case dtl::SES_ADD:
            ++rightLine;
            added.push_back(line);
            break;
        }
    }
    // A run that ends the texts has no common line after it to flush it.
    flush();
    return rows;
}

std::vector<int> ChangeStarts(const std::vector<TDiffRow> &rows) {
    std::vector<int> starts;
    // Kinds Same, Changed, Added, Same, Removed give 1 and 4, as 0-based row indexes.
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].Kind != TDiffKind::Same && (i == 0 || rows[i - 1].Kind == TDiffKind::Same))
            starts.push_back(int(i));
    return starts;
}
