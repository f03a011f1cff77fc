// The request text, the markup conversions and the answer reader, as plain
// functions over texts.

#include "net/xmlrpclib.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Checks both directions of an XML-RPC exchange without a network: building the request text, and
// turning an answer back into a code and a list of raw values. The tests are mainly tables run in
// one loop, with the row's name or text put into the failure trace. The reader consumes the string
// it is given, so what remains in it belongs to the expected result. The last test feeds answers
// piece by piece to TAnswerStream, calling Begin, Take, ReaderInput and Cut in that order, and
// compares the outcome with a plain reading of the unsplit answer.
const std::string kHead = "<?xml version=\"1.0\"?><methodCall><methodName>";
const std::string kMid = "</methodName><params>";
const std::string kTail = "</params></methodCall>";

// The text goes in unescaped because BuildMethodCall does the same: the row with <b>a & b</b>
// expects these very characters between the string tags.
std::string Param(const std::string &p) { return "<param><value><string>" + p + "</string></value></param>"; }

// An answer as Zope writes it: one line feed after each element.
std::string Answer(const std::string &values) {
    // The layout matters to the reader: TakeTag skips at most one line feed before a tag, so a
    // second one here would stop the reading early. The text in front of the values is 74 bytes
    // long, which decides where the rows that keep 100 bytes of an answer end.
    return "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<methodResponse>\n<params>\n<param>\n" + values +
           "\n</param>\n</params>\n</methodResponse>\n";
}

// Unlike Param this has no param element around it, so several can stand side by side inside an
// array.
std::string StringValue(const std::string &text) { return "<value><string>" + text + "</string></value>"; }

// A fault holds int and string tags like a good answer, so the reader has to notice the name
// faultCode before it collects values. Otherwise -1 and the error text would come back as results.
const std::string kFault =
    "<?xml version=\"1.0\"?>\n<methodResponse>\n<fault>\n<value><struct>\n<member>\n<name>faultCode</name>\n"
    "<value><int>-1</int></value>\n</member>\n<member>\n<name>faultString</name>\n"
    "<value><string>Unexpected Zope exception</string></value>\n</member>\n</struct></value>\n</fault>\n"
    "</methodResponse>\n";

}  // namespace

// The first list item becomes the method name and each later one a string parameter, empty ones
// included. An empty list gives an empty text, not a call without a name.
TEST(BuildMethodCall, writesOneLineOfFixedPiecesAndStringParams) {
    struct Row {
        std::vector<std::string> List;
        std::string Expected;
    };
    const std::vector<Row> rows = {
        {{}, ""},
        {{"objectIds"}, kHead + "objectIds" + kMid + kTail},
        {{"manage_addFolder", ""}, kHead + "manage_addFolder" + kMid + "<param><value><string></string></value></param>" + kTail},
        {{"manage_edit", "<b>a & b</b>", "T"}, kHead + "manage_edit" + kMid + Param("<b>a & b</b>") + Param("T") + kTail},
        {{"manage_addDTMLDocument", "QuilletProbe", ""},
         kHead + "manage_addDTMLDocument" + kMid + Param("QuilletProbe") + Param("") + kTail},
    };
    for (const Row &row : rows) {
        // An empty list has no first item to name the row by, and reading one would be undefined.
        SCOPED_TRACE(row.List.empty() ? std::string("(empty)") : row.List[0]);
        EXPECT_EQ(BuildMethodCall(row.List), row.Expected);
    }
}

// Quotes, line breaks and bytes beyond ASCII pass through. Text that already looks like an entity
// is escaped again, &lt; to &amp;lt;, which is what lets a single unescape give back the original.
TEST(Markup, escapeWritesEntitiesForAmpersandAndAngles) {
    struct Row {
        std::string Text;
        std::string Escaped;
    };
    const std::vector<Row> rows = {
        {"", ""},
        {"plain text", "plain text"},
        {"<a href=\"x\">b</a>", "&lt;a href=\"x\"&gt;b&lt;/a&gt;"},
        {"a < b < c > d", "a &lt; b &lt; c &gt; d"},
        {"Tom & Jerry", "Tom &amp; Jerry"},
        {"&amp;", "&amp;amp;"},
        {"&lt;", "&amp;lt;"},
        {"'q' \"d\" \r\n\xc3\xa9", "'q' \"d\" \r\n\xc3\xa9"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.Text);
        EXPECT_EQ(EscapeMarkup(row.Text), row.Escaped);
    }
}

// The result of a replacement is not looked at again: &amp;lt; becomes &lt; and stays so, where
// decoding in several passes would end in a bare angle bracket. Names and the x of hexadecimal
// references match in either case. Numbers become UTF-8, so &#8364; gives the three bytes E2 82
// AC.
TEST(Markup, unescapeDecodesEntitiesInOnePass) {
    struct Row {
        std::string Text;
        std::string Plain;
    };
    // What must stay untouched matters as much as what changes. A missing semicolon, a blank after
    // the ampersand, a bad digit, zero, a surrogate such as D800 or a number above 10FFFF leaves
    // the reference as written. The eleven-digit number does not even fit 32 bits.
    const std::vector<Row> rows = {
        {"&lt;b&gt;", "<b>"},
        {"&LT;b&GT; &Lt; &gT;", "<b> < >"},
        {"&amp; &quot; &apos;", "& \" '"},
        {"&amp;lt;", "&lt;"},
        {"&amp;amp;", "&amp;"},
        {"&#65;&#x42;&#X43;", "ABC"},
        {"&#13;&#10;", "\r\n"},
        {"&#233; &#xe9;", "\xc3\xa9 \xc3\xa9"},
        {"&#8364;", "\xe2\x82\xac"},
        {"&#x1F600;", "\xf0\x9f\x98\x80"},
        {"&&lt;", "&<"},
        // Anything that is not one of these entities stays as it is.
        {"&nbsp; &copy; &foo;", "&nbsp; &copy; &foo;"},
        {"a & b", "a & b"},
        {"&lt &gt", "&lt &gt"},
        {"& lt;", "& lt;"},
        {"&#; &#x; &#xZZ; &#12a;", "&#; &#x; &#xZZ; &#12a;"},
        {"&#0; &#xD800; &#x110000; &#99999999999;", "&#0; &#xD800; &#x110000; &#99999999999;"},
        {"trailing &", "trailing &"},
        {"&", "&"},
        {"", ""},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.Text);
        EXPECT_EQ(UnescapeMarkup(row.Text), row.Plain);
    }
}

TEST(Markup, everyTextSurvivesEscapeThenUnescape) {
    // The zero byte needs the explicit length 9, four letters on either side of it, because a
    // plain literal would end there. The last text grows fourfold when escaped, from 204,800 to
    // 819,200 bytes.
    const std::vector<std::string> texts = {
        "",
        "<dtml-var title_or_id>",
        "a & b && c;",
        "&amp; &lt; &gt; &quot; &#65; &LT;",
        "\"quotes\" and 'apostrophes'",
        "line\r\nline\nline\r",
        std::string("zero\0byte", 9),
        "\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80 \xff\xfe",
        std::string(200 * 1024, '<'),
    };
    for (const std::string &t : texts) {
        // The trace gets the first 40 characters and the check below is a plain truth test, so a
        // failure does not print 200 KiB.
        SCOPED_TRACE(t.substr(0, 40));
        EXPECT_TRUE(UnescapeMarkup(EscapeMarkup(t)) == t);
    }
}

// The response is read in place: values go to params and the unread rest stays in the string.
// Stopping early is no failure by itself. The value without a type stops the reader at the word
// bare and still gives xrOk, while an answer that opens and is not closed gives xrCutOff.
TEST(ParsRawToParams, readsTypedValuesAndStopsWhereTheAnswerSurprises) {
    const std::string big(200 * 1024, 'x');
    struct Row {
        const char *Name;
        std::string Response;
        int32_t Code;
        // Values are kept as they stand in the answer. Entities are not decoded, and numbers,
        // dates and base64 stay text, so eHl6 comes back as eHl6.
        std::vector<std::string> Params;
        std::string Rest;     // what is left of the answer
        // The rows that expect a message are those where the answer ends right after a value's
        // opening tag. Other early stops show in the code and the rest alone.
        int Messages = 0;
    };
    // Two rows traced: with two line feeds between the tags the reader takes the first tag and one
    // line feed, meets the other and stops in front of it. In the answer cut to 100 bytes, 74
    // bytes of opening, 15 of value and string tags, the v and 9 of the closing tag make 99, so a
    // single angle bracket is left over.
    const std::vector<Row> rows = {
        {"empty", "", xrNoAnswer, {}, ""},
        {"one string", Answer(StringValue("hello")), xrOk, {"hello"}, ""},
        {"array of three",
         Answer("<value><array><data>\n" + StringValue("a") + "\n" + StringValue("b") + "\n" + StringValue("c") +
                "\n</data></array></value>"),
         xrOk, {"a", "b", "c"}, ""},
        {"every value type",
         Answer("<value><array><data>\n<value><i4>1</i4></value>\n<value><int>-2</int></value>\n"
                "<value><boolean>1</boolean></value>\n<value><double>1.5</double></value>\n"
                "<value><dateTime.iso8601>20240101T00:00:00</dateTime.iso8601></value>\n"
                "<value><base64>eHl6</base64></value>\n</data></array></value>"),
         xrOk, {"1", "-2", "1", "1.5", "20240101T00:00:00", "eHl6"}, ""},
        {"empty string", Answer(StringValue("")), xrOk, {""}, ""},
        {"line breaks stay in the one entry", Answer(StringValue("a\nb\r\nc")), xrOk, {"a\nb\r\nc"}, ""},
        {"entities stay raw", Answer(StringValue("&lt;b&gt; &amp; \"q\"")), xrOk, {"&lt;b&gt; &amp; \"q\""}, ""},
        {"value without a type", Answer("<value>bare</value>"), xrOk, {}, "bare</value>\n</param>\n</params>\n</methodResponse>\n"},
        {"CR LF between tags, never closed", "<?xml version=\"1.0\"?>\r\n<methodResponse>\r\n<params>", xrCutOff, {},
         "\r\n<methodResponse>\r\n<params>"},
        {"two line feeds between tags, never closed", "<methodResponse>\n\n<params>", xrCutOff, {}, "\n<params>"},
        {"html page", "<html><body>Site Error</body></html>", xrNoAnswer, {}, "<html><body>Site Error</body></html>"},
        {"HTML page in capitals", "<HTML>x", xrNoAnswer, {}, "<HTML>x"},
        {"doctype in lower case", "<!doctype html>\n<html>", xrNoAnswer, {}, "<!doctype html>\n<html>"},
        {"Zope's error page", "<!DOCTYPE html>\n<html>\n<head>\n<title>Site Error</title>", xrNoAnswer, {},
         "<!DOCTYPE html>\n<html>\n<head>\n<title>Site Error</title>"},
        {"blank before html", " <html>", xrNoAnswer, {}, " <html>"},
        {"short answer", "<HTM", xrNoAnswer, {}, "<HTM"},
        {"fault", kFault, xrFault, {},
         "faultCode</name>\n<value><int>-1</int></value>\n</member>\n<member>\n<name>faultString</name>\n"
         "<value><string>Unexpected Zope exception</string></value>\n</member>\n</struct></value>\n</fault>\n"
         "</methodResponse>\n"},
        {"no line feed at the end", Answer(StringValue("v")).substr(0, Answer(StringValue("v")).size() - 1), xrOk,
         {"v"}, ""},
        {"cut off inside a tag", Answer(StringValue("v")) + "<methodRes", xrOk, {"v"}, "<methodRes"},
        {"ends after a value's opening tag", "<value><string>", xrCutOff, {}, "", 1},
        {"values before the cut stay", Answer(StringValue("v")) + "<int>", xrCutOff, {"v"}, "", 1},
        {"text without any tag after a value", "<string>abc", xrNoAnswer, {}, "abc"},
        {"closing tags are no value tags", Answer("<value></string>x"), xrOk, {},
         "x\n</param>\n</params>\n</methodResponse>\n"},
        {"value tag right after a value tag", Answer("<value><i4><int>5</int>"), xrOk, {"", "5"}, ""},
        {"a value outside any answer", "<string>abc</string>", xrNoAnswer, {}, ""},
        {"an answer cut off after a value", Answer(StringValue("v")).substr(0, 100), xrCutOff, {}, "<"},
        {"200 KiB value", Answer(StringValue(big)), xrOk, {big}, ""},
        {"tag of 70,000 characters", Answer("<" + std::string(70000, 'y') + ">\n" + StringValue("after")), xrOk,
         {"after"}, ""},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.Name);
        // The reader shortens its argument and the row is constant, so it works on a copy.
        std::string response = row.Response;
        // This entry has to be gone after each call, even for an empty response: the reader
        // replaces the list and does not append to it.
        std::vector<std::string> params = {"stale"};
        std::vector<std::string> messages;
        const int32_t code = ParsRawToParams(response, params, [&](const std::string &m) { messages.push_back(m); });
        EXPECT_EQ(code, row.Code);
        EXPECT_EQ(params, row.Params);
        EXPECT_EQ(response, row.Rest);
        ASSERT_EQ(int(messages.size()), row.Messages);
        // The message ends with the unread rest, which is empty in both rows that expect one.
        for (const std::string &m : messages)
            EXPECT_EQ(m, "func ParsRawToParams: error parsing \n" + row.Rest);
    }
}

TEST(ParsRawToParams, readsLongArraysWhole) {
    // Many values in one answer: the reader must not slow down with the
    // answer's length.
    std::string values;
    // A reader that erased the front of the string after each tag would move the whole remainder
    // every time, which grows with the square of the count. There is no time limit here, so such a
    // change shows as a test that drags on.
    const int count = 100000;
    for (int i = 0; i < count; ++i)
        values += StringValue(std::to_string(i)) + "\n";
    std::string response = Answer("<value><array><data>\n" + values + "</data></array></value>");
    std::vector<std::string> params;
    // An answer that reads through produces no message, so a null callback will do.
    ASSERT_EQ(ParsRawToParams(response, params, nullptr), xrOk);
    ASSERT_EQ(params.size(), size_t(count));
    EXPECT_EQ(params.front(), "0");
    EXPECT_EQ(params.back(), std::to_string(count - 1));
}

// Both scanners return 0 with the piece in taken and rest moved behind it, and -1 when nothing is
// left. TakeTag alone skips a line feed, and returns -2 when no complete tag comes next.
TEST(ParsRawToParams, scannersTakeOneTagOrTextAtATime) {
    struct Row {
        const char *Name;
        bool Tag;              // TakeTag, else TakeText
        std::string Rest;
        int32_t Code;
        std::string Taken;
        std::string RestAfter;
    };
    // A failed TakeTag does not put back the line feed it skipped: two before <a> give -2 and
    // leave one. A tag runs to the first closing angle, so <a<b>c> yields <a<b>. Text with no tag
    // behind it is taken as empty and left in the rest, which is why <string>abc ends with abc
    // unread.
    const std::vector<Row> rows = {
        {"tag: empty", true, "", -1, "", ""},
        {"tag: lone line feed", true, "\n", -1, "", ""},
        {"tag: one line feed skipped", true, "\n<a>b", 0, "<a>", "b"},
        {"tag: text first", true, "x<a>", -2, "", "x<a>"},
        {"tag: second line feed", true, "\n\n<a>", -2, "", "\n<a>"},
        {"tag: no closing angle", true, "<abc", -2, "", "<abc"},
        {"tag: ends at the first angle", true, "<a<b>c>", 0, "<a<b>", "c>"},
        {"text: empty", false, "", -1, "", ""},
        {"text: up to the next tag", false, "ab\ncd</string>", 0, "ab\ncd", "</string>"},
        {"text: tag at once", false, "</string>", 0, "", "</string>"},
        {"text: no tag follows", false, "abc", 0, "", "abc"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.Name);
        // Both views point into row.Rest, so a scanner moves on without copying or changing the
        // row.
        std::string_view rest(row.Rest), taken;
        const int32_t code = row.Tag ? TakeTag(rest, taken) : TakeText(rest, taken);
        EXPECT_EQ(code, row.Code);
        // After a failure the content of taken means nothing, so it is not compared.
        if (code == 0)
            EXPECT_EQ(std::string(taken), row.Taken);
        EXPECT_EQ(std::string(rest), row.RestAfter);
    }
}

namespace {

// What FetchSource makes of an answer: the reader's code, values, message
// and unread rest, and the first value unescaped.
struct TReading {
    int32_t Code = 0;
    std::vector<std::string> Params;
    std::vector<std::string> Messages;
    std::string Rest;
    // Stays empty unless the code is xrOk and there is at least one value.
    std::string Text;
};

// The input is taken by value because the reader leaves its unread rest in it.
TReading Read(std::string input) {
    TReading r;
    r.Code = ParsRawToParams(input, r.Params, [&](const std::string &m) { r.Messages.push_back(m); });
    r.Rest = input;
    if (r.Code == xrOk && !r.Params.empty())
        r.Text = UnescapeMarkup(r.Params.front());
    return r;
}

// The answer given to a stream in these pieces, then read as FetchSource
// reads it.
TReading ReadInPieces(const std::string &answer, const std::vector<size_t> &cuts, int64_t announced, bool &cut) {
    TAnswerStream stream;
    stream.Begin();
    // The cuts are rising offsets: for 20 bytes and cuts at 6, 12 and 18 the stream gets 6, 6, 6
    // and 2 bytes. The announced length goes along with each piece, -1 standing for none.
    size_t from = 0;
    for (size_t to : cuts) {
        stream.Take(std::string_view(answer).substr(from, to - from), announced);
        from = to;
    }
    stream.Take(std::string_view(answer).substr(from), announced);
    // ReaderInput gives the text the reader should see, which may be the answer without its first
    // value. Cut then tells which of the two it was.
    TReading r = Read(stream.ReaderInput(answer));
    cut = stream.Cut();
    if (cut) {
        // The reader reads the value that was cut out as empty; the text
        // is the stream's.
        if (!r.Params.empty())
            EXPECT_EQ(r.Params.front(), "");
        // Read leaves Text empty for other codes, so the stream's text must not show there either.
        // From <string>abc</string> the stream cuts out abc, yet the reader finds no answer around
        // it.
        if (r.Code == xrOk)
            r.Text = stream.Text;
    }
    return r;
}

}  // namespace

// Decoding the first value while it arrives must give the same as reading the whole and unescaping
// afterwards, even when a piece ends inside an entity, a tag or a UTF-8 character.
TEST(TAnswerStream, readsAnAnswerInAnyPiecesAsTheReaderReadsItWhole) {
    // Valid and invalid references stand side by side so that cuts fall inside each kind. 1114111
    // is 10FFFF in decimal, the highest code point. The open ampersand at the end cannot be
    // settled until the next tag arrives.
    const std::string entities = "&lt;&gt;&amp;&quot;&apos; &LT;b&Gt; &#65;&#x42;&#X43; &#233;&#x1F600; &#x10FFFF; "
                                 "&#1114111; &&lt; &amp;lt; &nbsp; &#0; &#xD800; &#99999999999; & lt; &lt &";
    struct Row {
        const char *Name;
        std::string Answer;
        int Cut;   // 1: the first value is cut out in every piecing, 0: never, -1: may be
    };
    // A value is complete once an angle bracket follows it. The answer cut to 100 bytes ends in
    // </s and its value is still cut out, while abc &amp; with nothing behind it is left to the
    // reader. The fault and the html page must not be cut, though both contain a string tag.
    const std::vector<Row> rows = {
        {"one string", Answer(StringValue("hello")), 1},
        {"every kind of entity", Answer(StringValue(entities)), 1},
        {"entities at the very end", Answer(StringValue("x &lt;")), 1},
        {"an ampersand last", Answer(StringValue("x &")), 1},
        {"empty string", Answer(StringValue("")), 1},
        {"line breaks and letters beyond ASCII", Answer(StringValue("a\nb\r\nc caf\xc3\xa9")), 1},
        {"array of three",
         Answer("<value><array><data>\n" + StringValue("a&amp;") + "\n" + StringValue("b") + "\n" +
                StringValue("c") + "\n</data></array></value>"),
         1},
        {"value tag right after a value tag", Answer("<value><i4><int>5</int>"), 1},
        {"an int first", Answer("<value><int>-2</int></value>"), 1},
        {"fault", kFault, 0},
        {"fault's name after the value", Answer(StringValue("v")) + "<name>faultCode</name>", 1},
        {"value without a type", Answer("<value>bare</value>"), 0},
        {"html page", "<!DOCTYPE html>\n<html><body><string>x</string>", 0},
        {"a value outside any answer", "<string>abc</string>", 1},
        {"the answer opens after the value", "<string>abc</string><methodResponse></methodResponse>", 1},
        {"ends inside the value", "<methodResponse><params><param><value><string>abc &amp;", 0},
        {"ends after a value's opening tag", "<methodResponse><value><string>", 0},
        {"an answer cut off after a value", Answer(StringValue("v &gt; w")).substr(0, 100), 1},
        {"CR LF between tags", "<?xml version=\"1.0\"?>\r\n<methodResponse>\r\n<params>", 0},
        {"empty", "", 0},
        {"tag of 70,000 characters", Answer("<" + std::string(70000, 'y') + ">\n" + StringValue("after")), -1},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.Name);
        const std::string &answer = row.Answer;
        const TReading whole = Read(answer);
        // In one piece, cut in two at every byte, and in pieces of every
        // size up to a dozen bytes; with the length announced and without.
        std::vector<std::vector<size_t>> piecings = {{}};
        // Cutting at each byte costs one full reading per byte, so it is kept to short answers.
        if (answer.size() < 1000) {
            for (size_t at = 1; at < answer.size(); ++at)
                piecings.push_back({at});
        }
        for (size_t size = 1; size <= 12; ++size) {
            std::vector<size_t> cuts;
            // Long answers get steps 997 times as wide, or pieces of one byte would mean tens of
            // thousands of calls. The answer with the long tag has 70,152 bytes and so gets 70
            // cuts at size 1.
            for (size_t at = size; at < answer.size(); at += answer.size() < 1000 ? size : size * 997)
                cuts.push_back(at);
            piecings.push_back(cuts);
        }
        piecings.push_back({answer.size() / 3, answer.size() / 3 * 2});
        for (const std::vector<size_t> &cuts : piecings) {
            for (int64_t announced : {int64_t(answer.size()), int64_t(-1)}) {
                SCOPED_TRACE(cuts.empty() ? std::string("one piece")
                                          : std::to_string(cuts.size() + 1) + " pieces, the first of " +
                                                std::to_string(cuts.front()) + " bytes");
                bool cut = false;
                const TReading pieces = ReadInPieces(answer, cuts, announced, cut);
                if (row.Cut >= 0)
                    EXPECT_EQ(cut, row.Cut == 1);
                EXPECT_EQ(pieces.Code, whole.Code);
                ASSERT_EQ(pieces.Params.size(), whole.Params.size());
                // A value that was cut out reads as empty and would differ at index 0. Its content
                // is compared through Text below.
                for (size_t i = cut ? 1 : 0; i < whole.Params.size(); ++i)
                    EXPECT_EQ(pieces.Params[i], whole.Params[i]);
                EXPECT_EQ(pieces.Messages, whole.Messages);
                EXPECT_EQ(pieces.Rest, whole.Rest);
                EXPECT_EQ(pieces.Text, whole.Text);
                // One failure ends the whole test, since the same cause would otherwise be
                // reported for hundreds of piecings.
                if (HasFailure())
                    return;
            }
        }
    }
}
