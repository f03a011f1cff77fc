// Page Templates, Scripts (Python) and Files through the session core
// alone: reading with GET manage_DAVget, storing with PUT, creating through
// the product dispatchers, the server's refusals and diagnostics in words.
// What the double holds afterwards is compared byte for byte.

#include "CoreFixture.h"

#include "lib/StringLib.h"
#include "session/Kinds.h"

#include <QJsonArray>

#include <functional>
#include <tuple>

namespace {

// The length is passed because the byte after GIF89a is a NUL, at which the constructor without a
// length would stop. Six letters and six further bytes make 12; a change to the literal must
// change the count too, or the string is cut short or reads past its end.
const std::string Binary("GIF89a\x00\x01\xff\r\n\x1a", 12);

// Zope keeps a File's data under 64 KiB in one piece and sends it with its
// length; from 64 KiB on it writes the pieces without one, and the body
// ends with the connection.
const std::string Css64k = CssOfSize(65536), Css100k = CssOfSize(100 * 1024), Css1m = CssOfSize(1 << 20);

// The order of the children counts: newObjectsAreMadeThroughTheirDispatchers expects /k to list
// these nine ids in this order, with the objects it creates after them. A new child here has to be
// entered in that list as well.
QJsonObject KindsTree() {
    return Root({Folder("k", {PageTemplate("pt", "<p tal:content=\"template/title\">x</p>", "PT"),
                              PythonScript("ps", "return a\n", "a", "PS"),
                              FileObject("style", "body { color: red; }\r\n", "text/css"),
                              FileObject("logo", Binary, "image/gif"), FileObject("empty", "", "text/plain"),
                              FileObject("css64k", Css64k, "text/css"), FileObject("css100k", Css100k, "text/css"),
                              FileObject("css1m", Css1m, "text/css"), Folder("sub")})});
}

std::string ScriptHeader(const std::string &id, const std::string &params, const std::string &title) {
    return "## Script (Python) \"" + id + "\"\n##bind container=container\n##bind context=context\n"
           "##bind namespace=\n##bind script=script\n##bind subpath=traverse_subpath\n##parameters=" +
           params + "\n##title=" + title + "\n##\n";
}

// The content type of the last PUT in the double's log.
std::string LastPutType(ZopeDouble &zope) {
    // This start value is no content type, so a test that expected a PUT and got none fails with a
    // message that says so.
    std::string type = "<no PUT>";
    // The loop does not stop at the first match. Each later PUT overwrites the type, which leaves
    // that of the last one.
    for (const QJsonObject &r : OwnRequests(zope))
        if (r[QStringLiteral("method")].toString() == QStringLiteral("PUT"))
            type = r[QStringLiteral("headers")].toObject()[QStringLiteral("Content-Type")].toString().toStdString();
    return type;
}

// Each test gets its own double with KindsTree loaded and a Session already connected to it under
// the double's main user. A test that needs other rights or a second user opens another
// TZopeSession, so that Session keeps its login.
class KindsTest : public CoreTest {
protected:
    // The base SetUp comes first because it gives Session its work directory. The tree is loaded
    // before Connect, so the root that connecting lists is already the one under test. The
    // requests of connecting are in the double's log by then, which is why tests that count
    // requests reset the log or use a filtered view of it.
    void SetUp() override {
        CoreTest::SetUp();
        Zope().Load(KindsTree());
        Connect();
    }

    // A second session as the double's viewer (Authenticated only).
    void BeginAsViewer(TZopeSession &session) {
        // ServerFor fills in the host, port and main user; only the two login fields are replaced,
        // so both sessions talk to the same double.
        TServer server = ServerFor(Zope());
        server.UserName = Zope().Opts().Viewer;
        server.Password = Zope().Opts().ViewerPassword;
        session.Begin(server);
    }
};

}  // namespace

// The table pins the order of the rules. DTML takes the configured extension even when the id has
// one of its own, as page.html shows. A Page Template or File uses the extension in its id first,
// so feed.xml gives .xml. After that a File goes by its content type, and falls back to .txt.
TEST(Kinds, eachKindHasItsWorkingFileExtension) {
    struct Case {
        std::string Id, MetaType, ContentType, Extension;
        bool Text;
    };
    // The first value is the extension for DTML and the second the one for Page Templates. Scripts
    // and Files have no setting here, so their results below come from fixed rules.
    const TKindExtensions configured{".dtml", ".zpt"};
    const std::vector<Case> cases = {
        {"index_html", "DTML Method", "", ".dtml", true},
        {"page.html", "DTML Document", "", ".dtml", true},   // DTML keeps the setting
        {"main", "Page Template", "", ".zpt", true},
        {"feed.xml", "Page Template", "", ".xml", true},
        {"helper", "Script (Python)", "", ".py", true},
        {"style.css", "File", "text/plain", ".css", true},   // the id's own extension wins
        {"style", "File", "Text/CSS; charset=utf-8", ".css", true},
        {"app", "File", "application/javascript", ".js", true},
        {"data", "File", "application/json", ".json", true},
        {"doc", "File", "text/xml", ".xml", true},
        {"icon", "File", "image/svg+xml", ".svg", true},
        {"notes", "File", "text/x-unknown-content-type", ".txt", true},
        {"logo", "File", "image/gif", ".txt", false},
        {"typeless", "File", "", ".txt", false},
        {"v1.", "File", "text/plain", ".txt", true},          // a dot at the end is no extension
        {".profile", "File", "text/plain", ".txt", true},     // nor one at the start
        {"a.b c", "File", "text/html", ".html", true},        // nor one with a blank
        {"images", "Folder", "", "", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Id + " " + c.MetaType);
        EXPECT_EQ(WorkFileExtension(c.Id, c.MetaType, c.ContentType, configured), c.Extension);
        // The extension alone does not tell whether an object may be opened as text: logo and
        // notes both get .txt, yet only notes, with a text/ type, counts as editable.
        EXPECT_EQ(EditableAsText(c.MetaType, c.ContentType), c.Text);
    }
    // Without the fourth argument the built-in setting applies, which is .pt and not the .zpt
    // configured above.
    EXPECT_EQ(WorkFileExtension("main", "Page Template", ""), ".pt");
}

// The extension is compared without regard to case, so app.JS is JavaScript. No extension, an
// unknown one such as .gz and an empty name all give text/plain, so a caller gets a usable type
// for each of them.
TEST(Kinds, localFileNamesGiveTheirContentType) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"/home/me/site/style.css", "text/css"}, {"app.JS", "application/javascript"},
        {"page.htm", "text/html"},               {"drawing.svg", "image/svg+xml"},
        {"README", "text/plain"},                {"archive.tar.gz", "text/plain"},
        {"", "text/plain"},
    };
    for (const auto &[name, type] : cases)
        EXPECT_EQ(ContentTypeForFileName(name), type) << name;
}

// Reads one object of each sort: rewritten by Zope, kept as bytes, binary, empty, and on both
// sides of the size at which the answer stops carrying a length. The empty file matters as much as
// the big ones, since its read has to succeed with an empty text and not count as a failure.
TEST_F(KindsTest, sourcesComeAsTheServerHoldsThem) {
    struct Case {
        std::string Path;
        bool Read;
        std::string Text;
        TRefusal Refusal;
    };
    const std::vector<Case> cases = {
        {"/k/pt", true, "<p tal:content=\"template/title\">x</p>", TRefusal::None},
        {"/k/ps", true, ScriptHeader("ps", "a", "PS") + "return a\n", TRefusal::None},
        {"/k/style", true, "body { color: red; }\r\n", TRefusal::None},
        {"/k/logo", true, Binary, TRefusal::None},
        {"/k/empty", true, "", TRefusal::None},   // 204 without a body
        {"/k/css64k", true, Css64k, TRefusal::None},
        {"/k/css100k", true, Css100k, TRefusal::None},
        {"/k/css1m", true, Css1m, TRefusal::None},
        {"/k/missing", false, "", TRefusal::Other},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Path);
        const TTextRead read = ReadText(Session, c.Path);
        EXPECT_EQ(read.Read, c.Read) << read.Why;
        // The texts are compared inside EXPECT_TRUE because EXPECT_EQ would print both strings on
        // a failure, which here means binary bytes or very large style sheets.
        EXPECT_TRUE(read.Text == c.Text);
        EXPECT_EQ(read.Refusal, c.Refusal);
        // Why and Read exclude each other: a read that worked carries no reason, and one that
        // failed must give one.
        EXPECT_EQ(read.Why.empty(), c.Read) << read.Why;
    }
    // rfind with position 0 can match only at the very start, so this is a test for a prefix. What
    // follows the bracket is the server's own wording and is left open.
    EXPECT_EQ(ReadText(Session, "/k/missing").Why.rfind("the server answered 404 (", 0), 0u);
}

// Goes the whole way of an edit: fetch, check, store, then a look at what the double holds. Both
// files are large enough to be sent without a length, so a reader that stopped early would lose
// the tail, and the store would then write the shortened text back.
TEST_F(KindsTest, aLargeFileReadAndStoredBackStaysWhole) {
    for (const std::string path : {"/k/css100k", "/k/css1m"}) {
        SCOPED_TRACE(path);
        const TSource fetched = Session.FetchSource(path, "File");
        ASSERT_EQ(fetched.Result, xrOk) << fetched.Why;
        EXPECT_EQ(fetched.Text.size(), path == "/k/css1m" ? Css1m.size() : Css100k.size());
        const std::string mine = fetched.Text + "p.mine { margin: 1px }\n";
        // The check compares the server with what FetchSource got just before, so it has to run
        // before the store. A false Changed here would mean that the two reads of the same large
        // file differed.
        const TServerCheck check = Session.CheckServer(path, "File");
        ASSERT_TRUE(check.Read) << check.Why;
        EXPECT_FALSE(check.Changed);
        const TStoreOutcome stored = Session.StoreText(path, mine, "", "File", "text/css");
        ASSERT_TRUE(stored.Stored()) << stored.Why;
        // A File is not read back after a store, so StoredText is the text that was sent. The next
        // comparison asks the double itself, which shows that the bytes arrived.
        EXPECT_TRUE(stored.StoredText == mine);
        EXPECT_TRUE(Zope().Data(path) == mine);
    }
}

// Both answers have status 200 and no body, and only the Content-Length tells them apart. Were the
// first taken for an empty source, an editor would show an empty object, and storing that would
// wipe the real one.
TEST_F(KindsTest, anAnswerThatEndsBeforeTheSourceIsNoEmptySource_DoubleOnly) {
    // Headers without a length, then the connection's end: nothing came.
    Zope().Craft("/k/css100k/manage_DAVget", "HTTP/1.0 200 OK\r\nConnection: close\r\n\r\n");
    const TTextRead read = ReadText(Session, "/k/css100k");
    EXPECT_FALSE(read.Read);
    EXPECT_EQ(read.Why, "the server's answer ended before any of the source came.");
    // A length of 0 is an empty source.
    Zope().Craft("/k/css100k/manage_DAVget", "HTTP/1.0 200 OK\r\nContent-Length: 0\r\n\r\n");
    EXPECT_TRUE(ReadText(Session, "/k/css100k").Read);
}

// Each status is tried against the same template. The crafted answer stands in for Zope at this
// path, so the double's own source must stay as it was, and the outcome must name the status and
// the target of the redirect.
TEST_F(KindsTest, aStoreAnsweredWithARedirectIsNotStored_DoubleOnly) {
    // A login page or a virtual host in front of the server answers the
    // PUT itself: the text did not reach Zope.
    for (const std::string status : {"301 Moved Permanently", "302 Found", "303 See Other", "307 Temporary Redirect"}) {
        SCOPED_TRACE(status);
        const auto before = Zope().Source("/k/pt");
        Zope().Craft("/k/pt", "HTTP/1.0 " + status +
                                  "\r\nLocation: http://127.0.0.1/login?came_from=/k/pt\r\nContent-Length: 0\r\n\r\n");
        // Clears what earlier rounds and connecting have logged, so that the count of 1 below is
        // the PUT alone: the redirect was not followed and no read-back was sent.
        Zope().ResetLog();
        const TStoreOutcome outcome = Session.StoreText("/k/pt", "<p>mine</p>", "", "Page Template");
        EXPECT_FALSE(outcome.Stored());
        // The first three characters of the status are its code, so "302 Found" is expected as 302
        // in the reason, followed by the Location as the header gave it.
        EXPECT_EQ(outcome.Why, "the server did not take it but redirected it (" + status.substr(0, 3) +
                                   " to http://127.0.0.1/login?came_from=/k/pt).");
        EXPECT_EQ(Zope().Source("/k/pt"), before);
        // Nothing was read back over the user's text.
        EXPECT_EQ(OwnRequests(Zope()).size(), 1u);
    }
}

// The order of the calls is the subject here: lock, check, store, unlock. With the lock taken
// before the check, nobody can change the object between the check and the store, so a check that
// finds no change still holds when the text goes out.
TEST_F(KindsTest, aStoreHoldsALockFromItsCheckToItsEnd) {
    // A colleague on the same server, with the same rights.
    TZopeSession colleague;
    colleague.Begin(ServerFor(Zope()));
    // Gives Session the source that CheckServer compares with later. The log is reset after it, so
    // the list of methods below starts with the LOCK.
    ASSERT_EQ(Session.FetchSource("/k/pt", "Page Template").Result, xrOk);
    Zope().ResetLog();

    const TStoreLock lock = Session.LockForStore("/k/pt", "Page Template");
    ASSERT_FALSE(lock.Refused()) << lock.Why;
    ASSERT_FALSE(lock.Token.empty());
    // Meanwhile the colleague's store is refused, and changes nothing.
    EXPECT_EQ(PutSource(colleague, "/k/pt", "<p>theirs</p>", "Page Template", "").Refusal, TRefusal::Locked);
    EXPECT_FALSE(Session.CheckServer("/k/pt", "Page Template").Changed);
    const TStoreOutcome stored = Session.StoreText("/k/pt", "<p>mine</p>", "", "Page Template", "", lock);
    EXPECT_TRUE(stored.Stored()) << stored.Why;
    // The unlock has to come before the colleague's second store, which would otherwise be refused
    // like the first. The template is compared in between, because that second store overwrites
    // it.
    EXPECT_TRUE(Session.UnlockAfterStore("/k/pt", lock).Done());
    EXPECT_EQ(Zope().Source("/k/pt"), "<p>mine</p>");
    // Given back: the colleague stores again.
    EXPECT_TRUE(PutSource(colleague, "/k/pt", "<p>theirs</p>", "Page Template", "").Stored());

    // Collects the methods in the order in which they reached the server, from both sessions. The
    // first PUT is the colleague's refused one, the second is the store under the lock, and the
    // last is the colleague's after the unlock.
    std::vector<std::string> lines;
    std::string ifHeader;
    for (const QJsonObject &r : OwnRequests(Zope())) {
        lines.push_back(r[QStringLiteral("method")].toString().toStdString());
        // Keeps the first If header that is not empty. The colleague's refused PUT comes earlier
        // but has no such header, so the value stays empty until the store under the lock supplies
        // it.
        if (lines.back() == "PUT" && ifHeader.empty())
            ifHeader = r[QStringLiteral("headers")].toObject()[QStringLiteral("If")].toString().toStdString();
    }
    // The check: the object's history, then (nothing known of it yet) its
    // source; the store and its read-back.
    EXPECT_EQ(lines, (std::vector<std::string>{"LOCK", "PUT", "GET", "GET", "PUT", "GET", "UNLOCK", "PUT"}));
    // Tagged with the object's address, so that a lock that ran out and
    // went to someone else fails the condition.
    EXPECT_EQ(ifHeader, "<" + Session.Server().Origin() + "/k/pt> (<" + lock.Token + ">)")
        << ifHeader;
}

// A lock held by another user has to stop the store at LockForStore, before any text is sent. The
// reason quotes the description given with the lock, so that the user knows whom to ask.
TEST_F(KindsTest, aLockSomeoneElseHoldsRefusesTheStoreAndNamesThem) {
    Zope().LockAs("/k/ps", "colleague", "Jane at her desk");
    const QJsonObject before = Zope().Tree();
    const TStoreLock lock = Session.LockForStore("/k/ps", "Script (Python)");
    EXPECT_TRUE(lock.Refused());
    EXPECT_EQ(lock.Why, "it is locked through WebDAV by \"Jane at her desk\" (423 Locked).");
    EXPECT_EQ(Zope().Tree(), before);
    // DTML takes no lock over XML-RPC: Zope refuses manage_edit on a
    // locked object whoever holds the lock, so the check alone guards it.
    // Over plain HTTP it is stored by PUT, under a lock like the others.
    Zope().ResetLog();
    const TStoreLock dtml = Session.LockForStore("/k/dm", "DTML Method");
    if (Session.OverHttp()) {
        const std::vector<QJsonObject> asked = OwnRequests(Zope());
        // An ASSERT and not an EXPECT, because the next line reads element 0 and must not run on
        // an empty list.
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0][QStringLiteral("method")].toString(), QStringLiteral("LOCK"));
    } else {
        EXPECT_TRUE(dtml.Token.empty());
        EXPECT_TRUE(QuilletRequests(Zope()).empty());
    }
}

// Reading is judged per kind: the same user gets a Page Template's source but not a Script's. For
// the writes, the answer alone does not prove that nothing happened, so the double is asked
// afterwards whether the template is unchanged and the new id is absent.
TEST_F(KindsTest, theViewerReadsButMayNotReadAScriptNorChangeAnything) {
    TZopeSession viewer;
    BeginAsViewer(viewer);
    EXPECT_TRUE(ReadText(viewer, "/k/pt").Read);
    const TTextRead script = ReadText(viewer, "/k/ps");
    EXPECT_FALSE(script.Read);
    EXPECT_EQ(script.Refusal, TRefusal::NotAllowed);
    EXPECT_EQ(script.Why, "this user may not read it (401 Unauthorized).");

    const TKindOutcome put = PutSource(viewer, "/k/pt", "<p>mine</p>", "Page Template", "");
    EXPECT_EQ(put.Refusal, TRefusal::NotAllowed);
    EXPECT_EQ(put.Why, "this user may not change it (401 Unauthorized).");
    const TKindOutcome created = CreatePageTemplate(viewer, "/k", "mine", "", "<p>mine</p>");
    EXPECT_EQ(created.Refusal, TRefusal::NotAllowed);
    EXPECT_FALSE(created.Created);
    EXPECT_EQ(Zope().Source("/k/pt"), "<p tal:content=\"template/title\">x</p>");
    EXPECT_FALSE(Zope().Object("/k/mine"));
}

// The cases share one double and run in order. The third stores a header with the title and
// parameters that the second has set, and shows that such a round trip changes only the body.
// Moving or removing a case can therefore change what a later one proves.
TEST_F(KindsTest, storedTextsFollowEachKindsRules) {
    struct Case {
        std::string Name, Path, MetaType, ContentType, Text;
        std::string PutType;                      // the Content-Type that went out
        std::function<void(ZopeDouble &)> Check;  // what the server holds
    };
    const std::vector<Case> cases = {
        {"a template loses its trailing line breaks", "/k/pt", "Page Template", "",
         "<p>\xc3\xa9 \xe2\x82\xac</p>\r\n\r\n", "text/html",
         [](ZopeDouble &z) { EXPECT_EQ(z.Source("/k/pt"), "<p>\xc3\xa9 \xe2\x82\xac</p>"); }},
        {"a script's header lines set title and parameters", "/k/ps", "Script (Python)", "",
         "##title=New \xc3\xa9\n##parameters=x, y=2\nreturn x\n", "text/plain",
         [](ZopeDouble &z) {
             // The two header lines are gone from the stored source: Zope takes them out of the
             // text and keeps their values as title and params, so only "return x" is left as the
             // body.
             EXPECT_EQ(z.Source("/k/ps"), "return x\n");
             EXPECT_EQ(z.Field("/k/ps", "title"), "New \xc3\xa9");
             EXPECT_EQ(z.Field("/k/ps", "params"), "x, y=2");
         }},
        {"a script read back and stored again stays as it was", "/k/ps", "Script (Python)", "",
         ScriptHeader("ps", "x, y=2", "New \xc3\xa9") + "return y\n", "text/plain",
         [](ZopeDouble &z) {
             EXPECT_EQ(z.Source("/k/ps"), "return y\n");
             EXPECT_EQ(z.Field("/k/ps", "title"), "New \xc3\xa9");
         }},
        {"a file keeps its type and its bytes", "/k/style", "File", "text/css", "p {}\r\n\x0c", "text/css",
         [](ZopeDouble &z) {
             EXPECT_EQ(z.Data("/k/style"), "p {}\r\n\x0c");
             EXPECT_EQ(z.Field("/k/style", "content_type"), "text/css");
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        // Without the reset, a case that sent no PUT would be judged by the Content-Type of the
        // case before it.
        Zope().ResetLog();
        const TKindOutcome outcome = PutSource(Session, c.Path, c.Text, c.MetaType, c.ContentType);
        EXPECT_TRUE(outcome.Stored()) << outcome.Why;
        EXPECT_EQ(LastPutType(Zope()), c.PutType);
        c.Check(Zope());
    }
}

// Each row has its own cause of refusal, and for each the tree must be the same before and after.
// The size case is one byte over the limit: 1 MiB is 1048576 bytes and the text has 1048577. The
// lock on /k/pt stays for the rest of the test, so the later rows use other objects.
TEST_F(KindsTest, refusedStoresSayWhyAndChangeNothing) {
    struct Case {
        std::string Name, Path, MetaType, Text;
        std::function<void(ZopeDouble &)> Before;
        TRefusal Refusal;
        std::string Why;
    };
    const std::vector<Case> cases = {
        {"locked by a colleague", "/k/pt", "Page Template", "<p>lost</p>",
         [](ZopeDouble &z) { z.LockAs("/k/pt"); }, TRefusal::Locked,
         "it is locked through WebDAV, perhaps by a colleague's external editor (423 Locked)."},
        {"over 1 MiB", "/k/ps", "Script (Python)", std::string(1048577, '#'), nullptr, TRefusal::TooLarge,
         "it is larger than the server takes, over 1 MiB (400 data exceeds memory limit)."},
        {"a header line Zope does not know", "/k/ps", "Script (Python)", "##owner=me\nreturn 1\n", nullptr,
         TRefusal::ServerError, "the server failed with an internal error (500 Internal Server Error)."},
        {"a folder takes no text", "/k/sub", "Folder", "x", nullptr, TRefusal::Other,
         "the server answered 405 (Method not supported for collections.)."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        // A row with nullptr holds an empty function, and calling that would throw, hence the
        // test. The snapshot is taken after this step, so that what Before sets up belongs to the
        // starting state and is not mistaken for a change by the store.
        if (c.Before)
            c.Before(Zope());
        const QJsonObject before = Zope().Tree();
        const TKindOutcome outcome = PutSource(Session, c.Path, c.Text, c.MetaType, "");
        EXPECT_FALSE(outcome.Stored());
        EXPECT_EQ(outcome.Refusal, c.Refusal);
        EXPECT_EQ(outcome.Why, c.Why);
        EXPECT_EQ(Zope().Tree(), before);
    }
}

// Covers what each creator does with its text and title, and ends with the list of ids, which
// shows that each call made one object and left nothing else behind.
TEST_F(KindsTest, newObjectsAreMadeThroughTheirDispatchers) {
    EXPECT_TRUE(CreatePageTemplate(Session, "/k", "page", "Page \xc3\xa9", "<p>a & b</p>\n").Stored());
    EXPECT_EQ(Zope().Source("/k/page"), "<p>a & b</p>");
    EXPECT_EQ(Zope().Field("/k/page", "title"), "Page \xc3\xa9");

    // The title comes as an argument and the parameters as a header line in the text. Only lines
    // with "##" belong to the header, so "##parameters=n" becomes the params field while the
    // comment "# n squared" stays in the body.
    const TKindOutcome script =
        CreateScript(Session, "/k", "calc", "Calc \xc3\xa9", "##parameters=n\n# n squared\nreturn n * n\n");
    EXPECT_TRUE(script.Stored()) << script.Why;
    EXPECT_TRUE(script.Created);
    EXPECT_EQ(Zope().Source("/k/calc"), "# n squared\nreturn n * n\n");
    EXPECT_EQ(Zope().Field("/k/calc", "title"), "Calc \xc3\xa9");
    EXPECT_EQ(Zope().Field("/k/calc", "params"), "n");

    // Without a body the script keeps Zope's example and takes the title.
    EXPECT_TRUE(CreateScript(Session, "/k", "example", "Example", "").Stored());
    EXPECT_EQ(Zope().Field("/k/example", "title"), "Example");
    EXPECT_NE(Zope().Source("/k/example")->find("return printed"), std::string::npos);

    // The id "theme" has no extension, so text/css can only come from the last argument, the local
    // file's name. The next call passes no name and checks just the bytes.
    const TKindOutcome file = CreateFile(Session, "/k", "theme", "Theme", "a { }\r\n", "/tmp/theme.css");
    EXPECT_TRUE(file.Stored()) << file.Why;
    EXPECT_EQ(Zope().Data("/k/theme"), "a { }\r\n");
    EXPECT_EQ(Zope().Field("/k/theme", "content_type"), "text/css");
    EXPECT_EQ(Zope().Field("/k/theme", "title"), "Theme");
    EXPECT_TRUE(CreateFile(Session, "/k", "bytes", "", Binary, "").Stored());
    EXPECT_TRUE(Zope().Data("/k/bytes") == Binary);

    // The nine ids of KindsTree in their order, then the five made here in the order of their
    // creation, 14 in all.
    const std::vector<std::string> added = {"pt",  "ps",   "style", "logo",    "empty", "css64k", "css100k",
                                            "css1m", "sub", "page", "calc", "example", "theme", "bytes"};
    EXPECT_EQ(Zope().ChildIds("/k"), added);
}

// A Script is made first and gets its text in a second step, so the outcome has two parts. Created
// says that the object exists and Refusal that its text was turned down; a caller that looked at
// the refusal alone would try the id again and find it taken. With an id already in use, nothing
// is made and Created is false.
TEST_F(KindsTest, aScriptWhoseTextIsRefusedIsStillCreated) {
    const TKindOutcome outcome = CreateScript(Session, "/k", "half", "Half", "##owner=me\nreturn 1\n");
    EXPECT_TRUE(outcome.Created);
    EXPECT_EQ(outcome.Refusal, TRefusal::ServerError);
    EXPECT_TRUE(Zope().Object("/k/half"));

    const TKindOutcome taken = CreatePageTemplate(Session, "/k", "pt", "", "");
    EXPECT_FALSE(taken.Created);
    EXPECT_EQ(taken.Refusal, TRefusal::Other);
    EXPECT_EQ(taken.Why, "the server answered 400 (The id \"pt\" is invalid - it is already in use.).");
}

TEST_F(KindsTest, zopesDiagnosticsAreFoundInTheTextItSendsBack) {
    struct Case {
        std::string Path, MetaType, Text, Diagnostic;
        std::string Line;   // the line of the text read back that the diagnostic names
    };
    const std::vector<Case> cases = {
        {"/k/ps", "Script (Python)", "return (a\nif x\n", "Line 1: SyntaxError: '(' was never closed",
         "return (a"},
        {"/k/ps", "Script (Python)", "x = 1\n  y = 2\n", "Line 2: IndentationError: unexpected indent", "  y = 2"},
        {"/k/ps", "Script (Python)", "##parameters=a, b\n\nx = a\ny = b\nreturn (x\n",
         "Line 3: SyntaxError: '(' was never closed", "return (x"},
        {"/k/ps", "Script (Python)", "## Errors: only a comment\nreturn 1\n", "", ""},
        {"/k/pt", "Page Template", "<p tal:bogus=\"x\">bad</p>",
         "CompilationError: Bad attribute for namespace 'http://xml.zope.org/namespaces/tal' (line 1: col 7)",
         "<p tal:bogus=\"x\">bad</p>"},
        {"/k/pt", "Page Template", "<div>\n<b><i>x</b></i>\n</div>", "ParseError: Unexpected end tag. (line 2: col 11)",
         "<b><i>x</b></i>"},
        {"/k/pt", "Page Template", "<p>fine</p>", "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Text);
        // A text with a syntax error still counts as stored. The error shows only in the text read
        // back, so a store without a refusal does not mean that the object works.
        ASSERT_TRUE(PutSource(Session, c.Path, c.Text, c.MetaType, "").Stored());
        const TTextRead read = ReadText(Session, c.Path);
        ASSERT_TRUE(read.Read);
        const std::string diagnostic = FindDiagnostic(c.MetaType, read.Text);
        EXPECT_EQ(diagnostic, c.Diagnostic);
        // Zope counts the lines its own way; the line it means is found in
        // the text as an editor shows it.
        const int zopeLine = DiagnosticLine(c.MetaType, diagnostic);
        const std::vector<std::string> lines = SplitAt(read.Text, '\n');
        const int line = zopeLine ? TextLineOfZopeLine(c.MetaType, read.Text, zopeLine) : 0;
        // Lines count from 1 and the vector from 0, so the last valid line equals the vector's
        // size. The ASSERT stops the test before the next line could read past the end.
        ASSERT_LE(line, int(lines.size()));
        EXPECT_EQ(line ? lines[size_t(line - 1)] : std::string(), c.Line);
    }
}

TEST(Kinds, zopesLineNumbersAreFoundInTheTextAsTheEditorCountsIt) {
    struct Case {
        const char *Name, *MetaType;
        std::string Text;
        int ZopeLine, TextLine;
    };
    const std::string header = "## Script (Python) \"ps\"\n##bind container=container\n##bind context=context\n"
                               "##bind namespace=\n##bind script=script\n##bind subpath=traverse_subpath\n"
                               "##parameters=a\n##title=T\n";
    const std::vector<Case> cases = {
        {"a Script as Zope sends it", "Script (Python)", header + "##\nreturn 1\n", 7, 16},
        {"with its errors", "Script (Python)",
         header + "##\n## Errors:\n##  Line 1: SyntaxError: x\n##\nreturn (a\n", 1, 13},
        {"indented with its body", "Script (Python)", "  ##title=T\n  ##\n  return 1\n", 1, 3},
        {"blank lines among the header lines", "Script (Python)", "##title=T\n\n   \n##\nreturn 1\n", 2, 6},
        {"a \"##\" line at the top of the body is a header line", "Script (Python)",
         "##title=T\n## a comment\nreturn 1\n", 1, 3},
        {"no header lines", "Script (Python)", "return (a\n", 1, 1},
        {"CR LF line ends", "Script (Python)", "##title=T\r\n##\r\nreturn (a\r\n", 1, 3},
        {"a Page Template's diagnostics comment", "Page Template",
         "<!-- Page Template Diagnostics\n Compilation failed\n x\n - Location:   (line 1: col 7)\n-->\n<p>\n", 1, 6},
        {"text straight after the comment", "Page Template", "<!-- Page Template Diagnostics\n x\n--><p>", 1, 3},
        {"a Page Template without diagnostics", "Page Template", "<!-- a comment -->\n<p>\n", 2, 2},
        {"DTML keeps its lines", "DTML Method", "##title=T\n<p>\n", 2, 2},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TextLineOfZopeLine(c.MetaType, c.Text, c.ZopeLine), c.TextLine) << c.Name;

    // A Page Template's message can quote a place of its own, so the last "(line ...)" is the one
    // that counts: 14 and not 2. A message without a line gives 0, and so does the DTML one
    // although it looks like a Script's.
    const std::vector<std::tuple<const char *, std::string, int>> diagnostics = {
        {"Script (Python)", "Line 12: SyntaxError: invalid syntax", 12},
        {"Script (Python)", "SyntaxError: Unrecognized header line", 0},
        {"Page Template", "CompilationError: Bad attribute for namespace 'x' (line 3: col 7)", 3},
        {"Page Template", "ParseError: (line 2: col 1) in a message (line 14: col 11)", 14},
        {"Page Template", "ExpressionError: no place", 0},
        {"DTML Method", "Line 3: something", 0},
    };
    for (const auto &[metaType, diagnostic, line] : diagnostics)
        EXPECT_EQ(DiagnosticLine(metaType, diagnostic), line) << diagnostic;
}

TEST(Kinds, theTitleGoesIntoTheScriptsHeader) {
    // A title line in the header is replaced where it stands, with its indentation and line end
    // kept. Without one, a new line goes to the top. "## title=" with a blank is a comment, and
    // "##title=" after the first line of code is body text, so both are left alone. A line break
    // in the title becomes a blank, as it would otherwise end the header line early.
    const std::vector<std::vector<std::string>> cases = {
        // body, title, result
        {"return 1\n", "T", "##title=T\nreturn 1\n"},
        {"##parameters=a\n##title=old\nreturn a\n", "new", "##parameters=a\n##title=new\nreturn a\n"},
        {"  ##title=old\r\n  return 1\r\n", "new", "  ##title=new\r\n  return 1\r\n"},
        {"## title=a comment\nreturn 1\n", "T", "##title=T\n## title=a comment\nreturn 1\n"},
        {"return 1\n##title=in the body\n", "T", "##title=T\nreturn 1\n##title=in the body\n"},
        {"return 1\n", "two\nlines", "##title=two lines\nreturn 1\n"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(WithTitleLine(c[0], c[1]), c[2]) << c[0];
}

// What Zope makes of a stored text, per kind, measured on real Zope 5.13
// and 6.2: a Page Template loses its trailing line breaks and a Script's
// header lines are written anew, so both are read back; a File keeps its
// bytes (CR LF, a form feed, no UTF-8), so what was sent is what it holds.
TEST_F(KindsTest, aStoreReadsBackOnlyTheKindsZopeRewrites) {
    struct Case {
        std::string Name, Path, MetaType, ContentType, Text;
        bool ReadBack;
    };
    const std::vector<Case> cases = {
        {"a template", "/k/pt", "Page Template", "", "<p>\xc3\xa9</p>\r\n\r\n", true},
        {"a script", "/k/ps", "Script (Python)", "", "##parameters=x\nreturn x\n", true},
        {"a text file", "/k/style", "File", "text/css", "p {}\r\n\x0c\xe9 no UTF-8", false},
        {"a binary file", "/k/logo", "File", "image/gif", std::string("GIF89a\x01\xff\r\n\x1a\n"), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        const TStoreOutcome stored = Session.StoreText(c.Path, c.Text, "", c.MetaType, c.ContentType);
        ASSERT_TRUE(stored.Stored()) << stored.Why;
        // ReadBack tells where StoredText came from: the server's answer to a new read, or the
        // bytes that were sent. The comparisons below hold for both, so a caller may use
        // StoredText without asking which it was.
        EXPECT_EQ(stored.ReadBack, c.ReadBack);
        // Either way the text after the store is the server's.
        TZopeSession fresh;
        // A new session has no memory of the store, so what it fetches is what the server holds
        // and not something Session has kept.
        fresh.Begin(ServerFor(Zope()));
        const TSource now = fresh.FetchSource(c.Path, c.MetaType);
        ASSERT_EQ(now.Result, xrOk) << now.Why;
        EXPECT_EQ(stored.StoredText, now.Text);
        if (!c.ReadBack)
            EXPECT_EQ(now.Text, c.Text);
    }
}

// The history as GET gives manage_change_history: the list's repr (seen on
// real Zope 5.13 and 6.2), read entry by entry.
TEST(ChangeHistory, readsEachEntrysTimeUserNoteAndKeyAndRefusesWhatIsNoSuchList) {
    // Two entries chosen to be hard to read. The user name has the path of its user folder in
    // front, or just a blank, and only the part after the blank is wanted. The second note
    // contains an apostrophe and is therefore in double quotes; the quoted 'key' and the brace
    // inside it must not be taken for the end of the entry.
    const std::string real =
        "[{'time': DateTime('2026/12/25 14:30:47.153466 UTC'), 'user_name': ' admin', 'description': "
        "'/pt1/manage_historyCopy', 'tid': b'\\x04\\r\\xef\\x86\\xc90(\\xcc', 'size': 498, 'key': "
        "'1037.61318.51504.10444'}, {'time': DateTime('2026/12/25 14:30:12.379783 UTC'), 'user_name': "
        "'/f/acl_users bob', 'description': \"it's 'key': '1.2.3.4'}\", 'tid': b'x', 'size': 498, 'key': "
        "'1037.61318.13522.1587'}]";
    struct Case {
        const char *name;
        std::string answer;
        bool read;
        std::vector<std::string> entries;   // "time|user|note|key"
    };
    // A list is read whole or not at all. The one cut off loses its last 20 characters and ends
    // inside the second key, after "1037"; its first entry is complete, but still no entry may
    // come out. An empty list is a valid answer, which differs from text that is no list.
    const std::vector<Case> cases = {
        {"two entries, a note that quotes a key", real, true,
         {"2026/12/25 14:30:47.153466 UTC|admin|/pt1/manage_historyCopy|1037.61318.51504.10444",
          "2026/12/25 14:30:12.379783 UTC|bob|it's 'key': '1.2.3.4'}|1037.61318.13522.1587"}},
        {"a storage without history", "()", true, {}},
        {"an empty list", "[]", true, {}},
        {"an error page", "<html>Site Error</html>", false, {}},
        {"a list cut off", real.substr(0, real.size() - 20), false, {}},
        {"an entry without a key", "[{'time': DateTime('2026/12/25 14:30:47 UTC'), 'size': 1}]", false, {}},
        {"a key that is no key", "[{'time': DateTime('2026/12/25 14:30:47 UTC'), 'key': '../x'}]", false, {}},
        {"a time that is no DateTime", "[{'time': '2026/12/25', 'key': '1.2.3.4'}]", false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<THistoryEntry> entries;
        EXPECT_EQ(ParseChangeHistory(c.answer, entries), c.read);
        std::vector<std::string> shown;
        for (const THistoryEntry &e : entries)
            shown.push_back(e.Time + "|" + e.User + "|" + e.Description + "|" + e.Key);
        EXPECT_EQ(shown, c.entries);
        // The keys alone, for the check before a store: only a history
        // with entries tells.
        std::vector<std::string> keys;
        // The type of the second argument picks the other form of ParseChangeHistory, which is
        // stricter: "()" and "[]" are read above with true, but give false here, because a history
        // without entries cannot show whether the object has changed.
        EXPECT_EQ(ParseChangeHistory(c.answer, keys), !c.entries.empty());
        EXPECT_EQ(keys.size(), c.entries.size());
    }
}
