// An object's properties through the property manager's calls, against the
// Zope test double.

#include "session/Properties.h"

#include "CoreFixture.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <functional>
#include <string>
#include <vector>

namespace {

// A sheet as "id type mode = value" lines.
std::vector<std::string> Lines(const TPropertySheet &sheet) {
    std::vector<std::string> out;
    for (const TProperty &p : sheet.Properties)
        out.push_back(p.Id + " " + p.Type + " " + p.Mode + " = " + p.Value);
    return out;
}

QJsonObject Tree() {
    return Root({WithProperties(Folder("a", {Method("m", "src", "M"), Document("d", "", "D"),
                                             Other("pt", "Page Template", 10), Other("ps", "Script (Python)", 5)},
                                       "A é"),
                                {Property("s", "string", QStringLiteral("x <&> é")), Property("n", "int", 42),
                                 Property("f", "float", 2.5), Property("b", "boolean", true),
                                 Property("dt", "date", QStringLiteral("2024-05-06T10:20:30+00:00")),
                                 Property("l", "lines", QJsonArray{QStringLiteral("a"), QStringLiteral("b")}),
                                 Property("t", "text", QStringLiteral("one\ntwo")),
                                 Property("k", "tokens", QJsonArray{QStringLiteral("x"), QStringLiteral("y")}),
                                 Property("e", "lines", QJsonArray{})})});
}

}  // namespace

class PropertiesTest : public CoreTest {};

TEST_F(PropertiesTest, ReadsOwnPropertiesAndNamesWhyOthersHaveNone) {
    Zope().Load(Tree());
    Connect();
    struct Case {
        std::string path, metaType;
        TSheetState state;
        std::vector<std::string> lines;
        std::string why;
        std::vector<std::string> requests;
    };
    const std::vector<Case> cases = {
        {"/a", "Folder", TSheetState::Shown,
         {"title string wd = A é", "s string wd = x <&> é", "n int wd = 42", "f float wd = 2.5",
          "b boolean wd = 1", "dt date wd = 2024-05-06T10:20:30+00:00", "l lines wd = a\nb",
          "t text wd = one\ntwo", "k tokens wd = x\ny", "e lines wd = "},
         "",
         {"POST /a propertyMap", "POST /a propertyItems"}},
        {"/a/d", "DTML Document", TSheetState::Shown, {"title string wd = D"}, "",
         {"POST /a/d propertyMap", "POST /a/d propertyItems"}},
        {"/a/pt", "Page Template", TSheetState::Shown,
         {"title string w = ", "content_type string w = text/html", "output_encoding string w = utf-8",
          "expand boolean w = 0"},
         "",
         {"POST /a/pt propertyMap", "POST /a/pt propertyItems"}},
        // The method would answer with the folder's properties, the script
        // would run: neither is asked.
        {"/a/m", "DTML Method", TSheetState::NotOwn, {},
         "A DTML Method has no properties of its own: asked for them, Zope answers with its folder's.", {}},
        {"/a/ps", "Script (Python)", TSheetState::NotOwn, {},
         "A Script (Python) has no properties: asked for them, Zope runs the script.", {}},
        {"/a/ext", "External Method", TSheetState::NotOwn, {},
         "Quillet does not know whether a External Method has properties of its own, so it does not ask.", {}},
        {"/gone", "Folder", TSheetState::Unreadable, {},
         "The properties could not be read: propertyMap: the server answered with an error page (Sorry, the "
         "requested resource does not exist. Check the URL and try again. Resource: ",
         {"POST /gone propertyMap"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        Zope().ResetLog();
        const TPropertySheet sheet = ReadProperties(Session, c.path, c.metaType);
        EXPECT_EQ(sheet.State, c.state);
        EXPECT_EQ(Lines(sheet), c.lines);
        EXPECT_EQ(sheet.Why.substr(0, c.why.size()), c.why);
        EXPECT_EQ(Zope().RequestLines(), c.requests);
    }
}

TEST_F(PropertiesTest, ChangesAddsAndDeletesAsTheServerTakesThem) {
    struct Case {
        const char *name;
        std::string path;
        std::function<TStoreOutcome(TZopeSession &, const TPropertySheet &)> act;
        std::string why;
        std::vector<std::string> after;   // the sheet's lines afterwards; empty: unchanged
        std::string sent;                 // the call's parameters as the double read them
    };
    auto prop = [](const TPropertySheet &sheet, const std::string &id) {
        for (const TProperty &p : sheet.Properties)
            if (p.Id == id)
                return p;
        return TProperty{id, "string", "wd", ""};
    };
    const std::vector<Case> cases = {
        {"a text", "/a", [&](TZopeSession &s, const TPropertySheet &sh) { return ChangeProperty(s, "/a", prop(sh, "s"), "y & z"); },
         "", {"s string wd = y & z"}, R"([{"s":"y & z"}])"},
        {"the title", "/a", [&](TZopeSession &s, const TPropertySheet &sh) { return ChangeProperty(s, "/a", prop(sh, "title"), "New"); },
         "", {"title string wd = New"}, R"([{"title":"New"}])"},
        {"a number the server converts", "/a",
         [&](TZopeSession &s, const TPropertySheet &sh) { return ChangeProperty(s, "/a", prop(sh, "n"), " 7 "); }, "",
         {"n int wd = 7"}, R"([{"n":" 7 "}])"},
        // A boolean goes as a boolean: the server reads the text "0" as true.
        {"a boolean off", "/a",
         [&](TZopeSession &s, const TPropertySheet &sh) { return ChangeProperty(s, "/a", prop(sh, "b"), "0"); }, "",
         {"b boolean wd = 0"}, R"([{"b":false}])"},
        {"lines", "/a",
         [&](TZopeSession &s, const TPropertySheet &sh) { return ChangeProperty(s, "/a", prop(sh, "l"), "p\nq\nr"); },
         "", {"l lines wd = p\nq\nr"}, R"([{"l":"p\nq\nr"}])"},
        {"not a whole number", "/a",
         [&](TZopeSession &s, const TPropertySheet &sh) { return ChangeProperty(s, "/a", prop(sh, "n"), "4.5"); },
         "an int property takes a whole number, not \"4.5\".", {}, ""},
        {"a date the server cannot read", "/a",
         [&](TZopeSession &s, const TPropertySheet &sh) { return ChangeProperty(s, "/a", prop(sh, "dt"), "soon"); },
         "the server could not take it (500 Internal Server Error), as when a value does not fit the property's "
         "type.",
         {}, R"([{"dt":"soon"}])"},
        {"add a string", "/a", [](TZopeSession &s, const TPropertySheet &) { return AddProperty(s, "/a", "color", "string", "red"); },
         "", {"color string wd = red"}, R"(["color","red","string"])"},
        {"add an int", "/a/d", [](TZopeSession &s, const TPropertySheet &) { return AddProperty(s, "/a/d", "count", "int", "12"); },
         "", {"count int wd = 12"}, R"(["count","12","int"])"},
        {"add a boolean", "/a", [](TZopeSession &s, const TPropertySheet &) { return AddProperty(s, "/a", "on", "boolean", "yes"); },
         "", {"on boolean wd = 1"}, R"(["on",true,"boolean"])"},
        {"add a date", "/a", [](TZopeSession &s, const TPropertySheet &) { return AddProperty(s, "/a", "when", "date", "2024/05/06 10:20:30 UTC"); },
         "", {"when date wd = 2024-05-06T10:20:30+00:00"}, R"(["when","2024/05/06 10:20:30 UTC","date"])"},
        {"add tokens", "/a", [](TZopeSession &s, const TPropertySheet &) { return AddProperty(s, "/a", "tk", "tokens", "u  v w"); },
         "", {"tk tokens wd = u\nv\nw"}, R"(["tk","u  v w","tokens"])"},
        {"an id in use", "/a", [](TZopeSession &s, const TPropertySheet &) { return AddProperty(s, "/a", "s", "string", "again"); },
         "the server answered with an error page (Invalid or duplicate property id).", {}, R"(["s","again","string"])"},
        {"an id with a blank", "/a", [](TZopeSession &s, const TPropertySheet &) { return AddProperty(s, "/a", "a b", "string", ""); },
         "the server answered with an error page (Invalid or duplicate property id).", {}, R"(["a b","","string"])"},
        {"no id", "/a", [](TZopeSession &s, const TPropertySheet &) { return AddProperty(s, "/a", " ", "string", "v"); },
         "a new property needs an id.", {}, ""},
        {"delete", "/a", [](TZopeSession &s, const TPropertySheet &) { return DeleteProperty(s, "/a", "k"); },
         "", {}, R"([["k"]])"},
        {"delete what a Page Template keeps", "/a/pt",
         [](TZopeSession &s, const TPropertySheet &) { return DeleteProperty(s, "/a/pt", "title"); },
         "the server answered with an error page (Cannot delete title).", {}, R"([["title"]])"},
        {"delete what is gone", "/a", [](TZopeSession &s, const TPropertySheet &) { return DeleteProperty(s, "/a", "nope"); },
         "the server answered with an error page (The property nope does not exist).", {}, R"([["nope"]])"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Zope().Load(Tree());
        Connect();
        const std::string metaType = c.path == "/a" ? "Folder" : c.path == "/a/d" ? "DTML Document" : "Page Template";
        const TPropertySheet before = ReadProperties(Session, c.path, metaType);
        Zope().ResetLog();
        const TStoreOutcome outcome = c.act(Session, before);
        EXPECT_EQ(outcome.Why, c.why);
        const QJsonArray log = Zope().Requests();
        if (c.sent.empty()) {
            EXPECT_TRUE(log.isEmpty());
        } else {
            ASSERT_EQ(log.size(), 1);
            EXPECT_EQ(QJsonDocument(log[0].toObject()[QStringLiteral("params")].toArray())
                          .toJson(QJsonDocument::Compact)
                          .toStdString(),
                      c.sent);
        }
        const std::vector<std::string> afterLines = Lines(ReadProperties(Session, c.path, metaType));
        std::vector<std::string> expected = Lines(before);
        if (std::string(c.name) == "delete") {
            expected.erase(std::find(expected.begin(), expected.end(), "k tokens wd = x\ny"));
        } else if (!c.after.empty()) {
            const std::string id = c.after[0].substr(0, c.after[0].find(' '));
            bool replaced = false;
            for (std::string &line : expected)
                if (line.rfind(id + " ", 0) == 0) {
                    line = c.after[0];
                    replaced = true;
                }
            if (!replaced)
                expected.push_back(c.after[0]);
        }
        EXPECT_EQ(afterLines, expected);
    }
}

TEST_F(PropertiesTest, ALoginWithoutTheManagerRoleReadsButMayNotChange) {
    Zope().Load(Tree());
    TServer viewer = ServerFor(Zope());
    viewer.UserName = "viewer";
    viewer.Password = "viewer";
    Session.Begin(viewer);
    const TPropertySheet sheet = ReadProperties(Session, "/a", "Folder");
    ASSERT_EQ(sheet.State, TSheetState::Shown);
    const std::string refused = "this login may not change the object's properties (401 Unauthorized).";
    EXPECT_EQ(ChangeProperty(Session, "/a", sheet.Properties[1], "v").Why, refused);
    EXPECT_EQ(AddProperty(Session, "/a", "c", "string", "v").Why, refused);
    EXPECT_EQ(DeleteProperty(Session, "/a", "s").Why, refused);
    EXPECT_EQ(Lines(ReadProperties(Session, "/a", "Folder")), Lines(sheet));
}

TEST(PropertyRules, ModeAndTypeSayWhatMayChange) {
    struct Case {
        TProperty property;
        bool changeable, deletable;
    };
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
