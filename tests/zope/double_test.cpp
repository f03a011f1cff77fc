// The Zope test double against the answers recorded from a real Zope 5.13:
// the probe, authentication, error pages, the clipboard cookie and the
// crafted answers.  Requests go out through plain libcurl as HTTP/1.0.

#include "support/TestCertificates.h"
#include "DoubleClient.h"
#include "support/ZopeDouble.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using namespace doubleclient;

// b (a folder holding a script and an empty folder), A and c, in that order.
const char *SmallTree = R"json({"children": [
  {"id": "b", "meta_type": "Folder", "title": "Sub <folder>", "children": [
    {"id": "e", "meta_type": "Script (Python)", "title": "x</y>", "size": 5},
    {"id": "f", "meta_type": "Folder", "title": "", "children": []}]},
  {"id": "A", "meta_type": "DTML Method", "title": "a=\"b\" & <c> 'q'", "source": "xyz"},
  {"id": "c", "meta_type": "File", "title": "", "size": 12}]})json";

// Gives each test its own server with SmallTree loaded, so no test sees another's changes. The
// probe isn't in the tree; a test that needs it calls InstallProbe.
class DoubleTest : public ::testing::Test {
protected:
    void SetUp() override { Zope.Load(Json(SmallTree)); }

    // Creates the document with an id and a title, then fills it in a second call. A failed ASSERT
    // leaves this function but not the test that called it.
    void InstallProbe() {
        const TAnswer add = Send(Zope.Port(), Rpc("/", "manage_addDTMLDocument", {"QuilletProbe", ""}));
        ASSERT_EQ(add.Status, 302);
        EXPECT_EQ(add.Header("location"), "http://127.0.0.1:" + std::to_string(Zope.Port()) + "/manage_main");
        EXPECT_EQ(add.Body, StringAnswer(""));
        // Escape is needed because Rpc puts the text into the XML as it is; a raw & gets a 500, as
        // the refused requests below show.
        const TAnswer edit = Send(Zope.Port(), Rpc("/QuilletProbe", "manage_edit", {Escape(ProbeText()), ""}));
        ASSERT_EQ(edit.Status, 200);
    }

    ZopeDouble Zope;
};

TEST_F(DoubleTest, ProbeStoresByteForByteAndListsEachFolderInServerOrder) {
    InstallProbe();
    EXPECT_EQ(Zope.Source("/QuilletProbe"), ProbeText());
    // The listings below rely on this number. They show it as the size of the folders b and f as
    // well as of the probe itself.
    EXPECT_EQ(ProbeText().size(), 275u);

    struct TCase {
        std::string Path;
        bool Anonymous;
        long Status;
        std::string Body;
        std::string ContentType;
    };
    // The tree's order, with the probe last because it was added last. A's size 3 is the length of
    // its source xyz, c's 12 the size given in SmallTree.
    const std::string root = Lines("b", "Sub <folder>", "275", "Folder") +
                             Lines("A", "a=\"b\" & <c> 'q'", "3", "DTML Method") +
                             Lines("c", "", "12", "File") +
                             Lines("QuilletProbe", "", "275", "DTML Document");
    // No row for the probe: /b doesn't contain it but finds it in the folder above.
    const std::string sub = Lines("e", "x</y>", "5", "Script (Python)") + Lines("f", "", "275", "Folder");
    // /b/f holds no objects and /A isn't a folder, so both listings are empty and come with this
    // type.
    const std::string empty = "text/x-unknown-content-type; charset=utf-8";
    // One document is called through different paths, and what it lists depends on the object
    // before it in the URL. Anonymous is refused at the root yet may list /b. With version=1 the
    // answer is a version instead of a list.
    const std::vector<TCase> cases = {
        {"//QuilletProbe", false, 200, root, "text/plain; charset=utf-8"},
        {"//QuilletProbe", true, 401, "", "<none>"},
        {"/b/QuilletProbe", true, 200, sub, "text/html; charset=utf-8"},
        {"/b/f/QuilletProbe", true, 200, "", empty},
        {"/A/QuilletProbe", false, 200, "", empty},
        {"/QuilletProbe?version=1", false, 200, "0.5B\n", "text/plain; charset=utf-8"},
        {"/b/nothing/QuilletProbe", false, 404, "", "text/html;charset=utf-8"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Path + (c.Anonymous ? " anonymous" : ""));
        TSend s = Get(c.Path);
        if (c.Anonymous)
            s.User.clear();
        const TAnswer a = Send(Zope.Port(), s);
        EXPECT_EQ(a.Status, c.Status);
        EXPECT_EQ(a.Header("content-type"), c.ContentType);
        // Holds for empty answers too: the 401 has to say 0.
        EXPECT_EQ(a.Header("content-length"), std::to_string(a.Body.size()));
        EXPECT_EQ(a.Header("connection"), "close");
        // For a 404 just the start of the error page is compared, and c.Body isn't looked at.
        if (c.Status == 404)
            EXPECT_EQ(a.Body.rfind(SiteErrorStart, 0), 0u);
        else
            EXPECT_EQ(a.Body, c.Body);
    }
}

TEST_F(DoubleTest, RefusedAndMalformedRequestsChangeNothing) {
    // What the last member means depends on the status: unused for 401, the whole body for 500, a
    // part of the error page otherwise.
    struct TCase {
        std::string Name;
        TSend Request;
        long Status;
        std::string BodyStartsOrContains;
    };
    TSend anonymous = Rpc("/", "manage_addFolder", {"x", ""});
    anonymous.User.clear();
    TSend wrongPassword = Rpc("/", "manage_addFolder", {"x", ""});
    wrongPassword.Password = "wrong";
    // Not passed through Escape, so the request isn't well-formed XML.
    TSend rawAmpersand = Rpc("/A", "manage_edit", {"a & b", ""});
    // 1048576 letters alone would just fit the 1 MiB limit; the XML around them takes the body
    // over it.
    const TSend tooLarge = Rpc("/A", "manage_edit", {std::string(1048576, 'x'), ""});
    // Basic credentials that do not decode are refused before anything is
    // looked at, on public objects too; a missing object is still 404.
    auto withToken = [](TSend s, const std::string &token) {
        // Clearing the user keeps the client from sending its own credentials next to the header
        // added here.
        s.User.clear();
        s.Headers.push_back("Authorization: Basic " + token);
        return s;
    };
    TSend wrongRoot = Rpc("/A", "manage_DAVget");
    // Well-formed XML, but the root isn't methodCall. That gets a 400 with an error page, where
    // the raw ampersand gets the plain 500.
    wrongRoot.Body = "<?xml version=\"1.0\"?><foo/>";
    const std::vector<TCase> cases = {
        {"no credentials", anonymous, 401, ""},
        {"wrong password", wrongPassword, 401, ""},
        {"raw ampersand", rawAmpersand, 500, WaitressText},
        {"objectIds is not published", Rpc("/", "objectIds"), 404, "Resource not found"},
        {"document_src is not published", Rpc("/A", "document_src"), 404, "Resource not found"},
        {"id in use", Rpc("/", "manage_addFolder", {"b", ""}), 400,
         "The id \"b\" is invalid - it is already in use."},
        {"id with an underscore", Rpc("/", "manage_addDTMLMethod", {"_x", ""}), 400,
         "The id \"_x\" is invalid because it begins with an underscore."},
        {"delete a missing id", Rpc("/", "manage_delObjects", {"nothing"}), 400, "nothing does not exist"},
        {"body over the memory limit", tooLarge, 400, "data exceeds memory limit"},
        {"title left out", Rpc("/A", "manage_edit", {"new"}), 400, "<em>title</em>, was omitted"},
        {"a token that is no base64", withToken(Get("/A"), "!!!notbase64"), 400,
         "\n\nInvalid authentication token\n<hr"},
        {"a token without a colon", withToken(Rpc("/A", "title_or_id"), "YWRtaW4="), 400,
         "Invalid authentication token"},
        {"a bad token for a missing object", withToken(Get("/nothing"), "!!!notbase64"), 404, "Resource not found"},
        {"an XML-RPC body of another root element", wrongRoot, 400, "\n\nResponseError()\n<hr"},
        {"objectValues is not published", Rpc("/b", "objectValues"), 404, "<b>Resource:</b> objectValues</p>"},
    };
    // Taken once, before the loop. As no row may change anything, the rows don't depend on their
    // order.
    const QJsonObject before = Zope.Tree();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        const TAnswer a = Send(Zope.Port(), c.Request);
        EXPECT_EQ(a.Status, c.Status);
        EXPECT_EQ(a.Header("content-length"), std::to_string(a.Body.size()));
        if (c.Status == 401) {
            EXPECT_EQ(a.Body, "");
            EXPECT_EQ(a.Header("www-authenticate"), "basic realm=\"Zope\", charset=\"UTF-8\"");
        } else if (c.Status == 500) {
            EXPECT_EQ(a.Body, c.BodyStartsOrContains);
            EXPECT_EQ(a.Header("content-type"), "text/plain; charset=utf-8");
        } else {
            EXPECT_EQ(a.Body.rfind(SiteErrorStart, 0), 0u);
            EXPECT_EQ(a.Header("content-type"), "text/html;charset=utf-8");
            EXPECT_NE(a.Body.find(c.BodyStartsOrContains), std::string::npos) << a.Body;
        }
        // Checked inside the loop, so a change is reported under the row that made it.
        EXPECT_EQ(Zope.Tree(), before);
    }
}

// The default server answers objectIds and document_src with 404 in the test above; with OldZope
// they return data. Without XML-RPC the POST is refused while GET goes on working.
TEST(DoubleVersions, OldZopePublishesWhatZope4HidesAndXmlRpcCanBeOff) {
    struct TCase {
        std::string Name;
        ZopeDouble::Options Options;
        TSend Request;
        long Status;
        std::string Body;   // exact, or a part of an error page
    };
    ZopeDouble::Options old;
    old.OldZope = true;
    ZopeDouble::Options noRpc;
    noRpc.XmlRpc = false;
    // The ids come in the tree's order, b before A, so a sorted answer would fail.
    const std::string ids = "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<methodResponse>\n<params>\n<param>\n"
                            "<value><array><data>\n<value><string>b</string></value>\n"
                            "<value><string>A</string></value>\n<value><string>c</string></value>\n"
                            "</data></array></value>\n</param>\n</params>\n</methodResponse>\n";
    const std::vector<TCase> cases = {
        {"objectIds on Zope 2", old, Rpc("/", "objectIds"), 200, ids},
        {"document_src on Zope 2", old, Rpc("/A", "document_src"), 200, StringAnswer("xyz")},
        {"XML-RPC switched off", noRpc, Rpc("/", "manage_addFolder", {"x", ""}), 400,
         "Unsupported request type"},
        {"GET still works without XML-RPC", noRpc, Get("/A/manage_DAVget"), 200, "xyz"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        // Options are given to the constructor, so each row needs a server of its own.
        ZopeDouble zope(c.Options);
        zope.Load(Json(SmallTree));
        const TAnswer a = Send(zope.Port(), c.Request);
        EXPECT_EQ(a.Status, c.Status);
        if (c.Status == 200)
            EXPECT_EQ(a.Body, c.Body);
        else
            EXPECT_NE(a.Body.find(c.Body), std::string::npos) << a.Body;
        EXPECT_EQ(zope.ChildIds("/"), (std::vector<std::string>{"b", "A", "c"}));
    }
}

TEST(DoubleTls, ServesHttpsWithItsCertificate_andNamesItselfWithHttps) {
    // Declared before the server and so destroyed after it; the certificates last as long as the
    // server runs.
    TTestCertificates certs;
    ZopeDouble zope(ServingHttps(certs.Signed));
    zope.Load(Json(SmallTree));
    const std::string origin = "https://127.0.0.1:" + std::to_string(zope.Port());

    TSend workspace = Get("/b/manage_workspace");
    workspace.CaFile = certs.CaCert;
    const TAnswer redirect = Send(zope.Port(), workspace);
    // After a failed handshake there would be no status or header to compare, so the test stops
    // here.
    ASSERT_EQ(redirect.Code, CURLE_OK);
    EXPECT_EQ(redirect.Status, 302);
    EXPECT_EQ(redirect.Header("location"), origin + "/b/manage_main");

    // Sent both before and after the certificate is replaced, so the differing results come from
    // the certificate alone.
    TSend source = Get("/A/manage_DAVget");
    source.CaFile = certs.CaCert;
    EXPECT_EQ(Send(zope.Port(), source).Body, "xyz");
    // Plain http gets no answer from it.
    EXPECT_NE(Send(zope.Port(), Get("/A/manage_DAVget")).Code, CURLE_OK);

    // A replaced certificate is the one the next connection meets.
    zope.ReplaceCertificate(certs.SelfSigned.Cert, certs.SelfSigned.Key);
    // certs.CaCert doesn't vouch for the self-signed certificate, so libcurl gives up while
    // verifying it.
    EXPECT_EQ(Send(zope.Port(), source).Code, CURLE_PEER_FAILED_VERIFICATION);
}

// The value of the __cp cookie as OFS/CopySupport.py makes it: URL-quoted
// base64 of zlib-compressed JSON.
std::string DecodeClipboard(const std::string &setCookie) {
    // The prefix is skipped by its length and not compared, so the caller has to know that it is
    // there; substr throws on a shorter string.
    const std::string prefix = "__cp=";
    // In "__cp=abc; Path=/" the semicolon is at 8, so 8 - 5 = 3 characters are taken.
    const std::string value = setCookie.substr(prefix.size(), setCookie.find(';') - prefix.size());
    // Undone from the outside in: percent-quoting, then base64. The line break quoted as %0A is
    // skipped by fromBase64.
    const QByteArray compressed = QByteArray::fromBase64(QByteArray::fromPercentEncoding(QByteArray::fromStdString(value)));
    // The four bytes are 4096 in big-endian order, the expected size of the output and ample for
    // the short JSON here. The explicit 4 keeps the zero bytes, at which a plain literal would
    // end.
    QByteArray sized("\x00\x00\x10\x00", 4);   // qUncompress wants a length prefix
    return qUncompress(sized + compressed).toStdString();
}

// The clipboard lives in the cookie that the client sends back, so a paste depends on the cookie
// given and on what earlier pastes left in the tree.
TEST_F(DoubleTest, ClipboardCookieCopiesAndMovesLikeCopySupport) {
    const TAnswer copy = Send(Zope.Port(), Rpc("/", "manage_copyObjects", {"A"}));
    ASSERT_EQ(copy.Status, 200);
    const std::string setCookie = copy.Header("set-cookie");
    ASSERT_EQ(setCookie.rfind("__cp=", 0), 0u);
    EXPECT_NE(setCookie.find("%0A; Path=/"), std::string::npos) << setCookie;
    // The leading 0 marks a copy, as 1 marks a cut below; the inner list is the object's path,
    // with an empty string for the root.
    EXPECT_EQ(DecodeClipboard(setCookie), "[0, [[\"\", \"A\"]]]");
    // A client returns name and value only, so the attributes from the semicolon on are cut off.
    const std::string copyCookie = setCookie.substr(0, setCookie.find(';'));

    struct TStep {
        std::string Name;
        TSend Request;
        long Status;
        std::string Folder;
        std::vector<std::string> Children;
    };
    auto withCookie = [](TSend s, const std::string &cookie) {
        s.Cookie = cookie;
        return s;
    };
    // The first paste keeps the id A because b has none. At the root A is taken, so copy_of_A
    // appears, and once that is there as well the next paste makes copy2_of_A.
    const std::vector<TStep> copySteps = {
        {"paste the copy into b", withCookie(Rpc("/b", "manage_pasteObjects"), copyCookie), 200, "/b",
         {"e", "f", "A"}},
        {"paste it where the id exists", withCookie(Rpc("/", "manage_pasteObjects"), copyCookie), 200, "/",
         {"b", "A", "c", "copy_of_A"}},
        {"paste to a DTML Method: acquired from its folder",
         withCookie(Rpc("/A", "manage_pasteObjects"), copyCookie), 200, "/",
         {"b", "A", "c", "copy_of_A", "copy2_of_A"}},
        {"paste without a cookie", Rpc("/b/f", "manage_pasteObjects"), 500, "/b/f", {}},
    };
    for (const auto &step : copySteps) {
        SCOPED_TRACE(step.Name);
        const TAnswer a = Send(Zope.Port(), step.Request);
        EXPECT_EQ(a.Status, step.Status);
        if (step.Status == 500)
            EXPECT_EQ(a.Body, WaitressText);
        else
            EXPECT_FALSE(a.HasHeader("set-cookie"));   // a copy stays on the clipboard
        EXPECT_EQ(Zope.ChildIds(step.Folder), step.Children);
    }

    const TAnswer cut = Send(Zope.Port(), Rpc("/", "manage_cutObjects", {"c"}));
    ASSERT_EQ(cut.Status, 200);
    const std::string cutCookie = cut.Header("set-cookie");
    EXPECT_EQ(DecodeClipboard(cutCookie), "[1, [[\"\", \"c\"]]]");
    // The cookie value, unquoted, may come as the first parameter instead.
    const std::string quoted = cutCookie.substr(5, cutCookie.find(';') - 5);
    const std::string raw = QByteArray::fromPercentEncoding(QByteArray::fromStdString(quoted)).toStdString();
    // No cookie goes with this request, so the parameter alone has to name what is moved.
    const TAnswer moved = Send(Zope.Port(), Rpc("/b/f", "manage_pasteObjects", {raw}));
    EXPECT_EQ(moved.Status, 200);
    // Pasting a cut clears the clipboard with a cookie that has already expired, while pasting a
    // copy sets none.
    EXPECT_EQ(moved.Header("set-cookie"), "__cp=deleted; Path=/; Expires=Wed, 31-Dec-97 23:59:59 GMT");
    EXPECT_EQ(Zope.ChildIds("/b/f"), (std::vector<std::string>{"c"}));
    EXPECT_EQ(Zope.ChildIds("/"), (std::vector<std::string>{"b", "A", "copy_of_A", "copy2_of_A"}));

    // The cookie still names c at the root, but c now lives in /b/f.
    const TAnswer stale = Send(Zope.Port(), withCookie(Rpc("/", "manage_pasteObjects"),
                                                       cutCookie.substr(0, cutCookie.find(';'))));
    EXPECT_EQ(stale.Status, 500);
    EXPECT_EQ(stale.Body, WaitressText);
}

TEST_F(DoubleTest, RefusedEditKeepsTheSourceAndIsLoggedOnce) {
    struct TCase {
        std::string Mode;
        long Status;
        std::string Part;
    };
    // The fault comes with status 200, so a client that looks at the status alone would take the
    // edit as stored.
    const std::vector<TCase> cases = {
        {"401", 401, ""},
        {"400", 400, "data exceeds memory limit"},
        {"fault", 200, "<name>faultCode</name>\n<value><int>-1</int></value>"},
        {"500", 500, WaitressText},
    };
    // Makes the accepted text differ in each round; otherwise the source check couldn't tell a new
    // edit from the last one.
    int round = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Mode);
        // Read anew each round: xyz at first, later the text accepted in the round before.
        const std::string before = *Zope.Source("/A");
        QJsonObject config;
        config.insert(QStringLiteral("refuse_next_edit"), QString::fromStdString(c.Mode));
        Zope.Configure(config);
        // Empties the log, so that it holds just this round's two requests when it is compared.
        Zope.ResetLog();
        const TAnswer refused = Send(Zope.Port(), Rpc("/A", "manage_edit", {"changed", ""}));
        EXPECT_EQ(refused.Status, c.Status);
        EXPECT_NE(refused.Body.find(c.Part), std::string::npos) << refused.Body;
        EXPECT_EQ(Zope.Source("/A"), before);

        const std::string next = "round " + std::to_string(++round);
        // Sent without configuring again: the refusal applied to one edit and is used up.
        const TAnswer accepted = Send(Zope.Port(), Rpc("/A", "manage_edit", {next, ""}));
        EXPECT_EQ(accepted.Status, 200);
        EXPECT_EQ(Zope.Source("/A"), next);
        EXPECT_EQ(Zope.RequestLines(), (std::vector<std::string>{"POST /A manage_edit", "POST /A manage_edit"}));
        // The refused edit is logged with the status it got and the text it tried to store, though
        // nothing was stored.
        const QJsonObject first = Zope.Requests().at(0).toObject();
        EXPECT_EQ(first.value(QStringLiteral("status")).toInt(), int(c.Status));
        EXPECT_EQ(first.value(QStringLiteral("params")).toArray().at(0).toString(), QStringLiteral("changed"));
    }
}

TEST_F(DoubleTest, CraftedAnswersGoOutOnceAndAsGiven) {
    // There is no Content-Length, so the body ends where the server closes the connection.
    const std::string raw = "HTTP/1.0 299 Odd\r\nX-Crafted: yes\r\n\r\nno length";
    Zope.Craft("/A", raw);
    const TAnswer crafted = Send(Zope.Port(), Get("/A"));
    EXPECT_EQ(crafted.Status, 299);
    EXPECT_EQ(crafted.Header("x-crafted"), "yes");
    EXPECT_FALSE(crafted.HasHeader("content-length"));
    EXPECT_EQ(crafted.Body, "no length");

    // The same request again: the crafted answer is used up, so the object itself answers.
    const TAnswer normal = Send(Zope.Port(), Get("/A"));
    EXPECT_EQ(normal.Status, 200);
    EXPECT_EQ(normal.Body, "xyz");

    // A hanging request holds its own connection only.
    Zope.Craft("/c", "", true);
    TSend hanging = Get("/c");
    // The hanging request ends by this timeout, so the test spends half a second here.
    hanging.TimeoutMs = 500;
    EXPECT_EQ(Send(Zope.Port(), hanging).Code, CURLE_OPERATION_TIMEDOUT);
    EXPECT_EQ(Send(Zope.Port(), Get("/A")).Body, "xyz");
}

}  // namespace
