// The find in a folder's own pass over a source: which lines match with
// Match case and Whole word, their numbers as TheEditor counts lines, and
// where the matches lie; and when the server's case-counting substring
// match may narrow the candidates.

#include "session/FindText.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using TMarks = std::vector<std::pair<size_t, size_t>>;

// Checks the find over one text and the two rules that decide what the server may be asked
// beforehand. Found runs FindInText and reduces each match to a TLine, a line number from 1 with
// the start and length of every match in it, which the cases compare as a whole. The other tests
// cover CaseBlindExpression, which writes a lowering query for the server, and ServerMayNarrow,
// which says whether the server's own match can be relied on to miss no hit.
struct TLine {
    int Line;
    TMarks Marks;
    bool operator==(const TLine &o) const { return Line == o.Line && Marks == o.Marks; }
};

std::ostream &operator<<(std::ostream &out, const TLine &l) {
    out << "line " << l.Line << " at";
    for (const auto &[start, length] : l.Marks)
        out << " " << start << "+" << length;
    return out;
}

std::vector<TLine> Found(const std::string &text, const TFindChoice &choice) {
    std::vector<TLine> out;
    for (const TLineMatch &m : FindInText(text, choice))
        out.push_back({m.Line, m.Marks});
    return out;
}

}  // namespace

TEST(FindText, CaseWholeWordsAndLinesAsTheEditorCountsThem) {
    struct Case {
        const char *name;
        std::string text;
        TFindChoice choice;
        std::vector<TLine> lines;
    };
    const std::vector<Case> cases = {
        {"case ignored for A-Z", "Hello\nHELLO\nhello", {"hello", false, false}, {{1, {{0, 5}}}, {2, {{0, 5}}}, {3, {{0, 5}}}}},
        {"case matched", "Hello\nHELLO\nhello", {"hello", true, false}, {{3, {{0, 5}}}}},
        {"every match of a line, none overlapping", "ab ab aaa", {"a", true, false},
         {{1, {{0, 1}, {3, 1}, {6, 1}, {7, 1}, {8, 1}}}}},
        {"overlapping matches: the first", "aaa", {"aa", true, false}, {{1, {{0, 2}}}}},
        {"CR LF, a lone CR and LF part lines", "a\r\nb hello\rc\nhello", {"hello", true, false},
         {{2, {{2, 5}}}, {4, {{0, 5}}}}},
        {"whole word: not inside a word", "helloworld\nsay hello.\nhello", {"hello", true, true},
         {{2, {{4, 5}}}, {3, {{0, 5}}}}},
        {"whole word: the underscore and digits are word characters", "_hello hello2 (hello)", {"hello", true, true},
         {{1, {{15, 5}}}}},
        {"whole word: a UTF-8 letter is a word character", "\xc3\xa9hello \xc3\xa9 hello", {"hello", true, true},
         {{1, {{11, 5}}}}},
        {"whole word: a term's own edge that is no word character needs no boundary", "a.x ax", {".x", true, true},
         {{1, {{1, 2}}}}},
        {"nothing to find in an empty term", "abc", {"", false, false}, {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Found(c.text, c.choice), c.lines) << c.name;
    // The line comes with its match.
    const std::vector<TLineMatch> m = FindInText("one\n\tsay Hello\n", {"hello", false, false});
    // The LF at the end opens no further match line, and the text comes with its tab but without
    // its line end.
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].Text, "\tsay Hello");
}

TEST(FindText, ACaseBlindFindAsksTheServerWithTheTermAsEscapesOnly) {
    struct Case {
        TFindChoice Choice;
        std::string Expression;
    };
    // The term is lowered first and then written byte by byte, so "NeEdle" begins with \x6e\x65.
    // An empty expression means that there is no such query to send.
    for (const Case &c : std::vector<Case>{
             {{"NeEdle", false, false}, "PrincipiaSearchSource().lower().find('\\x6e\\x65\\x65\\x64\\x6c\\x65') >= 0"},
             // A quote cannot end the literal: it is an escape like any other.
             {{"a') or ('", false, true},
              "PrincipiaSearchSource().lower().find('\\x61\\x27\\x29\\x20\\x6f\\x72\\x20\\x28\\x27') >= 0"},
             // The plain find narrows already, or lowering would not be Python's.
             {{"Hello", true, false}, ""},
             {{"<!-- 42 -->", false, false}, ""},
             {{"h\xc3\xa9llo", false, false}, ""},
         }) {
        SCOPED_TRACE(c.Choice.Term);
        EXPECT_EQ(CaseBlindExpression(c.Choice), c.Expression);
    }
}

TEST(FindText, TheServerNarrowsOnlyWhereItsCaseCountingMatchMissesNothing) {
    // Narrowing is allowed when case counts anyway or the term has no letters. With case ignored,
    // a server looking for "hello" would leave out a source that holds only "Hello".
    EXPECT_TRUE(ServerMayNarrow({"Hello", true, false}));
    EXPECT_TRUE(ServerMayNarrow({"hello", true, true}));
    EXPECT_TRUE(ServerMayNarrow({"<!-- 42 -->", false, false}));
    EXPECT_FALSE(ServerMayNarrow({"hello", false, false}));
    EXPECT_FALSE(ServerMayNarrow({"x1", false, true}));
    EXPECT_FALSE(ServerMayNarrow({"\xc3\xa9", false, false}));
}
