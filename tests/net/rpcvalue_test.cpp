// The reader of shaped XML-RPC answers and the writer of typed parameters.

#include "net/RpcValue.h"
#include "net/xmlrpclib.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A value as a short text: strings quoted, other scalars as kind:text,
// arrays in brackets, structs in braces.
std::string Show(const TRpcValue &v) {
    using K = TRpcValue::TKind;
    // There is no default label, so a compiler that warns about unhandled enumerators points here
    // when TKind gains a kind. Each case returns, and only a Kind outside the enumerators reaches
    // the "?" at the end.
    switch (v.Kind) {
    case K::String: return "'" + v.Text + "'";
    case K::Int: return "int:" + v.Text;
    case K::Boolean: return "bool:" + v.Text;
    case K::Double: return "double:" + v.Text;
    case K::DateTime: return "date:" + v.Text;
    case K::Base64: return "b64:" + v.Text;
    case K::Nil: return "nil";
    case K::Array: {
        // The separator goes in front of each item but the first, so two items give [int:1,int:2]
        // and none gives []. Items are shown by recursion, which is how nested arrays and structs
        // come out in full.
        std::string out = "[";
        for (size_t i = 0; i < v.Items.size(); ++i)
            out += (i ? "," : "") + Show(v.Items[i]);
        return out + "]";
    }
    case K::Struct: {
        std::string out = "{";
        // Members are shown in their stored order and not sorted, so the expected texts below also
        // pin down the order in which the members were read.
        for (size_t i = 0; i < v.Members.size(); ++i)
            out += (i ? "," : "") + v.Members[i].first + ":" + Show(v.Members[i].second);
        return out + "}";
    }
    }
    return "?";
}

// An answer as Zope 5.13 writes it: a line feed after most elements.
std::string Answer(const std::string &value) {
    // The value is put in as raw markup without escaping, which lets the tests pass broken
    // elements as well as well-formed ones.
    return "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<methodResponse>\n<params>\n<param>\n" + value +
           "\n</param>\n</params>\n</methodResponse>\n";
}

// propertyMap of a folder with an added property, as the real server gave it.
const std::string kPropertyMap =
    "<value><array><data>\n<value><struct>\n<member>\n<name>id</name>\n<value><string>title</string></value>\n"
    "</member>\n<member>\n<name>type</name>\n<value><string>string</string></value>\n</member>\n<member>\n"
    "<name>mode</name>\n<value><string>wd</string></value>\n</member>\n</struct></value>\n<value><struct>\n"
    "<member>\n<name>id</name>\n<value><string>i1</string></value>\n</member>\n<member>\n<name>type</name>\n"
    "<value><string>int</string></value>\n</member>\n</struct></value>\n</data></array></value>";

// propertyItems with every kind of value the real server sent.
const std::string kPropertyItems =
    "<value><array><data>\n"
    "<value><array><data>\n<value><string>title</string></value>\n<value><string>PX &amp; é</string></value>\n"
    "</data></array></value>\n"
    "<value><array><data>\n<value><string>i1</string></value>\n<value><int>42</int></value>\n</data></array></value>\n"
    "<value><array><data>\n<value><string>f1</string></value>\n<value><double>2.5</double></value>\n"
    "</data></array></value>\n"
    "<value><array><data>\n<value><string>b1</string></value>\n<value><boolean>1</boolean></value>\n"
    "</data></array></value>\n"
    "<value><array><data>\n<value><string>d1</string></value>\n"
    "<value><dateTime.iso8601>2024-05-06T10:20:30+00:00</dateTime.iso8601></value>\n</data></array></value>\n"
    "<value><array><data>\n<value><string>l1</string></value>\n<value><array><data>\n"
    "<value><string>a</string></value>\n<value><string>b</string></value>\n</data></array></value>\n"
    "</data></array></value>\n"
    "<value><array><data>\n<value><string>t1</string></value>\n<value><string>multi\nline</string></value>\n"
    "</data></array></value>\n"
    "<value><array><data>\n<value><string>e</string></value>\n<value><array><data>\n</data></array></value>\n"
    "</data></array></value>\n"
    "</data></array></value>";

}  // namespace

TEST(ReadRpcAnswer, readsNestedValuesInTheirOrder) {
    // Value is what Show makes of the result. In the rows that end in xrCutOff or xrNoAnswer it is
    // "nil", so a failed read must not leave a half-built value behind, while xrFault still
    // delivers the fault's struct.
    struct Row {
        const char *Name;
        std::string Answer;
        int32_t Result;
        std::string Value;
    };
    // A text that starts as an answer and stops early is xrCutOff; one with the wrong shape is
    // xrNoAnswer. The frame takes 74 characters before the value, so the cut at 200 leaves 126
    // characters of kPropertyMap and ends inside the second member's name. Taking 3 characters off
    // the end leaves "</methodRespons", so even a complete value does not count until the closing
    // tag is whole.
    const std::vector<Row> rows = {
        {"propertyMap", Answer(kPropertyMap), xrOk,
         "[{id:'title',type:'string',mode:'wd'},{id:'i1',type:'int'}]"},
        {"propertyItems", Answer(kPropertyItems), xrOk,
         "[['title','PX & é'],['i1',int:42],['f1',double:2.5],['b1',bool:1],"
         "['d1',date:2024-05-06T10:20:30+00:00],['l1',['a','b']],['t1','multi\nline'],['e',[]]]"},
        {"None", Answer("<value><nil/></value>"), xrOk, "nil"},
        {"empty string", Answer("<value><string></string></value>"), xrOk, "''"},
        {"empty string element", Answer("<value><string/></value>"), xrOk, "''"},
        {"untyped value is a string", Answer("<value>a &lt;b&gt;</value>"), xrOk, "'a <b>'"},
        {"one line, no line feeds",
         "<methodResponse><params><param><value><struct><member><name>n</name><value><i4>-3</i4></value>"
         "</member></struct></value></param></params></methodResponse>",
         xrOk, "{n:int:-3}"},
        {"blanks between elements",
         "<methodResponse>\n  <params>\n    <param>\n      <value>\n        <array>\n          <data>\n"
         "            <value><int>1</int></value>\n          </data>\n        </array>\n      </value>\n"
         "    </param>\n  </params>\n</methodResponse>",
         xrOk, "[int:1]"},
        {"fault",
         "<?xml version='1.0'?>\n<methodResponse>\n<fault>\n<value><struct>\n<member>\n<name>faultCode</name>\n"
         "<value><int>-1</int></value>\n</member>\n<member>\n<name>faultString</name>\n"
         "<value><string>Unexpected</string></value>\n</member>\n</struct></value>\n</fault>\n</methodResponse>\n",
         xrFault, "{faultCode:int:-1,faultString:'Unexpected'}"},
        {"cut off inside the array", Answer(kPropertyMap).substr(0, 200), xrCutOff, "nil"},
        {"cut off before its end", Answer(kPropertyMap).substr(0, Answer(kPropertyMap).size() - 3), xrCutOff,
         "nil"},
        {"empty", "", xrNoAnswer, "nil"},
        {"Zope's error page", "<!DOCTYPE html>\n<html>\n<head>\n<title>Site Error</title>", xrNoAnswer, "nil"},
        {"no methodResponse", "<value><int>1</int></value>", xrNoAnswer, "nil"},
        {"no value", "<methodResponse><params></params></methodResponse>", xrNoAnswer, "nil"},
        {"two values", Answer("<value><int>1</int></value><value><int>2</int></value>"), xrNoAnswer, "nil"},
        {"array never closed", Answer("<value><array><data><value><int>1</int></value></data></value>"),
         xrNoAnswer, "nil"},
        {"struct closes an array", Answer("<value><array><data></data></struct></value>"), xrNoAnswer, "nil"},
        {"member without a name", Answer("<value><struct><member><value><int>1</int></value></member>"
                                         "</struct></value>"),
         xrNoAnswer, "nil"},
        {"name without a value", Answer("<value><struct><member><name>a</name></member></struct></value>"),
         xrNoAnswer, "nil"},
        {"two types in one value", Answer("<value><int>1</int><string>x</string></value>"), xrNoAnswer, "nil"},
        {"scalar not closed by its own tag", Answer("<value><int>1</string></value>"), xrNoAnswer, "nil"},
        {"text between elements", Answer("<value><array>x<data></data></array></value>"), xrNoAnswer, "nil"},
        {"unknown element in a value", Answer("<value><foo>1</foo></value>"), xrNoAnswer, "nil"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.Name);
        // A fresh value for each row keeps the result of one row from passing as that of the next.
        TRpcValue value;
        // This does not stop the row on a mismatch, so the value is still compared and shown
        // beside the wrong result code.
        EXPECT_EQ(ReadRpcAnswer(row.Answer, value), row.Result);
        EXPECT_EQ(Show(value), row.Value);
    }
}

TEST(ReadRpcAnswer, findsMembersByName) {
    TRpcValue value;
    ASSERT_EQ(ReadRpcAnswer(Answer(kPropertyMap), value), xrOk);
    // The checks below index Items[0] and Items[1], so the test has to stop here if the size is
    // wrong.
    ASSERT_EQ(value.Items.size(), 2u);
    // A missing member gives a null pointer, and the next line dereferences the result, hence the
    // assertion that ends the test.
    ASSERT_NE(value.Items[0].Member("mode"), nullptr);
    EXPECT_EQ(value.Items[0].Member("mode")->Text, "wd");
    // The second struct has only id and type, so the lookup must not fall back on the mode of its
    // neighbour.
    EXPECT_EQ(value.Items[1].Member("mode"), nullptr);
    // The outer value is an array. Its structs do have an id, but the lookup does not descend into
    // items and gives null.
    EXPECT_EQ(value.Member("id"), nullptr);
}

TEST(ReadRpcAnswer, takesContainersSixtyFourDeep) {
    struct Row {
        int Depth;
        int32_t Result;
    };
    // 64 and 65 stand on either side of the limit. The 100000 levels make about 4.3 million
    // characters of markup, and a reader that recursed once per level without a limit could run
    // out of stack on them.
    for (const Row &row : std::vector<Row>{{64, xrOk}, {65, xrNoAnswer}, {100000, xrNoAnswer}}) {
        SCOPED_TRACE(row.Depth);
        std::string open, close;
        for (int i = 0; i < row.Depth; ++i) {
            // Each turn adds one array, and the innermost one stays empty. Since every level
            // closes with the same text, close can be built by appending too and still match open.
            open += "<value><array><data>";
            close += "</data></array></value>";
        }
        TRpcValue value;
        EXPECT_EQ(ReadRpcAnswer(Answer(open + close), value), row.Result);
    }
}

TEST(BuildTypedCall, writesEachKindOfParameter) {
    using V = TRpcValue;
    struct Row {
        const char *Name;
        std::vector<V> Params;
        std::string Body;
    };
    // Calls are compared character by character, so the writer may add no blanks or line feeds.
    // The params element is there even when a call has no parameters, as the first row shows.
    const std::string head = "<?xml version=\"1.0\"?><methodCall><methodName>m</methodName><params>";
    const std::string tail = "</params></methodCall>";
    // The closing bracket is escaped along with the other two characters, so a<&>b becomes
    // a&lt;&amp;&gt;b. An empty string keeps its pair of string tags, and struct members go out in
    // the order they were given.
    const std::vector<Row> rows = {
        {"none", {}, head + tail},
        {"strings escaped", {V::String("a<&>b"), V::String("")},
         head + "<param><value><string>a&lt;&amp;&gt;b</string></value></param>"
                "<param><value><string></string></value></param>" + tail},
        {"boolean", {V::Boolean(false)}, head + "<param><value><boolean>0</boolean></value></param>" + tail},
        {"array of ids", {V::Array({V::String("n"), V::String("c")})},
         head + "<param><value><array><data><value><string>n</string></value><value><string>c</string></value>"
                "</data></array></value></param>" + tail},
        {"empty array", {V::Array({})}, head + "<param><value><array><data></data></array></value></param>" + tail},
        {"struct of new values",
         {V::Struct({{"title", V::String("T & U")}, {"flag", V::Boolean(true)}, {"l", V::Array({V::String("x")})}})},
         head + "<param><value><struct><member><name>title</name><value><string>T &amp; U</string></value></member>"
                "<member><name>flag</name><value><boolean>1</boolean></value></member>"
                "<member><name>l</name><value><array><data><value><string>x</string></value></data></array>"
                "</value></member></struct></value></param>" + tail},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.Name);
        EXPECT_EQ(BuildTypedCall("m", row.Params), row.Body);
    }
}

// Every value's text goes out escaped, whatever its kind, so that no text
// can end its element or start another; and it reads back as it was.
TEST(BuildTypedCall, escapesTheTextOfEveryKind) {
    using K = TRpcValue::TKind;
    struct Row {
        K Kind;
        const char *Tag;
    };
    // These are the kinds that carry Text. Nil, Array and Struct are left out because Show reads
    // no text from them, and the writer's tag for Int is int, although the reader takes i4 as
    // well.
    const std::vector<Row> rows = {
        {K::String, "string"}, {K::Int, "int"},       {K::Boolean, "boolean"},
        {K::Double, "double"}, {K::DateTime, "dateTime.iso8601"}, {K::Base64, "base64"},
    };
    // Unescaped, this text would close an int element after the 1 and open a string element. The
    // same text is used for all the kinds.
    const std::string text = "1</int><string>&x";
    const std::string escaped = "1&lt;/int&gt;&lt;string&gt;&amp;x";
    for (const Row &row : rows) {
        SCOPED_TRACE(row.Tag);
        // Kind and Text are set by hand so that a Boolean or a Double can hold text that is no
        // such value. The round trip below expects it back unchanged, so neither side may reject
        // or normalise a scalar's text.
        TRpcValue v;
        v.Kind = row.Kind;
        v.Text = text;
        const std::string call = BuildTypedCall("m", {v});
        const std::string tag = row.Tag;
        EXPECT_NE(call.find("<value><" + tag + ">" + escaped + "</" + tag + "></value>"), std::string::npos) << call;
        // The 7 is the length of "<param>". Neither search can hit the params tags, because there
        // an s stands where the bracket is expected. With a single parameter, the slice is exactly
        // its value element.
        const size_t from = call.find("<param>") + 7, to = call.rfind("</param>");
        TRpcValue read;
        EXPECT_EQ(ReadRpcAnswer(Answer(call.substr(from, to - from)), read), xrOk) << call;
        EXPECT_EQ(read.Kind, row.Kind);
        EXPECT_EQ(read.Text, text);
    }
}

TEST(BuildTypedCall, readsBackWhatItWrote) {
    using V = TRpcValue;
    // Three levels are nested here, with an empty struct as the innermost value. Shown as text it
    // is {a:['1 < 2',bool:1,{}]}.
    const V sent = V::Struct({{"a", V::Array({V::String("1 < 2"), V::Boolean(true), V::Struct({})})}});
    std::string call = BuildTypedCall("m", {sent});
    // The same value in an answer's frame.
    const size_t from = call.find("<param>") + 7, to = call.rfind("</param>");
    TRpcValue read;
    ASSERT_EQ(ReadRpcAnswer(Answer(call.substr(from, to - from)), read), xrOk);
    // Comparing the shown texts covers kinds, texts, member names and order at every level in one
    // check, and prints both values readably when they differ.
    EXPECT_EQ(Show(read), Show(sent));
}
