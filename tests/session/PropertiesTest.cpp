// An object's properties through the property manager's calls, against the
// Zope test double: every case over XML-RPC and over plain HTTP (the
// Properties form and its posts), with the same outcomes.

#include "session/Properties.h"

#include "CoreFixture.h"
#include "net/httplib.h"
#include "support/RealZope.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QUrlQuery>

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace {

// A sheet as "id type mode = value" lines.
std::vector<std::string> Lines(const TPropertySheet &sheet) {
    // A value keeps its own line breaks, so a lines property with a and b is one entry, "l lines
    // wd = a\nb", not two. The entries stand in the sheet's order, so comparing two results checks
    // the order of the properties as well as their text.
    std::vector<std::string> out;
    for (const TProperty &p : sheet.Properties)
        out.push_back(p.Id + " " + p.Type + " " + p.Mode + " = " + p.Value);
    return out;
}

// The root holds one folder, /a, with four children; its title "A é" is read back as the first
// property, ahead of the twelve given here. The values are picked for what gets lost on the way:
// markup characters and both kinds of quotes, a date with a zone, with another zone and with none,
// blank lines and outer blanks in a text, and a list with no entries. Expected lines in the tests
// spell these values out, so a change here has to be made there too.
QJsonObject Tree() {
    return Root({WithProperties(
        Folder("a", {Method("m", "src", "M"), Document("d", "", "D"), Other("pt", "Page Template", 10),
                     Other("ps", "Script (Python)", 5)},
               "A é"),
        {Property("s", "string", QStringLiteral("x <&> é \"q\" 'a'")), Property("n", "int", 42),
         Property("f", "float", 2.5), Property("b", "boolean", true),
         Property("dt", "date", QStringLiteral("2024-05-06T10:20:30+00:00")),
         Property("dz", "date", QStringLiteral("2024-05-08T01:02:03+02:00")),
         Property("dn", "date", QStringLiteral("2024-05-09T00:00:00")),
         Property("l", "lines", QJsonArray{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral(" c ")}),
         Property("t", "text", QStringLiteral("one\n\n two ")),
         Property("k", "tokens", QJsonArray{QStringLiteral("x"), QStringLiteral("y")}),
         Property("e", "lines", QJsonArray{}),
         // A type Zope takes but its form does not know: the form shows
         // no value, which then comes from PROPFIND.
         Property("odd", "bogus", QStringLiteral("v & w"))})});
}

// A form post's fields, decoded: "name=value&name=value".
std::string FormFields(const QString &body) {
    std::string out;
    // The query items keep their order and their repeats. QUrlQuery decodes percent escapes but
    // leaves a plus sign as it is, so the expected "y & z" also shows that blanks are posted as
    // %20 and not as "+".
    for (const auto &[name, value] : QUrlQuery(body).queryItems(QUrl::FullyDecoded))
        out += (out.empty() ? "" : "&") + name.toStdString() + "=" + value.toStdString();
    return out;
}

}  // namespace

// The protocol in the names gtest gives the cases.
void PrintTo(TProtocol protocol, std::ostream *out) { *out << (protocol == TProtocol::Http ? "Http" : "XmlRpc"); }

// Each case runs over XML-RPC and over plain HTTP, the protocol chosen as
// a user can; the double then answers as a server with XML-RPC off, so
// nothing goes as XML-RPC.  A real Zope answers plain HTTP whether it has
// XML-RPC on or off.
class PropertiesTest : public CoreTest, public ::testing::WithParamInterface<TProtocol> {
protected:
    // The skip comes after the base class's setup, and gtest does not run the body of a case
    // skipped here. It concerns only XML-RPC on a real Zope with that protocol off; the double is
    // set up to suit the case instead.
    void SetUp() override {
        CoreTest::SetUp();
        if (!Http() && ZopeDouble::RunsOnRealZope() && !RealZope::Instance().XmlRpc())
            GTEST_SKIP() << "XML-RPC chosen, and this real Zope has it off";
        ZopeDouble::Options options;
        // True for each XML-RPC case, and for an HTTP case only on a real Zope. With the double,
        // an HTTP case gets XML-RPC off, so a call that went out by the wrong protocol would fail
        // instead of passing unseen.
        options.XmlRpc = !Http() || ZopeDouble::RunsOnRealZope();
        Zope(options);
    }
    bool Http() const { return GetParam() == TProtocol::Http; }
    // A new connection with the protocol of the case, its root listed.
    void Connect(TServer server) {
        // The server is this function's own copy, so setting the protocol leaves the caller's
        // value alone. Begin has to come before Connect, as it hands the session the server and
        // login that Connect then uses.
        server.Protocol = GetParam();
        Session.Begin(server);
        Session.Connect("/");
        // Guards the whole suite: were the session to use the other protocol, both variants could
        // pass while testing the same path. ASSERT_EQ returns from the function it stands in,
        // which is why this helper returns void.
        ASSERT_EQ(Session.OverHttp(), Http());
    }
    void Connect() { Connect(ServerFor(Zope())); }
};

// The empty prefix keeps the suite's plain name, and the last argument names the variants, so a
// case is listed as PropertiesTest.<name>/Http or /XmlRpc. PrintToString finds the PrintTo above;
// gtest takes only letters, digits and underscores in such names, and they must differ from each
// other.
INSTANTIATE_TEST_SUITE_P(, PropertiesTest, ::testing::Values(TProtocol::XmlRpc, TProtocol::Http),
                         [](const ::testing::TestParamInfo<TProtocol> &info) {
                             return ::testing::PrintToString(info.param);
                         });

TEST_P(PropertiesTest, ReadsOwnPropertiesAndNamesWhyOthersHaveNone) {
    // The tree is loaded before the connection is made, because connecting already lists the root.
    Zope().Load(Tree());
    Connect();
    // What reading asks: over XML-RPC the two lists, over HTTP the form
    // (and for a value the form does not show, the default sheet).
    const auto asked = [&](const std::string &path, bool propfind = false) {
        // The flag has no effect over XML-RPC, where propertyItems brings the values whether or
        // not the form would show them.
        if (!Http())
            return std::vector<std::string>{"POST " + path + " propertyMap", "POST " + path + " propertyItems"};
        // Only /a sets the flag, because of its "odd" property of type bogus; for /a/d and /a/pt
        // the form alone is enough. The order matters, since the log is compared as a list.
        std::vector<std::string> out{"GET " + path + "/manage_propertiesForm"};
        if (propfind)
            out.push_back("PROPFIND " + path);
        return out;
    };
    // The request that fails for /gone. It is named in the message, and reading stops there: over
    // XML-RPC propertyItems is not asked once propertyMap has failed.
    const std::string first = Http() ? "manage_propertiesForm" : "propertyMap";
    // The field why is the start of the expected reason, while lines and requests must match in
    // full. An empty requests list claims that the server was not asked at all.
    struct Case {
        std::string path, metaType;
        TSheetState state;
        std::vector<std::string> lines;
        std::string why;
        std::vector<std::string> requests;
    };
    // Shown values are unescaped, a true boolean reads as 1, and list entries are joined by line
    // breaks, so an empty list gives an empty value. The Page Template's mode is w without d: its
    // properties may be changed but not deleted. The External Method is not in the loaded tree,
    // which does no harm because its type alone decides that nothing is sent.
    const std::vector<Case> cases = {
        {"/a", "Folder", TSheetState::Shown,
         {"title string wd = A é", "s string wd = x <&> é \"q\" 'a'", "n int wd = 42", "f float wd = 2.5",
          "b boolean wd = 1", "dt date wd = 2024-05-06T10:20:30+00:00", "dz date wd = 2024-05-08T01:02:03+02:00",
          "dn date wd = 2024-05-09T00:00:00", "l lines wd = a\nb\n c ", "t text wd = one\n\n two ",
          "k tokens wd = x\ny", "e lines wd = ", "odd bogus wd = v & w"},
         "",
         asked("/a", true)},
        {"/a/d", "DTML Document", TSheetState::Shown, {"title string wd = D"}, "", asked("/a/d")},
        {"/a/pt", "Page Template", TSheetState::Shown,
         {"title string w = ", "content_type string w = text/html", "output_encoding string w = utf-8",
          "expand boolean w = 0"},
         "",
         asked("/a/pt")},
        // The method would answer with the folder's properties, the script
        // would run: neither is asked.
        {"/a/m", "DTML Method", TSheetState::NotOwn, {},
         "A DTML Method has no properties of its own: asked for them, Zope answers with its folder's.", {}},
        {"/a/ps", "Script (Python)", TSheetState::NotOwn, {},
         "A Script (Python) has no properties: asked for them, Zope runs the script.", {}},
        {"/a/ext", "External Method", TSheetState::NotOwn, {},
         "Quillet does not know whether a External Method has properties of its own, so it does not ask.", {}},
        {"/gone", "Folder", TSheetState::Unreadable, {},
         "The properties could not be read: " + first +
             ": the server answered with an error page (Sorry, the requested resource does not exist. Check the "
             "URL and try again. Resource: ",
         {Http() ? "GET /gone/manage_propertiesForm" : "POST /gone propertyMap"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        // Clears out the requests of connecting and of the case before, so that the log compared
        // below holds this one read.
        Zope().ResetLog();
        const TPropertySheet sheet = ReadProperties(Session, c.path, c.metaType);
        EXPECT_EQ(sheet.State, c.state);
        EXPECT_EQ(Lines(sheet), c.lines);
        // Compared only up to the length of the expected text, as the error page goes on with the
        // resource's address, which differs between servers. For a case with an empty why this
        // compares nothing, and the state carries the check.
        EXPECT_EQ(sheet.Why.substr(0, c.why.size()), c.why);
        EXPECT_EQ(Zope().RequestLines(), c.requests);
    }
}

TEST_P(PropertiesTest, ChangesAddsAndDeletesAsTheServerTakesThem) {
    // act receives the sheet read just before, so a change goes out with the type and mode the
    // server itself reported. sent and posted describe the same call for the two protocols; an
    // empty sent means that the call must be turned down before anything reaches the server, and
    // then posted is not looked at.
    struct Case {
        const char *name;
        std::string path;
        std::function<TStoreOutcome(TZopeSession &, const TPropertySheet &)> act;
        std::string why;
        std::vector<std::string> after;   // the sheet's lines afterwards; empty: unchanged
        std::string sent;                 // the call's parameters as the double read them
        std::string posted;               // over HTTP: the form's fields
    };
    // The property is returned by value, as both return statements must give the lambda the same
    // type, and the caller may keep the result apart from the sheet.
    auto prop = [](const TPropertySheet &sheet, const std::string &id) {
        for (const TProperty &p : sheet.Properties)
            if (p.Id == id)
                return p;
        return TProperty{id, "string", "wd", ""};
    };
    // The inner lambda copies its captures because it runs long after this call: path, id and
    // value refer to temporary strings that are gone once the table is built. Capturing them by
    // reference would leave act with dangling references.
    auto change = [&](const std::string &path, const std::string &id, const std::string &value) {
        return [=](TZopeSession &s, const TPropertySheet &sh) { return ChangeProperty(s, path, prop(sh, id), value); };
    };
    // The sheet is ignored here, since a property to be added has no type or mode to look up; the
    // type comes from the case.
    auto add = [](const std::string &path, const std::string &id, const std::string &type, const std::string &value) {
        return [=](TZopeSession &s, const TPropertySheet &) { return AddProperty(s, path, id, type, value); };
    };
    auto del = [](const std::string &path, const std::string &id) {
        return [=](TZopeSession &s, const TPropertySheet &) { return DeleteProperty(s, path, id); };
    };
    // A change posts the type with the name, as in "n:int= 7 ", while an addition posts id, value
    // and type as three fields. The blanks in " 7 " go out untouched and the server makes 7 of
    // them, but "4.5" is stopped before sending, as is an id that is only a blank. An unset
    // boolean is false over XML-RPC and an empty field over HTTP. Deleting sends a list of ids,
    // hence the double brackets in [["k"]]: the outer pair holds the parameters, the inner one is
    // the list.
    const std::vector<Case> cases = {
        {"a text", "/a", change("/a", "s", "y & z"), "", {"s string wd = y & z"}, R"([{"s":"y & z"}])",
         "s:string=y & z"},
        // An empty value goes too (a form post that left it out would
        // leave the property as it was).
        {"a text emptied", "/a", change("/a", "s", ""), "", {"s string wd = "}, R"([{"s":""}])", "s:string="},
        {"the title", "/a", change("/a", "title", "New"), "", {"title string wd = New"}, R"([{"title":"New"}])",
         "title:string=New"},
        {"a number the server converts", "/a", change("/a", "n", " 7 "), "", {"n int wd = 7"}, R"([{"n":" 7 "}])",
         "n:int= 7 "},
        // A boolean goes as a boolean: the server reads the text "0" as true.
        {"a boolean off", "/a", change("/a", "b", "0"), "", {"b boolean wd = 0"}, R"([{"b":false}])", "b:boolean="},
        {"lines", "/a", change("/a", "l", "p\nq\nr"), "", {"l lines wd = p\nq\nr"}, R"([{"l":"p\nq\nr"}])",
         "l:lines=p\nq\nr"},
        {"a date", "/a", change("/a", "dt", "2024/06/07 08:09:10 UTC"), "",
         {"dt date wd = 2024-06-07T08:09:10+00:00"}, R"([{"dt":"2024/06/07 08:09:10 UTC"}])",
         "dt:date=2024/06/07 08:09:10 UTC"},
        {"not a whole number", "/a", change("/a", "n", "4.5"), "an int property takes a whole number, not \"4.5\".",
         {}, "", ""},
        {"a date the server cannot read", "/a", change("/a", "dt", "soon"),
         "the server could not take it (500 Internal Server Error), as when a value does not fit the property's "
         "type.",
         {}, R"([{"dt":"soon"}])", "dt:date=soon"},
        {"add a string", "/a", add("/a", "color", "string", "red"), "", {"color string wd = red"},
         R"(["color","red","string"])", "id=color&value=red&type=string"},
        {"add an int", "/a/d", add("/a/d", "count", "int", "12"), "", {"count int wd = 12"},
         R"(["count","12","int"])", "id=count&value=12&type=int"},
        {"add a boolean", "/a", add("/a", "on", "boolean", "yes"), "", {"on boolean wd = 1"},
         R"(["on",true,"boolean"])", "id=on&value=on&type=boolean"},
        {"add a date", "/a", add("/a", "when", "date", "2024/05/06 10:20:30 UTC"), "",
         {"when date wd = 2024-05-06T10:20:30+00:00"}, R"(["when","2024/05/06 10:20:30 UTC","date"])",
         "id=when&value=2024/05/06 10:20:30 UTC&type=date"},
        {"add tokens", "/a", add("/a", "tk", "tokens", "u  v w"), "", {"tk tokens wd = u\nv\nw"},
         R"(["tk","u  v w","tokens"])", "id=tk&value=u  v w&type=tokens"},
        {"an id in use", "/a", add("/a", "s", "string", "again"),
         "the server answered with an error page (Invalid or duplicate property id).", {},
         R"(["s","again","string"])", "id=s&value=again&type=string"},
        {"an id with a blank", "/a", add("/a", "a b", "string", ""),
         "the server answered with an error page (Invalid or duplicate property id).", {}, R"(["a b","","string"])",
         "id=a b&value=&type=string"},
        {"no id", "/a", add("/a", " ", "string", "v"), "a new property needs an id.", {}, "", ""},
        {"delete", "/a", del("/a", "k"), "", {}, R"([["k"]])", "ids:list=k"},
        {"delete what a Page Template keeps", "/a/pt", del("/a/pt", "title"),
         "the server answered with an error page (Cannot delete title).", {}, R"([["title"]])", "ids:list=title"},
        {"delete what is gone", "/a", del("/a", "nope"),
         "the server answered with an error page (The property nope does not exist).", {}, R"([["nope"]])",
         "ids:list=nope"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh tree and a new connection, so none sees what an earlier
        // one changed and the order of the table is free.
        Zope().Load(Tree());
        Connect();
        // Knows just the three paths used above; a case with any other path would be read as a
        // Page Template, so extend this along with the table.
        const std::string metaType = c.path == "/a" ? "Folder" : c.path == "/a/d" ? "DTML Document" : "Page Template";
        const TPropertySheet before = ReadProperties(Session, c.path, metaType);
        ASSERT_EQ(before.State, TSheetState::Shown) << before.Why;
        // Has to stand between the read above and the call below, or the count of one request
        // would include the reading.
        Zope().ResetLog();
        const TStoreOutcome outcome = c.act(Session, before);
        EXPECT_EQ(outcome.Why, c.why);
        const QJsonArray log = Zope().Requests();
        if (c.sent.empty()) {
            EXPECT_TRUE(log.isEmpty());
        } else {
            // A change must cost exactly one request, with no reading back of its own. The
            // assertion also protects log[0] in the next line.
            ASSERT_EQ(log.size(), 1);
            const QJsonObject request = log[0].toObject();
            if (Http())
                EXPECT_EQ(FormFields(request[QStringLiteral("body")].toString()), c.posted);
            else
                EXPECT_EQ(QJsonDocument(request[QStringLiteral("params")].toArray())
                              .toJson(QJsonDocument::Compact)
                              .toStdString(),
                          c.sent);
        }
        // Read again from the server, so the check rests on what is stored there and not on what
        // the call reported.
        const std::vector<std::string> afterLines = Lines(ReadProperties(Session, c.path, metaType));
        std::vector<std::string> expected = Lines(before);
        // The case is picked by its exact name, since an empty after otherwise means unchanged.
        // The line must be present in the loaded tree: erase may not be given the end iterator
        // that find returns when nothing matches.
        if (std::string(c.name) == "delete") {
            expected.erase(std::find(expected.begin(), expected.end(), "k tokens wd = x\ny"));
        } else if (!c.after.empty()) {
            // The id is the text before the first blank, so "color string wd = red" gives "color".
            const std::string id = c.after[0].substr(0, c.after[0].find(' '));
            bool replaced = false;
            // rfind from position 0 tests for a prefix. The blank added to the id keeps "t" from
            // matching "title string wd = A é". A changed property therefore stays at its place in
            // the list.
            for (std::string &line : expected)
                if (line.rfind(id + " ", 0) == 0) {
                    line = c.after[0];
                    replaced = true;
                }
            // An id not found was added, and the server puts new properties last: adding color
            // turns the 13 lines of /a into 14 with color at the end.
            if (!replaced)
                expected.push_back(c.after[0]);
        }
        EXPECT_EQ(afterLines, expected);
    }
}

// Works in two passes over the same objects: the first login prepares them and reads each sheet,
// then a viewer reads them again and is compared with the first result. The viewer's attempts to
// write come last.
TEST_P(PropertiesTest, ALoginWithoutTheManagerRoleReadsTheSameSheetButMayNotChange) {
    // A property of every type, with values the server escapes.
    Zope().Load(Root({WithProperties(
        Folder("a", {Document("d", "", "D"), Document("bare", "", "B"), Other("pt", "Page Template", 10)}, "A é"),
        {Property("s", "string", QStringLiteral("x <&> é \"q\" 'a' ")), Property("n", "int", 42),
         Property("lg", "long", 7), Property("f", "float", 1e20), Property("f3", "float", 0.1),
         Property("b", "boolean", true), Property("b0", "boolean", false),
         Property("dt", "date", QStringLiteral("2024-05-06T10:20:30+00:00")),
         Property("dz", "date", QStringLiteral("2024-05-08T01:02:03+02:00")),
         Property("dn", "date", QStringLiteral("2024-05-09T00:00:00")),
         Property("l", "lines", QJsonArray{QStringLiteral("a"), QStringLiteral("b & <c>"), QStringLiteral(" c ")}),
         Property("le", "lines", QJsonArray{}), Property("t", "text", QStringLiteral("one\n\n two & <x> ")),
         Property("k", "tokens", QJsonArray{QStringLiteral("x"), QStringLiteral("y&z"), QStringLiteral("<w>")}),
         Property("u", "ustring", QStringLiteral("ü & <u>")), Property("ut", "utext", QStringLiteral("ut <>")),
         Property("ul", "ulines", QJsonArray{QStringLiteral("p"), QStringLiteral("q & <r>")}),
         Property("opts", "lines",
                  QJsonArray{QStringLiteral("red"), QStringLiteral("green"), QStringLiteral("blue & <b>")}),
         Property("odd", "bogus", QStringLiteral("v & w"))})}));
    Connect();
    // What the loaded tree cannot hold on every server, made as in the ZMI:
    // selections of opts, chosen by the form's own field names (the
    // multiple one in another order than the options').
    for (const auto &[id, type, value] : std::vector<std::tuple<std::string, std::string, std::string>>{
             {"uk", "utokens", "m  n&o"}, {"sel", "selection", "opts"}, {"sel0", "selection", "opts"},
             {"msel", "multiple selection", "opts"}, {"msel0", "multiple selection", "opts"}})
        ASSERT_EQ(AddProperty(Session, "/a", id, type, value).Why, "") << id;
    // Posted directly because a selection does not count as changeable in TProperty. The repeated
    // msel field makes a list of two choices, while sel0 and msel0 are left without a choice to
    // cover that state too.
    Session.Send("POST", "/a/manage_changeProperties",
                 FormEncode({{"sel:UTF-8:text", "blue & <b>"},
                             {"msel:UTF-8:list:string", "blue & <b>"},
                             {"msel:UTF-8:list:string", "red"}}),
                 "application/x-www-form-urlencoded", {}, "Choosing");
    // Nothing else looks at the outcome of this post, and a refused one would leave sel and msel
    // unchosen without notice.
    ASSERT_EQ(Session.Http.Status, 200);
    // Takes away the only property of /a/bare, which gives a sheet that is readable and yet empty.
    ASSERT_EQ(DeleteProperty(Session, "/a/bare", "title").Why, "");
    // The field manager starts empty and is filled by the first loop, so the list is not const.
    struct Case {
        std::string path, metaType;
        TPropertySheet manager;
    };
    std::vector<Case> cases = {{"/a", "Folder", {}}, {"/a/d", "DTML Document", {}}, {"/a/pt", "Page Template", {}},
                               {"/a/bare", "DTML Document", {}}};
    for (Case &c : cases) {
        c.manager = ReadProperties(Session, c.path, c.metaType);
        ASSERT_EQ(c.manager.State, TSheetState::Shown) << c.path << ": " << c.manager.Why;
    }
    // The title, the 19 properties loaded and the 5 added make 25. Without this count, a property
    // missing from both readings would go unnoticed, as the two sheets would still be equal.
    EXPECT_EQ(Lines(cases[0].manager).size(), 25u);
    EXPECT_TRUE(cases[3].manager.Properties.empty());

    TServer viewer = ServerFor(Zope());
    viewer.UserName = "viewer";
    viewer.Password = "viewer";
    // Starts a new session under the other login; each read and each change from here on is the
    // viewer's.
    Connect(viewer);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        Zope().ResetLog();
        const TPropertySheet sheet = ReadProperties(Session, c.path, c.metaType);
        ASSERT_EQ(sheet.State, TSheetState::Shown) << sheet.Why;
        // Over HTTP the Properties form is the managers' page: the names
        // and values come from PROPFIND, the types from propertyMap.
        if (Http()) {
            std::vector<std::string> asked{"GET " + c.path + "/manage_propertiesForm",
                                           "GET " + c.path + "/propertyMap"};
            // Without properties there are no values to fetch, so for /a/bare the empty
            // propertyMap ends the reading after two requests.
            if (!c.manager.Properties.empty())
                asked.push_back("PROPFIND " + c.path);
            EXPECT_EQ(Zope().RequestLines(), asked);
        }
        // The sheet a manager reads, but for a date made without a zone,
        // which PROPFIND writes in the server's zone, where the form (and
        // XML-RPC) leave the zone out.
        std::vector<std::string> expected = Lines(c.manager), got = Lines(sheet);
        // 32 is the length of "dn date wd = 2024-05-09T00:00:00", 13 characters up to the value
        // and 19 of date and time. A longer line, such as one ending in +00:00, is cut back to
        // that; the other dates carry a zone of their own and are compared whole.
        for (std::string &line : got)
            if (Http() && line.rfind("dn date wd = 2024-05-09T00:00:00", 0) == 0 && line.size() > 32)
                line = line.substr(0, 32);
        EXPECT_EQ(got, expected);
    }

    // Taken before the three attempts and compared after them, so a refusal that still changed
    // something would show.
    const std::optional<QJsonObject> held = Zope().Object("/a");
    const std::string refused = "this login may not change the object's properties (401 Unauthorized).";
    // The property is built by hand with mode wd and type string, so its own rules allow the
    // change and the refusal has to come from the server's 401.
    EXPECT_EQ(ChangeProperty(Session, "/a", {"s", "string", "wd", ""}, "v").Why, refused);
    EXPECT_EQ(AddProperty(Session, "/a", "c", "string", "v").Why, refused);
    EXPECT_EQ(DeleteProperty(Session, "/a", "s").Why, refused);
    EXPECT_EQ(Zope().Object("/a"), held);
}

// Needs no server. The letter w in the mode allows changing and d deleting, but the two selection
// types are not changeable even with w. The type does not limit deleting.
TEST(PropertyRules, ModeAndTypeSayWhatMayChange) {
    struct Case {
        TProperty property;
        bool changeable, deletable;
    };
    // The title and content_type rows differ in the letter d, and x has neither letter, so both
    // answers are no. The sel and ms rows have the same mode as title and d, which leaves the type
    // as the only cause of their difference.
    const std::vector<Case> cases = {
        {{"title", "string", "wd", ""}, true, true},
        {{"content_type", "string", "w", ""}, true, false},
        {{"x", "lines", "", ""}, false, false},
        {{"sel", "selection", "wd", ""}, false, true},
        {{"ms", "multiple selection", "wd", ""}, false, true},
        {{"d", "date", "wd", ""}, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.property.Id);
        EXPECT_EQ(c.property.Changeable(), c.changeable);
        EXPECT_EQ(c.property.Deletable(), c.deletable);
    }
}
