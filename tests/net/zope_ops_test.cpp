// Every server operation Quillet uses, sent through the real clients to the
// Zope test double and checked on the server's side.

#include "support/ZopeDouble.h"

#include "lib/StringLib.h"
#include "net/httplib.h"
#include "net/xmlrpclib.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Drives XML-RPC calls and a plain GET through the clients against a local server double, then
// looks into the double to see what they did. A call runs from Call through BuildMethodCall and
// Post, and its answer comes back through Read and, for sources, UnescapeMarkup. For changes the
// proof is the double's object tree, for headers and status its request log. Cookies live in a
// store outside the client objects, so the fixture empties it before each test.
std::string Str(const QJsonValue &v) { return v.toString().toStdString(); }

// Without a source the key is left out altogether, as for folders. An empty string would still
// write it.
QJsonObject Node(const char *id, const char *metaType, const char *title, const char *source = nullptr) {
    QJsonObject o{{QStringLiteral("id"), QString::fromUtf8(id)},
                  {QStringLiteral("meta_type"), QString::fromUtf8(metaType)},
                  {QStringLiteral("title"), QString::fromUtf8(title)}};
    if (source)
        o.insert(QStringLiteral("source"), QString::fromUtf8(source));
    return o;
}

QJsonObject Folder(const char *id, const QJsonArray &children) {
    QJsonObject o = Node(id, "Folder", "");
    o.insert(QStringLiteral("children"), children);
    return o;
}

// a/ (m: DTML Method, d: DTML Document), b/ (empty)
QJsonObject StartTree() {
    // The order of m and d is part of the data, since the listing test expects the ids in just
    // this order. The empty folder b is the target for adds and pastes.
    return QJsonObject{{QStringLiteral("children"),
                        QJsonArray{Folder("a", QJsonArray{Node("m", "DTML Method", "Method", "<dtml-var title>"),
                                                          Node("d", "DTML Document", "Doc", "doc text")}),
                                   Folder("b", QJsonArray{})}}};
}

// Each test gets a new fixture and with it a new server and tree, so a test may move or delete
// objects without affecting the next.
class ZopeOps : public ::testing::Test {
protected:
    void SetUp() override {
        ZopeDouble::Options options;
        // The tests below call objectIds and document_src, which a double with default options
        // answers with an error page, as the last test shows.
        options.OldZope = true;
        Zope = std::make_unique<ZopeDouble>(options);
        Zope->Load(StartTree());
        // One test expects exactly two log entries, so the log has to start with the test's own
        // requests.
        Zope->ResetLog();
        // A cookie left by a cut or copy in an earlier test could otherwise give a later paste
        // something to act on.
        HttpClearCookies();
        // The list holds pointers because a braced list of the strings themselves would hold
        // copies, and the loop would change only those.
        for (auto *c : {&Rpc.Server.Host, &Http.Server.Host})
            *c = "127.0.0.1";
        Rpc.Server.Port = Http.Server.Port = Zope->Port();
        Rpc.Agent = Http.Agent = "Quillet";
        Rpc.Server.UserName = Http.Server.UserName = Zope->Opts().User;
        Rpc.Server.Password = Http.Server.Password = Zope->Opts().Password;
    }

    // The first item is the method name, the others its arguments. They go out unescaped, so a
    // text with markup has to pass through EscapeMarkup first.
    std::string Call(const std::string &path, const std::vector<std::string> &call) {
        return Rpc.Post(path, BuildMethodCall(call));
    }

    // The values of an answer, or nothing unless it reads with code 0.
    int32_t Read(std::string answer, std::vector<std::string> &params) {
        // A message from the reader marks the test as failed, even where the caller expects a code
        // other than xrOk.
        return ParsRawToParams(answer, params, [](const std::string &m) { ADD_FAILURE() << m; });
    }

    bool Exists(const std::string &path) { return Zope->Object(path).has_value(); }

    std::unique_ptr<ZopeDouble> Zope;
    TXMLRPC Rpc;
    THTTP Http;
};

}  // namespace

TEST_F(ZopeOps, requestsCarryAgentAndAcceptType) {
    Call("/a/m", {"document_src"});
    Http.Get("/a/QuilletProbe");
    const QJsonArray log = Zope->Requests();
    // This has to be fatal because the entries are taken by index further down.
    ASSERT_EQ(log.size(), 2);
    for (const QJsonValue &entry : log) {
        const QJsonObject request = entry.toObject();
        const QJsonObject headers = request.value(QStringLiteral("headers")).toObject();
        SCOPED_TRACE(Str(request.value(QStringLiteral("method"))));
        EXPECT_EQ(Str(headers.value(QStringLiteral("User-Agent"))), "Quillet");
        EXPECT_EQ(Str(headers.value(QStringLiteral("Accept"))), "*/*");
        // With this header a client may hold back its body until the server sends an interim
        // reply.
        EXPECT_FALSE(headers.contains(QStringLiteral("Expect")));
    }
    const QJsonObject post = log[0].toObject();
    EXPECT_EQ(Str(post.value(QStringLiteral("method"))), "POST");
    EXPECT_EQ(Str(post.value(QStringLiteral("path"))), "/a/m");
    EXPECT_EQ(Str(post.value(QStringLiteral("headers")).toObject().value(QStringLiteral("Content-Type"))), "text/xml");
    EXPECT_EQ(Str(post.value(QStringLiteral("body"))), Rpc.Request);
    const QJsonObject get = log[1].toObject();
    EXPECT_EQ(Str(get.value(QStringLiteral("method"))), "GET");
    EXPECT_EQ(Str(get.value(QStringLiteral("path"))), "/a/QuilletProbe");
    // A GET carries no body here, so there is no type to declare.
    EXPECT_FALSE(get.value(QStringLiteral("headers")).toObject().contains(QStringLiteral("Content-Type")));
}

TEST_F(ZopeOps, objectIdsListsTheFolderInServerOrder) {
    std::vector<std::string> ids;
    ASSERT_EQ(Read(Call("/a", {"objectIds"}), ids), xrOk);
    EXPECT_EQ(ids, Zope->ChildIds("/a"));
    EXPECT_EQ(ids, (std::vector<std::string>{"m", "d"}));
}

TEST_F(ZopeOps, addOperationsCreateObjectsOfTheirKind) {
    struct Row {
        const char *Method;
        const char *Id;
        const char *MetaType;
    };
    const std::vector<Row> rows = {
        {"manage_addFolder", "sub folder", "Folder"},
        {"manage_addDTMLMethod", "index_html", "DTML Method"},
        {"manage_addDTMLDocument", "QuilletProbe", "DTML Document"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.Method);
        // The title has both kinds of quote but no ampersand or angle bracket, so it can go out
        // without escaping.
        Call("/b", {row.Method, row.Id, "Title \"quoted\" and 'single'"});
        const auto object = Zope->Object(std::string("/b/") + row.Id);
        ASSERT_TRUE(object.has_value());
        EXPECT_EQ(Str(object->value(QStringLiteral("meta_type"))), row.MetaType);
        EXPECT_EQ(Str(object->value(QStringLiteral("title"))), "Title \"quoted\" and 'single'");
    }
    EXPECT_EQ(Zope->ChildIds("/b"), (std::vector<std::string>{"sub folder", "index_html", "QuilletProbe"}));
}

TEST_F(ZopeOps, editReplacesSourceAndTitle) {
    // The source travels as &lt;dtml-var x&gt; &amp; y and must be decoded exactly once on the
    // server's side.
    Call("/a/d", {"manage_edit", EscapeMarkup("<dtml-var x> & y"), "New title"});
    // Comparing with an optional turns a missing object into a plain mismatch.
    EXPECT_EQ(Zope->Source("/a/d"), std::optional<std::string>("<dtml-var x> & y"));
    EXPECT_EQ(Str(Zope->Object("/a/d")->value(QStringLiteral("title"))), "New title");
}

TEST_F(ZopeOps, sourceComesBackThroughEitherReadingMethod) {
    for (const char *method : {"document_src", "manage_DAVget"}) {
        SCOPED_TRACE(method);
        std::vector<std::string> values;
        ASSERT_EQ(Read(Call("/a/m", {method}), values), xrOk);
        ASSERT_FALSE(values.empty());
        EXPECT_EQ(UnescapeMarkup(values[0]), "<dtml-var title>");
    }
}

TEST_F(ZopeOps, textsSurviveTheRoundTrip) {
    std::string big;
    // Each line holds an &amp; of its own, which travels as &amp;amp;, so the large text also
    // tests entities that must survive. The loop passes 204,800 bytes by less than one line.
    while (big.size() < 200 * 1024)
        big += "<p class=\"x\">caf\xc3\xa9 &amp; <dtml-var id></p>\n";
    struct Row {
        const char *Name;
        std::string Text;
    };
    const std::vector<Row> rows = {
        {"markup", "<dtml-if x><b>bold</b></dtml-if>"},
        {"ampersand", "Tom & Jerry &"},
        {"entity text", "&amp; &lt; &gt; &#65; &LT;"},
        {"quotes", "\"double\" and 'single'"},
        {"CR LF", "one\r\ntwo\r\n"},
        {"lone LF", "one\ntwo\n"},
        {"UTF-8", "\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80 \xe6\x97\xa5\xe6\x9c\xac"},
        {"empty", ""},
        {"200 KiB", big},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.Name);
        Call("/a/m", {"manage_edit", EscapeMarkup(row.Text), "Method"});
        // XML parsers turn CR LF into a single LF, so the ten bytes of the CR LF row come back as
        // eight. A lone LF stays as it is.
        std::string expected = ReplaceAllText(row.Text, "\r\n", "\n");
        EXPECT_TRUE(Zope->Source("/a/m") == expected);
        std::vector<std::string> values;
        ASSERT_EQ(Read(Call("/a/m", {"manage_DAVget"}), values), xrOk);
        ASSERT_EQ(values.size(), 1u);
        const std::string back = UnescapeMarkup(values[0]);
        // The sizes are compared first because the truth test below would say only that two large
        // texts differ.
        EXPECT_EQ(back.size(), expected.size());
        EXPECT_TRUE(back == expected);
    }
}

TEST_F(ZopeOps, deleteRemovesTheObject) {
    Call("/a", {"manage_delObjects", "m"});
    EXPECT_FALSE(Exists("/a/m"));
    EXPECT_EQ(Zope->ChildIds("/a"), (std::vector<std::string>{"d"}));
}

TEST_F(ZopeOps, pasteFollowsTheCookieOfCutOrCopy) {
    // Both clients share the store: the cut goes out through one request,
    // the paste through a later one on a new handle.
    Call("/a", {"manage_cutObjects", "m"});
    // The object moves at the paste and not at the cut, and its source has to move with it.
    Call("/b", {"manage_pasteObjects"});
    EXPECT_FALSE(Exists("/a/m"));
    EXPECT_TRUE(Exists("/b/m"));
    EXPECT_EQ(Zope->Source("/b/m"), std::optional<std::string>("<dtml-var title>"));

    // The copy's cookie must take the place of the one from the finished cut. This time the paste
    // leaves the original where it is.
    Call("/a", {"manage_copyObjects", "d"});
    Call("/b", {"manage_pasteObjects"});
    EXPECT_TRUE(Exists("/a/d"));
    EXPECT_TRUE(Exists("/b/d"));
}

TEST_F(ZopeOps, pasteWithoutTheCookieChangesNothing) {
    Call("/a", {"manage_cutObjects", "m"});
    // This removes the only link between the cut and the paste. The cut by itself took nothing
    // away, so m is still expected in its old folder.
    HttpClearCookies();
    const std::string answer = Call("/b", {"manage_pasteObjects"});
    EXPECT_TRUE(Exists("/a/m"));
    EXPECT_FALSE(Exists("/b/m"));
    std::vector<std::string> values;
    EXPECT_EQ(Read(answer, values), xrNoAnswer);   // waitress's plain text
    EXPECT_TRUE(values.empty());
    const QJsonArray log = Zope->Requests();
    ASSERT_FALSE(log.isEmpty());
    EXPECT_EQ(log.last().toObject().value(QStringLiteral("status")).toInt(), 500);
}

TEST_F(ZopeOps, refusedOrMissingAnswersReadAsNoAnswer) {
    std::vector<std::string> values;
    Rpc.Server.Password = "wrong";
    // Post hands back the body and no status, so a refused login shows here as nothing but an
    // empty text.
    EXPECT_EQ(Call("/a/m", {"manage_DAVget"}), "");   // 401 without a body
    // The right password is restored so that the next call fails for the missing object and not
    // for the login.
    Rpc.Server.Password = Zope->Opts().Password;
    EXPECT_EQ(Read(Call("/a/nothing", {"manage_DAVget"}), values), xrNoAnswer);   // 404 page
}

// This stands outside the fixture because ZopeOps switches OldZope on and the default options are
// what is tested here.
TEST(ZopeOpsNewZope, unpublishedMethodsAnswerWithAnErrorPage) {
    ZopeDouble zope;
    zope.Load(StartTree());
    TXMLRPC rpc;
    rpc.Server.Host = "127.0.0.1";
    rpc.Server.Port = zope.Port();
    rpc.Agent = "Quillet";
    rpc.Server.UserName = zope.Opts().User;
    rpc.Server.Password = zope.Opts().Password;
    for (const char *method : {"objectIds", "document_src"}) {
        SCOPED_TRACE(method);
        std::string answer = rpc.Post("/a/m", BuildMethodCall({method}));
        std::vector<std::string> values;
        // The page must not be mistaken for an empty list or an empty source, which would read as
        // xrOk.
        EXPECT_EQ(ParsRawToParams(answer, values, nullptr), xrNoAnswer);
    }
}
