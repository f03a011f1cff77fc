// The session core on a server with XML-RPC switched off, as Zope 6.2 and
// later come: connecting finds out and works over plain HTTP from then on
// (form posts, GET manage_DAVget, PUT, WebDAV), with the outcomes of the
// XML-RPC path.

#include "CoreFixture.h"

#include "lib/ProbeLib.h"
#include "session/Kinds.h"

#include <QJsonArray>

namespace {

ZopeDouble::Options XmlRpcOff() {
    ZopeDouble::Options off;
    off.XmlRpc = false;
    return off;
}

// The requests after connecting that were posted as XML-RPC.
std::vector<std::string> XmlRpcPosts(ZopeDouble &zope) {
    std::vector<std::string> out;
    for (const QJsonObject &r : OwnRequests(zope))
        if (r[QStringLiteral("method")].toString() == QStringLiteral("POST") &&
            r[QStringLiteral("headers")].toObject()[QStringLiteral("Content-Type")].toString().contains(
                QStringLiteral("text/xml")))
            out.push_back(RequestLine(r));
    return out;
}

}  // namespace

// The double answers as a server with XML-RPC off.  A real Zope answers
// the same plain requests whether it has XML-RPC on or off, and the tests
// that run there choose HTTP as a user can.
class HttpCoreTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        Zope(ZopeDouble::RunsOnRealZope() ? ZopeDouble::Options() : XmlRpcOff());
    }
    // A new connection over plain HTTP, chosen, its root listed.
    TConnectOutcome ConnectOverHttp() {
        TServer server = ServerFor(Zope());
        server.Protocol = TProtocol::Http;
        Session.Begin(server);
        return Session.Connect("/");
    }
};

TEST_F(HttpCoreTest, ConnectingFindsXmlRpcOffAndInstallsTheProbeByteForByte_DoubleOnly) {
    Zope().Load(Root({Folder("a"), Method("m", "x")}));
    const TConnectOutcome outcome = Connect();
    ASSERT_EQ(outcome.Listing.Result, xrOk) << outcome.Problem;
    EXPECT_EQ(outcome.Problem, "");
    EXPECT_EQ(outcome.Note, "XML-RPC is off on the server (enable-xmlrpc): Quillet works over HTTP");
    EXPECT_TRUE(Session.OverHttp());
    EXPECT_EQ(Zope().Source("/QuilletProbe"), ProbeText());
    EXPECT_EQ(Ids(outcome.Listing), (std::vector<std::string>{"a", "m", "QuilletProbe"}));
    // The one text/xml POST is the question whether the server answers
    // XML-RPC; a new connection asks again, then uses the probe.
    EXPECT_EQ(XmlRpcPosts(Zope()), std::vector<std::string>{"POST /"});
    Zope().ResetLog();
    const TConnectOutcome again = Connect();
    EXPECT_EQ(again.Problem, "");
    EXPECT_EQ(QuilletRequests(Zope()),
              (std::vector<std::string>{"POST /", "GET //QuilletProbe", "GET //QuilletProbe/manage_DAVget"}));

    // Chosen by the user: no question at all.
    TServer server = ServerFor(Zope());
    server.Protocol = TProtocol::Http;
    Session.Begin(server);
    Zope().ResetLog();
    EXPECT_EQ(Session.Connect("/").Listing.Result, xrOk);
    EXPECT_TRUE(XmlRpcPosts(Zope()).empty());
    EXPECT_EQ(Session.Connect("/").Note, "");

    // A wrong password is found by the probe's source, as over XML-RPC.
    server.Password = "wrong";
    Session.Begin(server);
    EXPECT_EQ(Session.Connect("/").Problem, "Login refused");
}

TEST_F(HttpCoreTest, EveryKindIsReadAndStoredExactlyWithItsTitle) {
    const std::string big = CssOfSize(100 * 1024);
    Zope().Load(Root({Folder("k", {Method("dm", "old & <b>", "DM title & <t>"), Document("dd", "doc", "DD"),
                                   PageTemplate("pt", "<p>x</p>", "PT"), PythonScript("ps", "return 1\n", "", "PS"),
                                   FileObject("big", big, "text/css")})}));
    ASSERT_EQ(ConnectOverHttp().Listing.Result, xrOk);
    struct Case {
        std::string Path, MetaType, ContentType, Text;
    };
    const std::vector<Case> cases = {
        // CR LF, entities and UTF-8 as typed: a PUT keeps every byte.
        {"/k/dm", "DTML Method", "", "new &amp; <b>\r\nGr\xc3\xbc\xc3\x9f" "e"},
        {"/k/dd", "DTML Document", "", "<dtml-var title>\n"},
        {"/k/pt", "Page Template", "", "<p>mine</p>"},
        {"/k/ps", "Script (Python)", "", "return 2\n"},
        {"/k/big", "File", "text/css", big + "p.mine { }\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Path);
        ASSERT_EQ(Session.FetchSource(c.Path, c.MetaType).Result, xrOk);
        const TServerCheck check = Session.CheckServer(c.Path, c.MetaType);
        ASSERT_TRUE(check.Read) << check.Why;
        EXPECT_FALSE(check.Changed);
        const TStoreLock lock = Session.LockForStore(c.Path, c.MetaType);
        EXPECT_FALSE(lock.Token.empty()) << "every kind is stored by PUT here, under a lock";
        const TStoreOutcome stored = Session.StoreText(c.Path, c.Text, check.Title, c.MetaType, c.ContentType, lock);
        EXPECT_TRUE(stored.Stored()) << stored.Why;
        EXPECT_TRUE(Session.UnlockAfterStore(c.Path, lock).Done());
        EXPECT_FALSE(Session.CheckServer(c.Path, c.MetaType).Changed);
    }
    // Read back as the server sends it (a real server's front reads over
    // XML-RPC, which would fold the CR LF).
    EXPECT_EQ(Session.FetchSource("/k/dm", "DTML Method").Text, "new &amp; <b>\r\nGr\xc3\xbc\xc3\x9f" "e");
    EXPECT_EQ((*Zope().Object("/k/dm"))[QStringLiteral("title")].toString().toStdString(), "DM title & <t>");
    EXPECT_EQ(Zope().Source("/k/pt"), "<p>mine</p>");
    EXPECT_EQ(Zope().Source("/k/ps"), "return 2\n");
    EXPECT_TRUE(Zope().Data("/k/big") == big + "p.mine { }\n");
    EXPECT_EQ(Session.FileContentType("/k/big"), "text/css");
    // A change of a colleague's is found as over XML-RPC.
    Zope().Load(Root({Folder("k", {Method("dm", "theirs", "DM title & <t>")})}));
    EXPECT_TRUE(Session.CheckServer("/k/dm", "DTML Method").Changed);
    EXPECT_TRUE(XmlRpcPosts(Zope()).empty());
}

TEST_F(HttpCoreTest, ObjectsAreMadeDeletedCopiedAndMovedByTheZmisForms) {
    Zope().Load(Root({Folder("a", {Method("m", "<p>m</p>\n", "M"), Folder("b")}), Folder("c")}));
    ASSERT_EQ(ConnectOverHttp().Listing.Result, xrOk);
    Zope().ResetLog();

    Session.AddObject("/a", "manage_addDTMLMethod", "new", "New & title");
    Session.FillObject("/a/new", "one\r\ntwo", "New & title");
    Session.AddObject("/a", "manage_addDTMLDocument", "doc", "");
    Session.AddObject("/a", "manage_addFolder", "f", "F");
    EXPECT_EQ(Zope().Source("/a/new"), "one\ntwo\n");
    EXPECT_EQ((*Zope().Object("/a/new"))[QStringLiteral("title")].toString().toStdString(), "New & title");
    EXPECT_TRUE(Zope().Object("/a/doc").has_value());
    EXPECT_TRUE(Zope().Object("/a/f").has_value());
    EXPECT_TRUE(CreatePageTemplate(Session, "/a", "pt", "PT", "<p>t</p>").Stored());
    EXPECT_TRUE(CreateScript(Session, "/a", "ps", "PS", "return 3\n").Stored());
    EXPECT_TRUE(CreateFile(Session, "/a", "s.css", "", "a { }\r\n", "s.css").Stored());
    EXPECT_EQ(Zope().Source("/a/pt"), "<p>t</p>");
    EXPECT_EQ(Zope().Source("/a/ps"), "return 3\n");
    EXPECT_EQ(Zope().Field("/a/ps", "title"), "PS");
    EXPECT_TRUE(Zope().Data("/a/s.css") == "a { }\r\n");
    // A refusal names Zope's reason.
    const TKindOutcome twice = CreatePageTemplate(Session, "/a", "pt", "", "");
    EXPECT_FALSE(twice.Stored());
    EXPECT_NE(twice.Why.find("already in use"), std::string::npos) << twice.Why;

    EXPECT_TRUE(Session.CopyObject("/a", "m").Done());
    EXPECT_TRUE(Session.PasteObjects("/c", true).Done());
    EXPECT_TRUE(Zope().Object("/c/m").has_value());
    EXPECT_TRUE(Session.CutObject("/a", "/a/m", "m").Done());
    EXPECT_TRUE(Session.PasteObjects("/a/b", true).Done());
    EXPECT_TRUE(Zope().Object("/a/b/m").has_value());
    EXPECT_FALSE(Zope().Object("/a/m").has_value());
    // Into its own child: refused, and nothing moved.
    EXPECT_TRUE(Session.CutObject("/", "/a", "a").Done());
    const TMovePlan intoItself = Session.PasteObjects("/a/b", true);
    EXPECT_FALSE(intoItself.Done());
    EXPECT_TRUE(Zope().Object("/a/b").has_value());
    EXPECT_TRUE(Session.DeleteObject("/a", "new").Done());
    EXPECT_FALSE(Zope().Object("/a/new").has_value());
    EXPECT_FALSE(Session.DeleteObject("/a", "new").Done());
    EXPECT_TRUE(XmlRpcPosts(Zope()).empty());
}

// The session's other ways to a DTML object's title and source go over
// plain HTTP too: no XML-RPC post reaches a server that refuses them.
TEST_F(HttpCoreTest, TitlesAndTheEditFormGoOverHttpAndKindsWithoutSourceAskNothing) {
    Zope().Load(Root({Folder("a", {Method("m", "line 1\n", "T"), Method("n", "x", "two\nlines & <b>"), Folder("sub")})}));
    ASSERT_EQ(ConnectOverHttp().Listing.Result, xrOk);
    Zope().ResetLog();
    std::string title = "stale";
    ASSERT_TRUE(Session.CurrentTitle("/a/n", title));
    EXPECT_EQ(title, "two\nlines & <b>");
    ASSERT_TRUE(Session.CurrentTitle("/a/sub", title));
    EXPECT_EQ(title, "");
    // A folder has no source: nothing is asked.
    const size_t before = OwnRequests(Zope()).size();
    EXPECT_NE(Session.FetchSource("/a/sub", "Folder").Result, xrOk);
    EXPECT_EQ(OwnRequests(Zope()).size(), before);
    // The edit form, as the ZMI posts it: the source as it stands, an empty
    // title as well.
    const std::string text = "new <b>text</b> &amp;\r\nGr\xc3\xbc\xc3\x9f" "e";
    TStoreOutcome stored = Session.StoreSource("/a/m", "New & title", EscapeMarkup(text));
    EXPECT_TRUE(stored.Stored()) << stored.Why;
    EXPECT_EQ(Session.FetchSource("/a/m", "DTML Method").Text, text);
    ASSERT_TRUE(Session.CurrentTitle("/a/m", title));
    EXPECT_EQ(title, "New & title");
    // Filling a new object sets its title too.
    Session.FillObject("/a/n", "filled\r\n", "Filled & <t>");
    ASSERT_TRUE(Session.CurrentTitle("/a/n", title));
    EXPECT_EQ(title, "Filled & <t>");
    EXPECT_EQ(Session.FetchSource("/a/n", "DTML Method").Text, "filled\n");
    stored = Session.StoreSource("/a/m", "", "");
    EXPECT_TRUE(stored.Stored()) << stored.Why;
    EXPECT_EQ(Session.FetchSource("/a/m", "DTML Method").Text, "");
    ASSERT_TRUE(Session.CurrentTitle("/a/m", title));
    EXPECT_EQ(title, "");
    EXPECT_TRUE(XmlRpcPosts(Zope()).empty());

    // A session left to choose that calls before it connects: the refused
    // XML-RPC post changed nothing, and the call goes again over HTTP.
    if (Zope().SpeaksXmlRpc())
        return;   // the real Zope with XML-RPC on answers the call itself
    TZopeSession fresh;
    fresh.Begin(ServerFor(Zope()));
    stored = fresh.StoreSource("/a/m", "Fresh", EscapeMarkup("by <a> fresh session\r\n"));
    EXPECT_TRUE(stored.Stored()) << stored.Why;
    EXPECT_TRUE(fresh.OverHttp());
    TZopeSession reader;
    reader.Begin(ServerFor(Zope()));
    EXPECT_EQ(reader.FetchSource("/a/m", "DTML Method").Text, "by <a> fresh session\r\n");
    TZopeSession another;
    another.Begin(ServerFor(Zope()));
    const TKindOutcome made = CreatePageTemplate(another, "/a", "pt", "PT", "<p>made</p>");
    EXPECT_TRUE(made.Created) << made.Why;
    EXPECT_EQ(Zope().Source("/a/pt"), "<p>made</p>");
}
