// Connecting, listing, fetching and storing sources, and the object
// operations, through the session core alone.

#include "CoreFixture.h"

#include "lib/ProbeLib.h"

#include <QJsonArray>

namespace {

std::string Title(ZopeDouble &zope, const std::string &path) {
    return (*zope.Object(path))[QStringLiteral("title")].toString().toStdString();
}

}  // namespace

TEST_F(CoreTest, ConnectInstallsTheProbeOnceAndListsTheRoot) {
    Zope().Load(Root({Folder("a"), Method("m", "x")}));
    TConnectOutcome first = Connect();
    EXPECT_EQ(first.Listing.Result, xrOk);
    EXPECT_EQ(Ids(first.Listing), (std::vector<std::string>{"a", "m", "QuilletProbe"}));
    EXPECT_EQ(first.Problem, "");
    EXPECT_EQ(Zope().Source("/QuilletProbe"), ProbeText());

    // A second connection finds the probe in the listing and takes that
    // answer as the root's listing: one GET, nothing installed, and the
    // probe's source read to check the login.
    Zope().ResetLog();
    TConnectOutcome second = Connect();
    EXPECT_EQ(Ids(second.Listing), Ids(first.Listing));
    EXPECT_EQ(QuilletRequests(Zope()),
              (std::vector<std::string>{"POST / objectIds", "GET //QuilletProbe",
                                        Session.OverHttp() ? "GET //QuilletProbe/manage_DAVget"
                                                           : "POST //QuilletProbe manage_DAVget"}));
}

TEST(CoreConnect, ConnectingThatListsNothingSaysWhy_DoubleOnly) {
    struct Case {
        const char *name;
        ZopeDouble::Options options;
        std::string password;   // empty: the right one
        bool unreachable;
        std::string problem;
    };
    ZopeDouble::Options off;
    off.XmlRpc = false;
    const std::vector<Case> cases = {
        {"wrong password", {}, "wrong", false, "Login refused"},
        {"XML-RPC off, and XML-RPC chosen", off, "", false, "XML-RPC is off on the server (enable-xmlrpc)"},
        {"nobody listening", {}, "", true, "Cannot reach 127.0.0.1:"},
    };
    for (const Case &c : cases) {
        HttpClearCookies();
        ZopeDouble zope(c.options);
        TServer server{"127.0.0.1", zope.Port(), zope.Opts().User,
                       c.password.empty() ? zope.Opts().Password : c.password};
        server.Protocol = TProtocol::XmlRpc;
        if (c.unreachable)
            server.Port = 1;   // nothing listens there on loopback
        TZopeSession session;
        session.XmlRpc.ConnectTimeoutMs = session.Http.ConnectTimeoutMs = 2000;
        session.Begin(server);
        const TConnectOutcome outcome = session.Connect("/");
        EXPECT_NE(outcome.Listing.Result, xrOk) << c.name;
        EXPECT_EQ(outcome.Problem.rfind(c.problem, 0), 0u) << c.name << ": " << outcome.Problem;
    }
}

TEST_F(CoreTest, SourcesComeWholeAndGoBackWithTheirTitle) {
    // One longer than the pieces its answer arrives in, with entities and
    // letters beyond ASCII wherever they split.
    std::string longer;
    for (int i = 0; longer.size() < 300000; ++i)
        longer += "<li class=\"n" + std::to_string(i) + "\">Cr\xc3\xa8me & caf\xc3\xa9</li>\n";
    Zope().Load(Root({Folder("a", {Method("m", "line 1\nline & <2>\n", "T"), Method("long", longer), Folder("sub")})}));
    Connect();
    const TSource source = Session.FetchSource("/a/m", "DTML Method");
    ASSERT_EQ(source.Result, xrOk);
    EXPECT_EQ(source.Text, "line 1\nline & <2>\n");
    const TSource whole = Session.FetchSource("/a/long", "DTML Method");
    ASSERT_EQ(whole.Result, xrOk);
    EXPECT_TRUE(whole.Text == longer);

    // A folder has no source: after manage_DAVget served a DTML source,
    // other kinds are not asked at all.
    Zope().ResetLog();
    EXPECT_NE(Session.FetchSource("/a/sub", "Folder").Result, xrOk);
    EXPECT_TRUE(QuilletRequests(Zope()).empty());

    const TStoreOutcome stored = Session.StoreSource("/a/m", "New & title", EscapeMarkup("new <b>text</b>"));
    EXPECT_TRUE(stored.Stored()) << stored.Why;
    EXPECT_EQ(Zope().Source("/a/m"), "new <b>text</b>");
    EXPECT_EQ(Title(Zope(), "/a/m"), "New & title");
}

TEST_F(CoreTest, OldServersServeSourcesThroughDocumentSrc_DoubleOnly) {
    ZopeDouble::Options old;
    old.OldZope = true;
    Zope(old).Load(Root({Method("m", "old text")}));
    Connect();
    Zope().ResetLog();
    const TSource source = Session.FetchSource("/m", "DTML Method");
    EXPECT_EQ(source.Text, "old text");
    EXPECT_EQ(QuilletRequests(Zope()), std::vector<std::string>{"POST /m document_src"});
}

TEST_F(CoreTest, RefusedStoresSayWhyAndChangeNothing_DoubleOnly) {
    struct Case {
        const char *refusal;
        std::string why;
    };
    const std::vector<Case> cases = {
        {"401", "the server refused the login (401 Unauthorized)."},
        {"fault", "the server reported a fault ("},
        {"500", "the server failed with an internal error (500 Internal Server Error)."},
    };
    Zope().Load(Root({Method("m", "kept")}));
    Connect();
    for (const Case &c : cases) {
        Zope().Configure(QJsonObject{{QStringLiteral("refuse_next_edit"), QString::fromUtf8(c.refusal)}});
        const TStoreOutcome outcome = Session.StoreSource("/m", "", "lost");
        EXPECT_FALSE(outcome.Stored()) << c.refusal;
        EXPECT_EQ(outcome.Why.rfind(c.why, 0), 0u) << c.refusal << ": " << outcome.Why;
        EXPECT_EQ(Zope().Source("/m"), "kept") << c.refusal;
    }
}

TEST_F(CoreTest, ObjectsAreAddedFilledAndDeleted) {
    Zope().Load(Root({Folder("a")}));
    Connect();
    Session.AddObject("/a", "manage_addDTMLMethod", "new", "Title");
    Session.FillObject("/a/new", "one\ntwo", "Title");
    EXPECT_EQ(Zope().Source("/a/new"), "one\ntwo\n");   // CR LF lines; Zope's parser makes them LF
    Session.AddObject("/a", "manage_addFolder", "f", "");
    EXPECT_EQ(Ids(Session.List("/a")), (std::vector<std::string>{"f", "new"}));
    Session.DeleteObject("/a", "new");
    EXPECT_EQ(Zope().ChildIds("/a"), std::vector<std::string>{"f"});
}

TEST_F(CoreTest, AnAnswerThatDidNotArriveWholeIsNoSourceAndSaysWhy_DoubleOnly) {
    const std::string source(4000, 's');
    Zope().Load(Root({Method("m", source)}));
    Connect();
    // Once read, the server is known to serve sources by manage_DAVget.
    ASSERT_EQ(Session.FetchSource("/m", "DTML Method").Result, xrOk);
    const std::string body = "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<methodResponse>\n<params>\n<param>\n"
                             "<value><string>" + source + "</string></value>\n</param>\n</params>\n</methodResponse>\n";
    const auto head = [&](bool length) {
        return std::string("HTTP/1.0 200 OK\r\nContent-Type: text/xml; charset=utf-8\r\n") +
               (length ? "Content-Length: " + std::to_string(body.size()) + "\r\n" : "") + "\r\n";
    };
    struct Case {
        const char *name;
        std::string raw;
        ZopeDouble::TCraft mode;
        std::string why;
    };
    const std::vector<Case> cases = {
        {"cut short, with Content-Length", head(true) + body.substr(0, 300), ZopeDouble::TCraft::Close,
         "the server's answer was incomplete (the connection broke off)."},
        {"cut short, without Content-Length", head(false) + body.substr(0, 300), ZopeDouble::TCraft::Close,
         "the server's answer was incomplete."},
        {"cut inside the head", head(true).substr(0, 40), ZopeDouble::TCraft::Close,
         "the server's answer was incomplete (the connection broke off)."},
        {"reset part-way", head(true) + body.substr(0, 300), ZopeDouble::TCraft::Reset,
         "the server's answer was incomplete (the connection broke off)."},
        {"trickling past the deadline", head(true) + body, ZopeDouble::TCraft::Trickle,
         "the server did not answer in time."},
        {"larger than the client takes", head(true) + body, ZopeDouble::TCraft::Close,
         "the server's answer was too large."},
    };
    for (const Case &c : cases) {
        Session.XmlRpc.DeadlineMs = c.mode == ZopeDouble::TCraft::Trickle ? 1500 : 120000;
        Session.XmlRpc.MaxAnswerBytes = c.why.find("too large") != std::string::npos ? 1000 : size_t(64) << 20;
        Zope().Craft("/m", c.raw, c.mode);
        const TSource got = Session.FetchSource("/m", "DTML Method");
        EXPECT_NE(got.Result, xrOk) << c.name;
        EXPECT_EQ(got.Text, "") << c.name;
        EXPECT_EQ(got.Why, c.why) << c.name;
        // The check before a store reads the same way: nothing is sent.
        Zope().Craft("/m", c.raw, c.mode);
        Zope().ResetLog();
        EXPECT_FALSE(Session.CheckServer("/m", "DTML Method").Read) << c.name;
        EXPECT_EQ(Zope().Source("/m"), source) << c.name;
    }
}

TEST_F(CoreTest, AnOperationOfSeveralRequestsHasOneDeadline_DoubleOnly) {
    const std::string source(200, 's');
    Zope().Load(Root({Method("m", source)}));
    Connect();
    // A new connection does not know yet which of its two ways the server
    // serves DTML sources by: both answers trickle.
    const std::string answer = "HTTP/1.0 200 OK\r\nContent-Type: text/xml\r\nContent-Length: 400\r\n\r\n" +
                               std::string(400, ' ');
    Session.XmlRpc.DeadlineMs = 1500;
    Session.OperationDeadlineMs = 1500;
    Zope().Craft("/m", answer, ZopeDouble::TCraft::Trickle, 2);
    Zope().ResetLog();
    const TSource got = Session.FetchSource("/m", "DTML Method");
    EXPECT_NE(got.Result, xrOk);
    EXPECT_EQ(got.Why, "the server did not answer in time.");
    // The fallback found no time left, and was not sent.
    EXPECT_EQ(QuilletRequests(Zope()), std::vector<std::string>{"POST /m document_src"});
    // The next operation has its own time.
    Zope().Craft("/m", "", ZopeDouble::TCraft::Close, 0);
    Zope().ResetLog();
    EXPECT_EQ(Session.FetchSource("/m", "DTML Method").Result, xrOk);
}

TEST_F(CoreTest, AStoreGoesOnlyWithSendableBytesAndTheServersOwnTitle) {
    Zope().Load(Root({Method("m", "old", "line one\nline two & <three>")}));
    Connect();
    ASSERT_EQ(Session.FetchSource("/m", "DTML Method").Result, xrOk);
    struct Case {
        const char *name;
        std::string text;
        std::string why;   // empty: stored
    };
    const std::vector<Case> cases = {
        {"a NUL byte", std::string("ab\ncd\0e", 7), "line 2, column 3 holds a byte that cannot be sent"},
        {"a control character", "x\x01", "line 1, column 2 holds"},
        {"bytes that are not UTF-8", "ok\n\xff\xfe", "line 2, column 1 holds"},
        {"a lone CR counts as a line end", "a\rb\x02", "line 2, column 2 holds"},
        {"text with tab, CR LF and UTF-8", "\tGr\xc3\xbc\xc3\x9f" "e\r\n", ""},
    };
    for (const Case &c : cases) {
        Zope().ResetLog();
        const TStoreOutcome outcome = Session.StoreText("/m", c.text, "line one\nline two & <three>");
        if (c.why.empty()) {
            EXPECT_TRUE(outcome.Stored()) << c.name << ": " << outcome.Why;
        } else {
            EXPECT_EQ(outcome.Why.rfind(c.why, 0), 0u) << c.name << ": " << outcome.Why;
            EXPECT_TRUE(QuilletRequests(Zope()).empty()) << c.name;
        }
    }
    // A PUT keeps the CR LF that XML-RPC folds.
    EXPECT_EQ(Zope().Source("/m"), Session.OverHttp() ? "\tGr\xc3\xbc\xc3\x9f" "e\r\n" : "\tGr\xc3\xbc\xc3\x9f" "e\n");

    // The title comes whole from the server, as it is now: changed there
    // since the listing, with a line break, and of an id that differs only
    // in case from another's.
    Zope().Load(Root({Method("Index", "A", "big"), Method("index", "a", "two\nlines")}));
    std::string title;
    ASSERT_TRUE(Session.CurrentTitle("/index", title));
    EXPECT_EQ(title, "two\nlines");
    ASSERT_TRUE(Session.CurrentTitle("/Index", title));
    EXPECT_EQ(title, "big");
    Zope().Load(Root({Method("m", "x", "")}));
    ASSERT_TRUE(Session.CurrentTitle("/m", title));
    EXPECT_EQ(title, "");
}

TEST_F(CoreTest, AChangeOnTheServerSinceTheFetchIsFound) {
    Zope().Load(Root({Method("m", "mine")}));
    Connect();
    ASSERT_EQ(Session.FetchSource("/m", "DTML Method").Result, xrOk);
    EXPECT_FALSE(Session.CheckServer("/m", "DTML Method").Changed);

    Zope().Load(Root({Method("m", "theirs")}));
    TServerCheck check = Session.CheckServer("/m", "DTML Method");
    ASSERT_TRUE(check.Read);
    EXPECT_TRUE(check.Changed);
    EXPECT_EQ(check.Theirs, "theirs");
    // Asked again, it is still a change nobody decided on.
    EXPECT_TRUE(Session.CheckServer("/m", "DTML Method").Changed);

    // Our own store is no change of theirs, whatever the server makes of
    // our line ends.
    ASSERT_TRUE(Session.StoreText("/m", "ours\r\nnow\r", "").Stored());
    EXPECT_EQ(Zope().Source("/m"), Session.OverHttp() ? "ours\r\nnow\r" : "ours\nnow\n");
    EXPECT_FALSE(Session.CheckServer("/m", "DTML Method").Changed);
}

TEST_F(CoreTest, ASilentServerCostsOneTimeOutAndIsNamed_DoubleOnly) {
    Zope().Load(Root({}));
    Zope().Craft("/", "", ZopeDouble::TCraft::Hang);
    Session.XmlRpc.DeadlineMs = Session.Http.DeadlineMs = 1500;
    Session.Begin(ServerFor(Zope()));
    const TConnectOutcome outcome = Session.Connect("/");
    EXPECT_NE(outcome.Listing.Result, xrOk);
    EXPECT_EQ(outcome.Problem, "No answer from 127.0.0.1:" + std::to_string(Zope().Port()));
    EXPECT_EQ(QuilletRequests(Zope()), std::vector<std::string>{"POST / objectIds"});
}

// The check before a store asks the object's history and reads the source
// only when a transaction not of this session's own came since it was
// last seen: a colleague's store right after ours (within the same
// second, which Last-Modified would not tell apart) is found, and shown.
TEST_F(CoreTest, TheCheckReadsTheSourceOnlyWhenSomeoneElseMayHaveChangedIt) {
    Zope().Load(Root({Folder("c", {Method("m", "theirs", "T"), PageTemplate("pt", "<p>theirs</p>"),
                                   PythonScript("ps", "return 1\n"),
                                   FileObject("f.css", "p {}\r\n", "text/css")})}));
    Connect();
    TZopeSession colleague;
    colleague.Begin(ServerFor(Zope()));
    ASSERT_EQ(colleague.Connect("/").Listing.Result, xrOk);
    struct Case {
        std::string Path, MetaType, ContentType;
    };
    const std::vector<Case> cases = {{"/c/m", "DTML Method", ""},
                                     {"/c/pt", "Page Template", ""},
                                     {"/c/ps", "Script (Python)", ""},
                                     {"/c/f.css", "File", "text/css"}};
    // Whether a request of the session read the source.
    bool readSource = false;
    Session.Hooks.Finished = [&](TCallKind kind, const THttpClient &client) {
        const std::string tail = "/manage_DAVget";
        readSource = readSource || kind == TCallKind::XmlRpc ||
                     (client.Path.size() > tail.size() &&
                      client.Path.compare(client.Path.size() - tail.size(), tail.size(), tail) == 0);
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Path);
        // A save as TheEditor's: lock, check, store, unlock.
        const auto save = [&](const std::string &text) {
            const TStoreLock lock = Session.LockForStore(c.Path, c.MetaType);
            EXPECT_FALSE(lock.Refused()) << lock.Why;
            readSource = false;
            TServerCheck check = Session.CheckServer(c.Path, c.MetaType);
            EXPECT_TRUE(check.Read) << check.Why;
            const bool checkRead = readSource;
            if (!check.Changed)
                EXPECT_TRUE(Session.StoreText(c.Path, text, check.Title, c.MetaType, c.ContentType, lock).Stored());
            EXPECT_TRUE(Session.UnlockAfterStore(c.Path, lock).Done());
            return std::make_pair(check, checkRead);
        };
        ASSERT_EQ(Session.FetchSource(c.Path, c.MetaType).Result, xrOk);
        // Nothing known of its history yet: read.
        auto [first, firstRead] = save("mine 1\n");
        EXPECT_FALSE(first.Changed);
        EXPECT_TRUE(firstRead);
        // Only our own store since: not read.
        auto [second, secondRead] = save("mine 2\n");
        EXPECT_FALSE(second.Changed);
        EXPECT_FALSE(secondRead);
        auto [third, thirdRead] = save("mine 3\n");
        EXPECT_FALSE(third.Changed);
        EXPECT_FALSE(thirdRead);
        // The colleague stores at once after us: found, read and shown.
        ASSERT_TRUE(colleague.StoreText(c.Path, "colleague's\n", "T", c.MetaType, c.ContentType).Stored());
        auto [found, foundRead] = save("mine 4\n");
        EXPECT_TRUE(found.Changed);
        EXPECT_TRUE(foundRead);
        EXPECT_EQ(found.Theirs, colleague.FetchSource(c.Path, c.MetaType).Text);
        // Not stored over: the check goes on finding their change.
        auto [again, againRead] = save("mine 5\n");
        EXPECT_TRUE(again.Changed);
        EXPECT_TRUE(againRead);
    }
}
