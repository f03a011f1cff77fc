// The Zope test double's Page Templates, Scripts (Python) and Files against
// the answers a real Zope 5.13 gave (ZOPE-KINDS.md sections a-e): creation
// through the product dispatchers, manage_DAVget, PUT with each kind's
// rules, the second user, WebDAV locks, renaming, a File's manage_edit,
// HEAD and the other WebDAV verbs, and the listing probe.  Tables run in
// order against one server: each step sees what the earlier ones stored.

#include "DoubleClient.h"
#include "support/ZopeDouble.h"
#include "support/ZopeTree.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace doubleclient;

// The XML-RPC answer of a call that returns None. Steps with Part false compare the whole body, so
// its line breaks count too. The dispatchers differ here: adding a Page Template or a File answers
// with this nil, adding a Script or a DTML Method with StringAnswer("").
const std::string NilAnswer = "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<methodResponse>\n<params>\n"
                              "<param>\n<value><nil/></value></param>\n</params>\n</methodResponse>\n";
// Stands for an absent header. RunSteps compares it directly with what TAnswer::Header returns, so
// it has to equal the text Header gives for a missing header; change both together.
const std::string None = "<none>";

// Sets no user, so the request goes out with TSend's default login unless As() wraps it. An empty
// contentType is a case of its own: the table uses it for a PUT whose body is read as a form.
TSend Put(const std::string &path, const std::string &body, const std::string &contentType) {
    TSend s;
    s.Verb = "PUT";
    s.Path = path;
    s.Body = body;
    s.ContentType = contentType;
    return s;
}

TSend Dav(const std::string &verb, const std::string &path, const std::string &body = "",
          const std::vector<std::string> &headers = {}) {
    TSend s;
    s.Verb = verb;
    s.Path = path;
    s.Body = body;
    // The type is set only along with a body: LOCK with LockInfo announces text/xml, DELETE leaves
    // it empty.
    s.ContentType = body.empty() ? "" : "text/xml; charset=\"utf-8\"";
    s.Headers = headers;
    return s;
}

// Takes the request by value and returns the changed copy, so it can wrap Rpc, Get, Put or Dav
// inside a table row.
TSend As(const std::string &user, TSend s) {
    s.User = user;
    s.Password = user;   // the viewer's password is its name; "" is anonymous
    return s;
}

// Asks for an exclusive write lock. The owner text matters to the LOCK step, whose expected answer
// repeats it as b'Quillet'.
const std::string LockInfo =
    "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<D:lockinfo xmlns:D=\"DAV:\">\n"
    "<D:lockscope><D:exclusive/></D:lockscope>\n<D:locktype><D:write/></D:locktype>\n"
    "<D:owner>Quillet</D:owner>\n</D:lockinfo>";

// The header lines PythonScript.read() puts before a script's body.
std::string ScriptHeader(const std::string &id, const std::string &params, const std::string &title) {
    // The closing ## has its line break too, so a body can be appended as it is. An empty title
    // still leaves its line, "##title=". One test compares this text whole and another takes its
    // length as the script's size, so a changed character shows in both.
    return "## Script (Python) \"" + id + "\"\n##bind container=container\n##bind context=context\n"
           "##bind namespace=\n##bind script=script\n##bind subpath=traverse_subpath\n##parameters=" +
           params + "\n##title=" + title + "\n##\n";
}

// Rows are filled by position: a new member belongs at the end, and a row that gives Then has to
// spell out Part and Headers before it.
struct TStep {
    std::string Name;
    TSend Request;
    long Status;
    // With Part false an empty string demands an empty body, as in the 204 and 401 rows. With Part
    // true it would match anything, since every string contains the empty one.
    std::string Body;                             // the whole body, or with Part a piece of it
    bool Part = false;
    // Names are in lower case, values are compared whole. Headers not named here go unchecked,
    // apart from Content-Length, which RunSteps compares with the body by itself.
    std::map<std::string, std::string> Headers;   // expected values; None: absent
    // What the server holds afterwards, or what to keep of the answer.
    std::function<void(ZopeDouble &, const TAnswer &)> Then;
};

// Each step in order against one server: the answer's status, body and
// headers, then what the server holds.
void RunSteps(ZopeDouble &zope, const std::vector<TStep> &steps) {
    // A failed EXPECT doesn't stop the loop. Later steps build on what earlier ones stored, so
    // look at the first failing step; those after it may fail just because of it.
    for (const TStep &step : steps) {
        SCOPED_TRACE(step.Name);
        // The request was built with the table, before the loop began, so it can't contain
        // anything learned from an earlier answer.
        const TAnswer a = Send(zope.Port(), step.Request);
        EXPECT_EQ(a.Status, step.Status);
        if (step.Part)
            EXPECT_NE(a.Body.find(step.Body), std::string::npos) << a.Body;
        else
            EXPECT_EQ(a.Body, step.Body);
        // The length has to match the bytes that came. HEAD is left out because its length
        // describes a body that isn't sent: /w/r1 answers with length 1 and an empty body.
        if (a.HasHeader("content-length") && step.Request.Verb != "HEAD")
            EXPECT_EQ(a.Header("content-length"), std::to_string(a.Body.size()));
        // An expected None passes only if Header finds nothing, which is how 204 rows show that no
        // Content-Length was sent.
        for (const auto &[name, value] : step.Headers)
            EXPECT_EQ(a.Header(name), value) << name;
        // Comes last, so it sees the server after the request and may also prepare the next step,
        // as the LockAs calls do. A nullptr in the row makes an empty function, which would throw
        // if called.
        if (step.Then)
            step.Then(zope, a);
    }
}

// One server goes through creating, reading, storing and locking in /k, and the phases depend on
// each other: the empty new_file made at the start is read back as a 204 and later filled, and
// new_dm is locked near the end for the 423 rows.
TEST(DoubleKinds, PageTemplatesScriptsAndFilesAnswerAsZope513) {
    ZopeDouble zope;
    // The binary File gives its length, 3, explicitly: a plain literal would end at the leading
    // zero byte and leave it empty. Over XML-RPC the bytes 00 01 ff come back as base64 "AAH/",
    // their 24 bits split into 0, 0, 7 and 63.
    zope.Load(Root({Folder("k", {PageTemplate("pt", "<p tal:content=\"template/title\">x</p>", "PT \xc3\xa9"),
                                 PythonScript("ps", "return a\n", "a", "PS"),
                                 FileObject("style.css", "body { color: red; }\n", "text/css"),
                                 FileObject("bin", std::string("\x00\x01\xff", 3), "application/octet-stream"),
                                 Folder("sub")})}));
    // The port is known only once the server exists, so the expected Location values are put
    // together at run time.
    const std::string server = "http://127.0.0.1:" + std::to_string(zope.Port());
    const std::string plain = "text/plain; charset=utf-8";
    // Compared byte for byte, and also sent back in a PUT to see that the comment is stripped and
    // the template after it kept. The column counts from 0: in <p tal:bogus the word bogus starts
    // at offset 7. The Filename line ties the text to /k/pt, so the steps using it can't move to
    // another object unchanged.
    const std::string diagnostics =
        "<!-- Page Template Diagnostics\n Compilation failed\n chameleon.exc.CompilationError: Bad attribute "
        "for namespace 'http://xml.zope.org/namespaces/tal'\n\n - String:     \"bogus\"\n - Filename:   /k/pt\n"
        " - Location:   (line 1: col 7)\n - Source:     <p tal:bogus=\"x\">bad attr</p>\n"
        "                      ^^^^^\n-->\n<p tal:bogus=\"x\">bad attr</p>";
    // Declared before the table because the LOCK step's lambda holds a reference to it. It is
    // filled when that step runs, while the table's requests are made earlier, when it is still
    // empty. The final UNLOCK therefore has to be built after RunSteps.
    std::string token;   // of the lock taken below

    // The order carries state. /k/pt takes exactly 1048576 bytes after one byte more was refused,
    // and those x's are what the refused PUT to the locked object must leave in place. In the row
    // without a Content-Type the error names position 6 because <p>caf fills positions 0 to 5.
    const std::vector<TStep> steps = {
        // --- creating (section a) ---
        {"a Page Template through its dispatcher",
         Rpc("/k/manage_addProduct/PageTemplates", "manage_addPageTemplate", {"new_pt", "T", Escape("<p>x</p>\n")}), 302,
         NilAnswer, false, {{"location", server + "/k/manage_main"}},
         [](ZopeDouble &z, const TAnswer &) { EXPECT_EQ(z.Source("/k/new_pt"), "<p>x</p>"); }},
        {"a Script (Python): its file's header lines are read",
         Rpc("/k/manage_addProduct/PythonScripts", "manage_addPythonScript",
             {"new_ps", "PS title", "## comment\nreturn \"hi\"\n"}),
         302, StringAnswer(""), false, {{"location", server + "/k/manage_main"}},
         [](ZopeDouble &z, const TAnswer &) {
             // The ## comment line counts as part of the header and is dropped, so the source
             // starts at the first line of code. The final line break stays, unlike a Page
             // Template's.
             EXPECT_EQ(z.Source("/k/new_ps"), "return \"hi\"\n");
             // No header line sets a title, so the one given as an argument has to survive the
             // reading of the header.
             EXPECT_EQ(z.Field("/k/new_ps", "title"), "PS title");
         }},
        {"a File through OFSP: empty, of unknown type",
         Rpc("/k/manage_addProduct/OFSP", "manage_addFile", {"new_file"}), 302, NilAnswer, false,
         {{"location", server + "/k/manage_main"}},
         [](ZopeDouble &z, const TAnswer &) {
             // Only the id was sent, so the File has no bytes. A later reading step relies on that
             // to get its 204.
             EXPECT_EQ(z.Data("/k/new_file"), "");
             EXPECT_EQ(z.Field("/k/new_file", "content_type"), "text/x-unknown-content-type");
         }},
        {"a File with data over XML-RPC: nothing is created",
         Rpc("/k/manage_addProduct/OFSP", "manage_addFile", {"f4", "text"}), 500, WaitressText, false, {},
         [](ZopeDouble &z, const TAnswer &) { EXPECT_FALSE(z.Object("/k/f4")); }},
        {"a DTML Method through OFSP goes back to the dispatcher",
         Rpc("/k/manage_addProduct/OFSP", "manage_addDTMLMethod", {"new_dm", "", "x"}), 302, StringAnswer(""),
         false, {{"location", server + "/k/manage_addProduct/OFSP/manage_main"}}, nullptr},
        {"a Script whose header has an unknown key: nothing is created",
         Rpc("/k/manage_addProduct/PythonScripts", "manage_addPythonScript", {"bad_ps", "", "##foo=1\n"}), 500,
         WaitressText, false, {}, [](ZopeDouble &z, const TAnswer &) { EXPECT_FALSE(z.Object("/k/bad_ps")); }},
        {"an id in use", Rpc("/k/manage_addProduct/PageTemplates", "manage_addPageTemplate", {"pt"}), 400,
         "The id \"pt\" is invalid - it is already in use.", true, {}, nullptr},
        {"a constructor the product lacks",
         Rpc("/k/manage_addProduct/PageTemplates", "manage_addFoo", {"x"}), 404,
         "<b>Resource:</b> " + server + "/k/manage_addProduct/PageTemplates/manage_addFoo</p>", true, {}, nullptr},
        {"the viewer may not create",
         As("viewer", Rpc("/k/manage_addProduct/PageTemplates", "manage_addPageTemplate", {"v"})), 401, "", false,
         {{"www-authenticate", "basic realm=\"Zope\", charset=\"UTF-8\""}}, nullptr},

        // --- reading (section b) ---
        {"a Page Template's text", Get("/k/pt/manage_DAVget"), 200, "<p tal:content=\"template/title\">x</p>",
         false, {{"content-type", plain}}, nullptr},
        {"a Script with its header lines", Get("/k/ps/manage_DAVget"), 200,
         ScriptHeader("ps", "a", "PS") + "return a\n", false, {{"content-type", plain}}, nullptr},
        {"a File's bytes as text/plain", Get("/k/bin/manage_DAVget"), 200, std::string("\x00\x01\xff", 3), false,
         {{"content-type", plain}}, nullptr},
        {"an empty File: 204 without a length", Get("/k/new_file/manage_DAVget"), 204, "", false,
         {{"content-length", None}, {"content-type", None}}, nullptr},
        {"a Folder: 204", Get("/k/sub/manage_DAVget"), 204, "", false, {{"content-length", None}}, nullptr},
        {"a File over XML-RPC: base64", Rpc("/k/bin", "manage_DAVget"), 200,
         "<value><base64>\nAAH/\n</base64></value>", true, {}, nullptr},
        {"the viewer reads a Page Template", As("viewer", Get("/k/pt/manage_DAVget")), 200,
         "<p tal:content=\"template/title\">x</p>", false, {}, nullptr},
        {"the viewer reads a File", As("viewer", Get("/k/style.css/manage_DAVget")), 200,
         "body { color: red; }\n", false, {}, nullptr},
        {"but not a Script's source", As("viewer", Get("/k/ps/manage_DAVget")), 401, "", false, {}, nullptr},
        {"and anonymous nothing", As("", Get("/k/pt/manage_DAVget")), 401, "", false, {}, nullptr},

        // --- storing (section c) ---
        {"a Script's header lines set title and parameters",
         Put("/k/ps", "##title=H\xc3\xa9\n##parameters=a, b=1\nreturn a\n", "text/plain"), 204, "", false,
         {{"accept-ranges", "none"}, {"content-length", None}, {"content-type", None}},
         [](ZopeDouble &z, const TAnswer &) {
             // The PUT gives title before parameters, the reverse of what ScriptHeader writes, and
             // both have to be found.
             EXPECT_EQ(z.Field("/k/ps", "title"), "H\xc3\xa9");
             EXPECT_EQ(z.Field("/k/ps", "params"), "a, b=1");
         }},
        {"missing header lines keep them", Put("/k/ps", "return 42\n", "text/plain"), 204, "", false, {},
         [](ZopeDouble &z, const TAnswer &) {
             // This PUT had no ## lines, so the title is still the one from two steps of work on
             // the same script; a store that reset missing fields would empty it.
             EXPECT_EQ(z.Field("/k/ps", "title"), "H\xc3\xa9");
             // The source is the new body alone. The next step sends an unknown key and expects
             // this same text to remain.
             EXPECT_EQ(z.Source("/k/ps"), "return 42\n");
         }},
        {"an unknown header key stores nothing", Put("/k/ps", "##foo=bar\nreturn 1\n", "text/plain"), 500,
         WaitressText, false, {}, [](ZopeDouble &z, const TAnswer &) { EXPECT_EQ(z.Source("/k/ps"), "return 42\n"); }},
        {"a syntax error is stored", Put("/k/ps", "##title=Syntax err\nreturn (a\nif x\n", "text/plain"), 204, "",
         false, {}, nullptr},
        {"and read back with Zope's errors", Get("/k/ps/manage_DAVget"), 200,
         "##title=Syntax err\n##\n## Errors:\n##  Line 1: SyntaxError: '(' was never closed at statement: "
         "'return (a'\n##\nreturn (a\nif x\n",
         true, {}, nullptr},
        {"a Page Template loses its trailing line break", Put("/k/pt", "<p>\xc3\xa9 \xe2\x82\xac</p>\n\n", "text/html"),
         204, "", false, {{"accept-ranges", "none"}},
         [](ZopeDouble &z, const TAnswer &) { EXPECT_EQ(z.Source("/k/pt"), "<p>\xc3\xa9 \xe2\x82\xac</p>"); }},
        {"one that does not compile is stored", Put("/k/pt", "<p tal:bogus=\"x\">bad attr</p>", "text/html"), 204,
         "", false, {}, nullptr},
        {"and read back with the diagnostics", Get("/k/pt/manage_DAVget"), 200, diagnostics, false, {}, nullptr},
        {"storing the diagnostics back drops them", Put("/k/pt", diagnostics, "text/html"), 204, "", false, {},
         [](ZopeDouble &z, const TAnswer &) { EXPECT_EQ(z.Source("/k/pt"), "<p tal:bogus=\"x\">bad attr</p>"); }},
        {"an XML declaration is rewritten on reading",
         Put("/k/pt", "<?xml version=\"1.0\" standalone=\"yes\"?>\n<p>x</p>", "text/html"), 204, "", false, {},
         nullptr},
        {"named for the charset", Get("/k/pt/manage_DAVget"), 200,
         "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<p>x</p>", false, {}, nullptr},
        {"a File takes the request's type", Put("/k/bin", "a { }\n", "Text/CSS; charset=UTF-8"), 204, "", false,
         {{"accept-ranges", "bytes"}},
         [](ZopeDouble &z, const TAnswer &) { EXPECT_EQ(z.Field("/k/bin", "content_type"), "text/css; charset=utf-8"); }},
        {"unless its id has an extension", Put("/k/style.css", "p {}\n", "text/plain"), 204, "", false, {},
         [](ZopeDouble &z, const TAnswer &) { EXPECT_EQ(z.Field("/k/style.css", "content_type"), "text/css"); }},
        {"no Content-Type: the body is read as a form", Put("/k/pt", "<p>caf\xe9</p>", ""), 400,
         "'utf-8' codec can't decode byte 0xe9 in position 6: invalid continuation byte", true, {}, nullptr},
        {"over 1 MiB for a Page Template", Put("/k/pt", std::string(1048577, 'x'), "text/html"), 400,
         "data exceeds memory limit", true, {}, nullptr},
        {"exactly 1 MiB is taken", Put("/k/pt", std::string(1048576, 'x'), "text/html"), 204, "", false, {},
         nullptr},
        {"Files have no limit", Put("/k/new_file", std::string(1048584, 'x'), "text/plain"), 204, "", false, {},
         nullptr},
        {"the viewer may not store", As("viewer", Put("/k/pt", "<p>v</p>", "text/html")), 401, "", false, {},
         nullptr},
        {"a new name becomes a File", Put("/k/new.txt", "hello", "text/plain"), 201, "", false,
         {{"content-length", "0"}, {"accept-ranges", "bytes"}},
         [](ZopeDouble &z, const TAnswer &) { EXPECT_EQ(z.Field("/k/new.txt", "meta_type"), "File"); }},
        {"or a Page Template for HTML", Put("/k/new_html", "<p>x</p>", "text/html"), 201, "", false,
         {{"accept-ranges", "none"}},
         [](ZopeDouble &z, const TAnswer &) { EXPECT_EQ(z.Field("/k/new_html", "meta_type"), "Page Template"); }},
        {"into a missing folder", Put("/k/nothing/x", "x", "text/plain"), 409,
         "Collection ancestors must already exist.", true, {}, nullptr},

        // --- locks (section d) ---
        {"LOCK", Dav("LOCK", "/k/pt", LockInfo, {"Timeout: Second-3600", "Depth: 0"}), 200,
         "  <d:depth>0</d:depth>\n  <d:owner>b'Quillet'</d:owner>\n  <d:timeout>Second-3600</d:timeout>\n", true,
         {{"content-type", "text/xml; charset=\"utf-8\""}, {"accept-ranges", "none"}},
         [&token](ZopeDouble &z, const TAnswer &a) {
             // Kept for the UNLOCK after the table. The header carries the bare token, without
             // angle brackets, so it fits into the href below as it is.
             token = a.Header("lock-token");
             // rfind with position 0 tries the start of the string only, so this is a prefix test.
             // The rest of the token isn't known beforehand and is compared with the body instead.
             EXPECT_EQ(token.rfind("opaquelocktoken:", 0), 0u) << token;
             EXPECT_NE(a.Body.find("<d:href>" + token + "</d:href>"), std::string::npos);
             EXPECT_EQ(z.Field("/k/pt", "locked_by"), "admin");
         }},
        {"LOCK again", Dav("LOCK", "/k/pt", LockInfo), 423, "", false, {{"content-length", "0"}}, nullptr},
        {"a PUT to the locked object", Put("/k/pt", "<p>locked?</p>", "text/html"), 423, "Resource is locked.",
         true, {}, [](ZopeDouble &z, const TAnswer &) { EXPECT_EQ(z.Source("/k/pt"), std::string(1048576, 'x')); }},
        {"any If header gets past", [] {
             // A lambda called on the spot, since Put takes no headers and a row needs a finished
             // TSend. The token in this If header isn't the one LOCK gave, and the PUT is still
             // accepted. The lock itself stays; the UNLOCK after the table needs it.
             TSend s = Put("/k/pt", "<p>with if</p>", "text/html");
             s.Headers = {"If: (<opaquelocktoken:stale>)"};
             return s;
         }(),
         204, "", false, {}, [](ZopeDouble &z, const TAnswer &) { EXPECT_EQ(z.Source("/k/pt"), "<p>with if</p>"); }},
        {"UNLOCK with a wrong token", Dav("UNLOCK", "/k/pt", "", {"Lock-Token: <opaquelocktoken:wrong>"}), 412,
         "", false, {{"content-type", "text/html;charset=utf-8"}}, nullptr},
        {"the viewer may not lock", As("viewer", Dav("LOCK", "/k/ps", LockInfo)), 401, "", false, {},
         [](ZopeDouble &z, const TAnswer &) { z.LockAs("/k/new_dm"); }},   // a colleague's editor
        {"a DTML Method's manage_edit while locked", Rpc("/k/new_dm", "manage_edit", {"y", ""}), 423,
         "This DTML Method is locked.", true, {}, nullptr},
        {"deleting a locked object", Rpc("/k", "manage_delObjects", {"new_dm"}), 423, "Object \"new_dm\" is locked.",
         true, {}, [](ZopeDouble &z, const TAnswer &) { EXPECT_TRUE(z.Object("/k/new_dm")); }},
    };

    RunSteps(zope, steps);

    // The lock's own token unlocks it, with or without the angle brackets.
    const TAnswer unlocked = Send(zope.Port(), Dav("UNLOCK", "/k/pt", "", {"Lock-Token: " + token}));
    EXPECT_EQ(unlocked.Status, 204);
    // An empty locked_by means that no lock is held; the status alone wouldn't show that the
    // object was released.
    EXPECT_EQ(zope.Field("/k/pt", "locked_by"), "");
}

TEST(DoubleKinds, RenameFileEditAndWebDavAnswerAsZope513) {
    ZopeDouble zope;
    // dm stands first, so a rename that moves it to the end shows in the order of the children. r1
    // and r2 serve the refused renames, and r1 is locked near the end.
    zope.Load(Root({Folder("w", {Method("dm", "hello\n", "DM"), Method("r1", "r"), Method("r2", "r"),
                                 PageTemplate("pt", "<p>x</p>", "PT"),
                                 FileObject("style.css", "body { }\n", "text/css", "Style"),
                                 Folder("sub", {}, "Sub"), Document("QuilletProbe", ProbeText())})}));
    const std::string server = "http://127.0.0.1:" + std::to_string(zope.Port());
    // Written by hand because the call takes two arrays, the old ids and the new ones in the same
    // order. r2 would become _bad, an id refused for its leading underscore.
    const std::string renames =
        "<?xml version=\"1.0\"?><methodCall><methodName>manage_renameObjects</methodName><params>"
        "<param><value><array><data><value><string>r1</string></value><value><string>r2</string></value>"
        "</data></array></value></param><param><value><array><data><value><string>r1</string></value>"
        "<value><string>_bad</string></value></data></array></value></param></params></methodCall>";
    // Makes the check for a row's Then. The list is captured by copy because the braces at the
    // call make a temporary that is gone when the step runs; a reference would dangle.
    auto ids = [](const std::vector<std::string> &expected) {
        return [expected](ZopeDouble &z, const TAnswer &) { EXPECT_EQ(z.ChildIds("/w"), expected); };
    };

    // The rename rows compare with the same list twice: after dm has become dm2, and after the
    // refused manage_renameObjects. /w/col is created, found in use, kept from the viewer, deleted
    // and then missing. Both LockAs calls sit in the row before the one that needs the lock, so
    // moving a row away from its neighbour changes the result.
    const std::vector<TStep> steps = {
        // --- renaming (OFS/CopySupport.py) ---
        {"rename: the object comes back last, under its new id", Rpc("/w", "manage_renameObject", {"dm", "dm2"}),
         200, "&lt;title&gt;w&lt;/title&gt;", true, {{"content-type", "text/xml; charset=utf-8"}},
         ids({"r1", "r2", "pt", "style.css", "sub", "QuilletProbe", "dm2"})},
        {"to an id in use", Rpc("/w", "manage_renameObject", {"r1", "r2"}), 500, WaitressText, false, {}, nullptr},
        {"of a missing object", Rpc("/w", "manage_renameObject", {"nothing", "x"}), 500, WaitressText, false, {},
         nullptr},
        {"several, one of them refused: none is renamed", [&] {
             TSend s = Rpc("/w", "manage_renameObjects");
             s.Body = renames;
             return s;
         }(),
         500, WaitressText, false, {}, ids({"r1", "r2", "pt", "style.css", "sub", "QuilletProbe", "dm2"})},
        {"the viewer may not rename", As("viewer", Rpc("/w", "manage_renameObject", {"r1", "x"})), 401, "", false,
         {}, nullptr},

        // --- a File's manage_edit (OFS/Image.py) ---
        {"a File stored as a DTML object: the text becomes its title, the title its content type",
         Rpc("/w/style.css", "manage_edit", {"text\n", "Title T"}), 200, "Saved changes.", true, {},
         [](ZopeDouble &z, const TAnswer &) {
             // Parameters go by position. For a DTML object they are text and title, for a File
             // title and content type, so the text ends up as the title while the status is still
             // 200.
             EXPECT_EQ(z.Field("/w/style.css", "title"), "text\n");
             EXPECT_EQ(z.Field("/w/style.css", "content_type"), "Title T");
             // The two parameters carry no data, so the bytes loaded at the start are untouched.
             EXPECT_EQ(z.Data("/w/style.css"), "body { }\n");
         }},
        {"as a File takes it: title, type and data",
         Rpc("/w/style.css", "manage_edit", {"Style", "text/css", "", "p { }\n"}), 200, "Saved changes.", true, {},
         [](ZopeDouble &z, const TAnswer &) {
             EXPECT_EQ(z.Field("/w/style.css", "content_type"), "text/css");
             // The data is the fourth parameter, after an empty third one. These six bytes are the
             // content-length that HEAD expects further down.
             EXPECT_EQ(z.Data("/w/style.css"), "p { }\n");
         }},
        {"without a content type", Rpc("/w/style.css", "manage_edit", {"Style"}), 400,
         "<em>content_type</em>, was omitted", true, {}, nullptr},

        // --- XML-RPC with a SOAPAction header is XML-RPC all the same ---
        {"SOAPAction", [] {
             // Rpc's call here has no place for headers, so the line is set on a local copy. The
             // expected answer is the ordinary one: r1's source as an XML-RPC string.
             TSend s = Rpc("/w/r1", "manage_DAVget");
             s.Headers = {"SOAPAction: x"};
             return s;
         }(),
         200, StringAnswer("r"), false, {}, nullptr},

        // --- HEAD and the WebDAV verbs (webdav/Resource.py, Collection.py,
        // NullResource.py) ---
        {"HEAD: the type, the source's length, no body", Dav("HEAD", "/w/r1"), 200, "", false,
         {{"content-type", "text/html; charset=utf-8"}, {"content-length", "1"}, {"accept-ranges", "none"}},
         [](ZopeDouble &, const TAnswer &a) {
             EXPECT_EQ(a.Header("etag").rfind("ts", 0), 0u) << a.Header("etag");
             // The time depends on the run, so just the zone is compared.
             EXPECT_NE(a.Header("last-modified").find(" GMT"), std::string::npos);
         }},
        {"HEAD of a File", Dav("HEAD", "/w/style.css"), 200, "", false,
         {{"content-type", "text/css; charset=utf-8"}, {"content-length", "6"}, {"accept-ranges", "bytes"}},
         nullptr},
        {"OPTIONS", Dav("OPTIONS", "/w/pt"), 200, "", false,
         {{"dav", "1,2"}, {"content-length", "0"}, {"content-type", None},
          {"allow", "GET, HEAD, POST, PUT, DELETE, OPTIONS, TRACE, PROPFIND, PROPPATCH, MKCOL, COPY, MOVE, LOCK, "
                    "UNLOCK"}},
         nullptr},
        {"TRACE", Dav("TRACE", "/w/pt"), 405, "Method not supported for this resource.", true, {}, nullptr},
        {"PROPFIND without a body: every property", Dav("PROPFIND", "/w/pt", "", {"Depth: 0"}), 207,
         "<d:href>/w/pt</d:href>\n<d:propstat xmlns:n=\"http://www.zope.org/propsets/default\">\n  <d:prop>\n"
         "  <n:title>PT</n:title>\n  <n:content_type>text/html</n:content_type>\n",
         true, {{"content-type", "text/xml; charset=\"utf-8\""}},
         [](ZopeDouble &, const TAnswer &a) {
             // A second piece of the same answer, since a row has room for one. <p>x</p> is 3 + 1
             // + 4 = 8 bytes.
             EXPECT_NE(a.Body.find("<n:getcontentlength>8</n:getcontentlength>"), std::string::npos) << a.Body;
         }},
        {"PROPFIND of a folder, Depth 1: the folder and each object in it",
         Dav("PROPFIND", "/w/sub", "", {"Depth: 1"}), 207, "<d:href>/w/sub/</d:href>", true, {{"content-location", server + "/w/sub/"}}, nullptr},
        {"PROPFIND as anonymous", As("", Dav("PROPFIND", "/w/pt", "", {"Depth: 0"})), 401, "", false, {}, nullptr},
        {"PROPFIND of a missing object", Dav("PROPFIND", "/w/nothing", "", {"Depth: 0"}), 404,
         "The requested resource does not exist.", true, {}, nullptr},
        {"MKCOL", Dav("MKCOL", "/w/col"), 201, "", false, {{"content-length", "0"}},
         [](ZopeDouble &z, const TAnswer &) { EXPECT_EQ(z.Field("/w/col", "meta_type"), "Folder"); }},
        {"MKCOL where an object is", Dav("MKCOL", "/w/col"), 405, "The resource already exists.", true, {}, nullptr},
        {"MKCOL in a missing folder", Dav("MKCOL", "/w/nothing/col"), 409,
         "Collection ancestors must already exist.", true, {}, nullptr},
        {"the viewer may not delete", As("viewer", Dav("DELETE", "/w/col")), 401, "", false, {}, nullptr},
        {"DELETE: 204 without a length", Dav("DELETE", "/w/col"), 204, "", false,
         {{"content-length", None}, {"content-location", server + "/w/col/"}},
         [](ZopeDouble &z, const TAnswer &) { EXPECT_FALSE(z.Object("/w/col")); }},
        {"DELETE of a missing object", Dav("DELETE", "/w/col"), 404, "The requested resource does not exist.", true,
         {}, [](ZopeDouble &z, const TAnswer &) { z.LockAs("/w/r1"); }},
        {"DELETE of a locked object", Dav("DELETE", "/w/r1"), 423, "Resource is locked.", true, {}, nullptr},
        {"renaming a locked object", Rpc("/w", "manage_renameObject", {"r1", "r9"}), 423, "Object \"r1\" is locked",
         true, {}, [](ZopeDouble &z, const TAnswer &) { z.LockAs("/w/style.css"); }},
        {"File manage_edit of a locked File", Rpc("/w/style.css", "manage_edit", {"T", "text/plain"}), 423,
         "File is locked.", true, {}, nullptr},
    };
    RunSteps(zope, steps);
}

TEST(DoubleKinds, ProbeListsEachKindWithZopesMetaTypeAndSize) {
    ZopeDouble zope;
    // In UTF-8 é takes two bytes and € three, which separates a count of characters from a count
    // of bytes. The probe is loaded as part of the tree, so it lists itself too.
    zope.Load(Root({Folder("k", {PageTemplate("pt", "<p>\xc3\xa9 \xe2\x82\xac</p>", "PT"),
                                 PythonScript("ps", "return a\n", "a", "PS"),
                                 FileObject("style.css", "b { } /* \xc3\xa9 */\n", "text/css"),
                                 Document("QuilletProbe", ProbeText())})}));
    const TAnswer listing = Send(zope.Port(), Get("/k/QuilletProbe"));
    EXPECT_EQ(listing.Status, 200);
    // Characters for a template and a script (read() with its header lines),
    // bytes for a File, as a real Zope 5.13 counts them.
    const std::string script = ScriptHeader("ps", "a", "PS") + "return a\n";
    // The template has 3 + 3 + 4 = 10 characters, with é, space and € between the tags, but 13
    // bytes. The style sheet has 14 characters and 15 bytes, because é counts twice. The script's
    // text is pure ASCII, so size() gives its characters as well.
    EXPECT_EQ(listing.Body, Lines("pt", "PT", "10", "Page Template") +
                                Lines("ps", "PS", std::to_string(script.size()), "Script (Python)") +
                                Lines("style.css", "", "15", "File") +
                                Lines("QuilletProbe", "", "275", "DTML Document"));
    // A Page Template's size needs View management screens: the viewer's
    // listing of such a folder is refused.
    EXPECT_EQ(Send(zope.Port(), As("viewer", Get("/k/QuilletProbe"))).Status, 401);
}

}  // namespace
