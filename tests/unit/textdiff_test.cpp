// The diff of two texts as rows side by side: lines split as a diff
// compares them, and runs of removed and added lines paired into changed
// rows, with either side the longer.

#include "lib/TextDiff.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A row written short: "=a|a", "~a|b", "-a|", "+|b", with the line numbers.
std::string Show(const TDiffRow &r) {
    const char mark = r.Kind == TDiffKind::Same ? '=' : r.Kind == TDiffKind::Changed ? '~'
                                                     : r.Kind == TDiffKind::Removed ? '-' : '+';
    return mark + std::to_string(r.LeftLine) + ":" + r.Left + "|" + std::to_string(r.RightLine) + ":" + r.Right;
}

}  // namespace

TEST(DiffLines, splitsAtLineFeedsWithoutTheirCarriageReturns) {
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
        {"", {}},
        {"a", {"a"}},
        {"a\n", {"a"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\n\nb", {"a", "", "b"}},
        {"\n", {""}},
        {"a\rb\n", {"a\rb"}},
    };
    for (const auto &[text, lines] : cases) {
        SCOPED_TRACE(::testing::PrintToString(text));
        EXPECT_EQ(DiffLines(text), lines);
    }
}

TEST(DiffTexts, pairsRemovedWithAddedLinesAndNumbersEachSide) {
    struct Case {
        const char *name;
        std::string left, right;
        std::vector<std::string> rows;
        std::vector<int> changes;
    };
    const std::vector<Case> cases = {
        {"both empty", "", "", {}, {}},
        {"the same", "a\nb\n", "a\nb", {"=1:a|1:a", "=2:b|2:b"}, {}},
        {"one line changed", "a\nb\nc\n", "a\nB\nc\n", {"=1:a|1:a", "~2:b|2:B", "=3:c|3:c"}, {1}},
        {"added at the end", "a\n", "a\nb\nc\n", {"=1:a|1:a", "+0:|2:b", "+0:|3:c"}, {1}},
        {"removed at the start", "x\na\n", "a\n", {"-1:x|0:", "=2:a|1:a"}, {0}},
        {"all new", "", "p\nq", {"+0:|1:p", "+0:|2:q"}, {0}},
        {"all gone", "p\nq", "", {"-1:p|0:", "-2:q|0:"}, {0}},
        // The left side longer than the right (the library swaps them
        // inside): still removed on the left, added on the right.
        {"two replaced by one", "a\nx\ny\nb\n", "a\nz\nb\n", {"=1:a|1:a", "~2:x|2:z", "-3:y|0:", "=4:b|3:b"}, {1}},
        {"two runs", "a\nb\nc\nd\ne\n", "a\nB\nc\nd\nE\nf\n",
         {"=1:a|1:a", "~2:b|2:B", "=3:c|3:c", "=4:d|4:d", "~5:e|5:E", "+0:|6:f"}, {1, 4}},
        {"line ends do not count", "a\r\nb\r\n", "a\nb\n", {"=1:a|1:a", "=2:b|2:b"}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<TDiffRow> rows = DiffTexts(c.left, c.right);
        std::vector<std::string> shown;
        for (const TDiffRow &r : rows)
            shown.push_back(Show(r));
        EXPECT_EQ(shown, c.rows);
        EXPECT_EQ(ChangeStarts(rows), c.changes);
    }
}
