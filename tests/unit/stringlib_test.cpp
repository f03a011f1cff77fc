// The text and number conversions, the list-of-lines rule and the
// case-insensitive order.

#include "lib/Errors.h"
#include "lib/StringLib.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

// Blanks around the number are dropped, but the rest must be a number as a whole: "12abc" gives 0,
// not 12. A comma stands for the decimal point only when it is the sole separator, so "1.000,5"
// and "1,5,3" give 0, and so does a blank inside.
TEST(TextToFloat, acceptsOneDecimalCommaAndGivesZeroForNonNumbers) {
    struct Row {
        std::string Text;
        long double Value;
    };
    const std::vector<Row> rows = {
        {"", 0},         {"   ", 0},       {" 7 ", 7},      {"1,5", 1.5L},   {"-2,5", -2.5L},
        {",5", 0.5L},    {"1.000,5", 0},   {"1,5,3", 0},    {"1, 5", 0},     {"abc", 0},
        {"12abc", 0},    {"1e3", 1000},    {"5.", 5},       {".5", 0.5L},    {"+", 0},
        {"-", 0},        {"1e", 0},        {"1e+", 0},      {"2.5E-1", 0.25L}, {"\t8\r\n", 8},
        {"1.5,", 0},     {"+3", 3},        {"1 000", 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE("\"" + row.Text + "\"");
        // This compares exactly. It holds because the fractions in the rows (0.5, 1.5, 2.5, 0.25)
        // are exact in binary; a new row such as "0,1" could fail by rounding alone.
        EXPECT_EQ(TextToFloat(row.Text), row.Value);
    }
}

// Positions count from 1, and 0 means the whole text was read. A text that ends too early reports
// the place after its end: "1e" gives 3. Unlike TextToFloat, the reader stops at a comma ("1,5"
// gives 2) and at a trailing blank ("5 " gives 2), though it skips leading ones.
TEST(TextToFloat, readerReportsTheFirstCharacterThatDoesNotFit) {
    struct Row {
        std::string Text;
        int Position;
    };
    const std::vector<Row> rows = {
        {"12", 0}, {"  -1.5e+3", 0}, {"12abc", 3}, {"1,5", 2}, {"+", 2},
        {"1e", 3}, {"1e+", 4},       {"1ex", 3},   {"5 ", 2},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE("\"" + row.Text + "\"");
        long double value = -1;
        EXPECT_EQ(ReadNumber(row.Text, value), row.Position);
    }
}

// The fraction goes before the range is checked: "2147483647,9" still fits, where rounding would
// push it over the limit. Text that is no number gives 0 without an error, so callers can't tell
// it from "0". "1e99999" is too large even for common long double formats and must still end as a
// range error.
TEST(TextToInt, cutsTowardZeroAndRejectsWhatExceedsThirtyTwoBits) {
    struct Row {
        std::string Text;
        int32_t Value;
        bool RangeError;
    };
    const std::vector<Row> rows = {
        {"8080", 8080, false},
        {"2,9", 2, false},
        {"-2,9", -2, false},
        {"-0,5", 0, false},
        {"", 0, false},
        {"port", 0, false},
        {"2147483647", 2147483647, false},
        {"-2147483648", int32_t(-2147483647 - 1), false},
        {"2147483647,9", 2147483647, false},
        {"2147483648", 0, true},
        {"-2147483649", 0, true},
        {"1e10", 0, true},
        {"1e99999", 0, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.Text);
        if (row.RangeError) {
            try {
                TextToInt(row.Text);
                ADD_FAILURE() << "no error";
            } catch (const ERangeError &e) {
                EXPECT_STREQ(e.what(), "Range check error");
            }
        } else {
            EXPECT_EQ(TextToInt(row.Text), row.Value);
        }
    }
}

TEST(IntToText, writesPlainDecimals) {
    EXPECT_EQ(IntToText(0), "0");
    EXPECT_EQ(IntToText(-5), "-5");
    EXPECT_EQ(IntToText(1234567), "1234567");
    // The lowest value has no positive counterpart in 32 bits, so a conversion that first negates
    // the number would overflow here.
    EXPECT_EQ(IntToText(int32_t(-2147483647 - 1)), "-2147483648");
}

// The search goes on behind the inserted text and never looks into it: "<<" with "<" replaced by
// "<<" ends at four signs instead of growing forever. Matches don't overlap, so "aaa" gives "b"
// and the "a" left over. An empty pattern changes nothing.
TEST(ReplaceAllText, replacesLeftToRightIgnoringCase) {
    struct Row {
        std::string Text, Pattern, Replacement, Expected;
    };
    const std::vector<Row> rows = {
        {"a<b<c", "<", "&lt;", "a&lt;b&lt;c"},
        {"&lt;x&LT;y&Lt;", "&lt;", "<", "<x<y<"},
        {"aaa", "aa", "b", "ba"},
        {"AbcABC", "b", "x", "AxcAxC"},
        {"abc", "", "x", "abc"},
        {"", "a", "b", ""},
        {"<<", "<", "<<", "<<<<"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.Text + " / " + row.Pattern);
        EXPECT_EQ(ReplaceAllText(row.Text, row.Pattern, row.Replacement), row.Expected);
    }
}

TEST(GetEnvVar, givesTheValueOrTheEmptyText) {
    ::unsetenv("QUILLET_UNSET_VARIABLE");
    EXPECT_EQ(GetEnvVar("QUILLET_UNSET_VARIABLE"), "");
    ::setenv("QUILLET_SET_VARIABLE", "C:\\Temp dir", 1);
    EXPECT_EQ(GetEnvVar("QUILLET_SET_VARIABLE"), "C:\\Temp dir");
    ::setenv("QUILLET_SET_VARIABLE", "", 1);
    // A variable set to nothing reads the same as one not set, so a caller can't tell the two
    // apart.
    EXPECT_EQ(GetEnvVar("QUILLET_SET_VARIABLE"), "");
    ::unsetenv("QUILLET_SET_VARIABLE");
}

// A line end closes a line and does not open another, so "a\r\n" is one line and "\r\n" is one
// empty line. Only CR followed by LF counts as a single end; "\n\r" is two. A NUL ends the text:
// the rows holding one give their length, because the string constructor would otherwise stop
// there itself and the case would test nothing.
TEST(ListOfLines, splitsAtEveryLineEndAndJoinsWithCrLf) {
    struct Row {
        std::string Text;
        std::vector<std::string> Lines;
    };
    const std::vector<Row> rows = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\nb", {"a", "b"}},
        {"a\r\n", {"a"}},
        {"a\rb\nc", {"a", "b", "c"}},
        {"a\n\nb", {"a", "", "b"}},
        {"\r\n", {""}},
        {"\n\r", {"", ""}},
        {"\r\r\n", {"", ""}},
        {std::string("a\nb\0c\nd", 7), {"a", "b"}},
        {std::string("\0a", 2), {}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.Text);
        EXPECT_EQ(SplitLines(row.Text), row.Lines);
    }
    // Each line gets its CR LF, the last one too. That keeps no lines ("") apart from one empty
    // line ("\r\n"), and text already in this form passes through NormalizeLines unchanged.
    EXPECT_EQ(JoinLines({}), "");
    EXPECT_EQ(JoinLines({""}), "\r\n");
    EXPECT_EQ(JoinLines({"a", "b"}), "a\r\nb\r\n");
    EXPECT_EQ(NormalizeLines("a\nb\rc"), "a\r\nb\r\nc\r\n");
    EXPECT_EQ(NormalizeLines("a\r\nb\r\n"), "a\r\nb\r\n");
    EXPECT_EQ(NormalizeLines(""), "");
}

// In ASCII the underscore comes after the digits, so comparing bytes with the case folded would
// put "10" before "_id_x". The order needs its own rule for it.
TEST(CompareText, ordersUnderscoreFirstAndIgnoresCase) {
    std::vector<std::string> names = {"datetime_x", "c", "_id_x", "b", "A", "10", "B2", "title_x"};
    // No two names here are equal under CompareText, so the result doesn't depend on std::sort,
    // which may reorder equal items.
    std::sort(names.begin(), names.end(),
              [](const std::string &a, const std::string &b) { return CompareText(a, b) < 0; });
    const std::vector<std::string> expected = {"_id_x", "10", "A", "b", "B2", "c", "datetime_x", "title_x"};
    EXPECT_EQ(names, expected);

    EXPECT_EQ(CompareText("abc", "ABC"), 0);
    EXPECT_LT(CompareText("_", "0"), 0);
    EXPECT_LT(CompareText("9", "a"), 0);
    EXPECT_LT(CompareText("a", "ab"), 0);
    EXPECT_GT(CompareText("b", "A"), 0);
    EXPECT_TRUE(SameText("QuilletProbe", "quilletprobe"));
    EXPECT_FALSE(SameText("QuilletProbe", "QuilletProbe2"));
}

// Hexadecimal, after "$" or "0x", may fill all 32 bits and wraps to a negative number: 0x80000008
// is 2147483656, less 4294967296 gives -2147483640. Decimal text must fit the signed range, so
// "2147483648" fails.
TEST(TryStrToInt, readsDecimalAndHexadecimalOnly) {
    struct Row {
        std::string Text;
        bool Ok;
        int32_t Value;
    };
    const std::vector<Row> rows = {
        {"0x10", true, 16},   {"7", true, 7},         {"true", false, 0},     {"false", false, 0},
        {"0", true, 0},       {"0x0", true, 0},       {"-0", true, 0},        {"$FF", true, 255},
        {"$80000008", true, int32_t(0x80000008u)},    {"0x80000008", true, int32_t(0x80000008u)},
        {"", false, 0},       {"1.5", false, 0},      {"2147483648", false, 0},
        {"-2147483648", true, int32_t(-2147483647 - 1)}, {"$", false, 0},     {"12a", false, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.Text);
        // No row expects -99, so a call that reports success without writing the value is caught.
        // After a failure the value is not checked.
        int32_t value = -99;
        EXPECT_EQ(TryStrToInt(row.Text, value), row.Ok);
        if (row.Ok)
            EXPECT_EQ(value, row.Value);
    }
    try {
        StrToInt("true");
        ADD_FAILURE() << "no error";
    } catch (const EConvertError &e) {
        EXPECT_STREQ(e.what(), "'true' is not a valid integer value");
    }
}

// Whole minutes are dropped, not carried into the text: 61.5 shows "01:500" and 3600.007 shows
// "00:007". Values such as 1.234 have no exact double, so merely cutting off the milliseconds can
// come out one short.
TEST(FormatElapsed, showsSecondsOfTheMinuteAndMilliseconds) {
    struct Row {
        double Seconds;
        std::string Text;
    };
    const std::vector<Row> rows = {
        {0.25, "00:250"}, {61.5, "01:500"}, {1.234, "01:234"}, {0, "00:000"}, {59.999, "59:999"}, {3600.007, "00:007"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.Seconds);
        EXPECT_EQ(FormatElapsed(row.Seconds), row.Text);
    }
}

// The unit is chosen by the rounded figure. 1048524 bytes are 1023.949 KB and show as "1023.9 KB";
// one byte more is 1023.9502, which would round to "1024.0 KB", so it moves up to "1.0 MB".
// Negative sizes show as "0 bytes".
TEST(SizeText, bytesThenKilobytesMegabytesAndGigabytes) {
    struct Row {
        int64_t Bytes;
        const char *Text;
    };
    const std::vector<Row> rows = {
        {0, "0 bytes"},          {1, "1 byte"},           {999, "999 bytes"},
        {1023, "1023 bytes"},    {1024, "1.0 KB"},        {1535, "1.5 KB"},
        {12595, "12.3 KB"},      {1048524, "1023.9 KB"},  {1048525, "1.0 MB"},
        {1048576, "1.0 MB"},     {5 * 1048576 + 524288, "5.5 MB"},
        {int64_t(3) << 30, "3.0 GB"}, {int64_t(2048) << 30, "2.0 TB"}, {-5, "0 bytes"},
    };
    for (const Row &row : rows)
        EXPECT_EQ(SizeText(row.Bytes), row.Text) << row.Bytes;
}
