// The HTTP transport against a raw loopback server: what goes on the wire,
// how answers are framed, and how failures turn into the empty answer.

#include "RawServer.h"

#include "lib/Errors.h"
#include "net/httplib.h"
#include "net/xmlrpclib.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>

namespace {

struct TWireRequest {
    // The request line is kept whole, with method, target and version, so a test can compare all
    // three at once.
    std::string RequestLine;
    // A multimap keeps a header that was sent twice as two entries, so comparing the whole map
    // also catches duplicates.
    std::multimap<std::string, std::string> Headers;   // names in lower case
    std::string Body;
};

TWireRequest ParseRequest(const std::string &raw) {
    TWireRequest r;
    // Only the first blank line ends the head; later ones belong to the body. Without any, the
    // whole text counts as head and the body is empty.
    const size_t headEnd = raw.find("\r\n\r\n");
    const std::string head = raw.substr(0, headEnd);
    r.Body = headEnd == std::string::npos ? std::string() : raw.substr(headEnd + 4);
    size_t pos = head.find("\r\n");
    r.RequestLine = head.substr(0, pos);
    // Here pos stands on the line break in front of the next header line. The head was cut before
    // its last line break, so the final header finds no further one, takes the rest of the head
    // and ends the loop.
    while (pos != std::string::npos) {
        const size_t start = pos + 2;
        pos = head.find("\r\n", start);
        const std::string line = head.substr(start, pos == std::string::npos ? std::string::npos : pos - start);
        const size_t colon = line.find(':');
        std::string name = line.substr(0, colon);
        // Header names are compared without regard to case in HTTP, so they are folded here once.
        // The cast to unsigned char is needed because tolower is undefined for negative values.
        for (char &c : name)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        std::string value = colon == std::string::npos ? std::string() : line.substr(colon + 1);
        while (!value.empty() && value.front() == ' ')
            value.erase(0, 1);
        r.Headers.emplace(name, value);
    }
    return r;
}

// The optional tells a header that was not sent from one sent with an empty value. The name must
// be given in lower case, as ParseRequest stores it.
std::optional<std::string> Header(const TWireRequest &r, const std::string &name) {
    auto it = r.Headers.find(name);
    if (it == r.Headers.end())
        return std::nullopt;
    return it->second;
}

// One request through either client; both go through the one transport.
enum class TVerb { Get, Post };

// Returned and Response are kept apart so that a test can check that the client's return value and
// its field agree.
struct TClientResult {
    std::string Returned;
    std::string Response;
    double Elapsed = -1;
};

// Each call makes a new client object, so nothing carries over from one call to the next through
// the client itself. A Get ignores body.
TClientResult Send(TVerb verb, int port, const std::string &path, const std::string &body = "",
                   const std::string &host = "127.0.0.1", long stallMs = 60000) {
    TClientResult out;
    if (verb == TVerb::Get) {
        THTTP http;
        http.Server.Host = host;
        http.Server.Port = port;
        http.Agent = "Quillet";
        http.Server.UserName = "admin";
        http.Server.Password = "secret";
        http.StallTimeoutMs = stallMs;
        // The -1 is a mark that no measured time can equal, so a later check for at least 0 shows
        // that the client did set Elapsed.
        http.Elapsed = -1;
        out.Returned = http.Get(path);
        out.Response = http.Response;
        out.Elapsed = http.Elapsed;
    } else {
        TXMLRPC rpc;
        rpc.Server.Host = host;
        rpc.Server.Port = port;
        rpc.Agent = "Quillet";
        rpc.Server.UserName = "admin";
        rpc.Server.Password = "secret";
        rpc.StallTimeoutMs = stallMs;
        rpc.Elapsed = -1;
        out.Returned = rpc.Post(path, body);
        out.Response = rpc.Response;
        out.Elapsed = rpc.Elapsed;
    }
    return out;
}

// The explicit length keeps zero bytes inside the data, where a string built from the pointer
// alone would end at the first one.
std::string Bytes(const char *data, size_t n) { return std::string(data, n); }

// The letters repeat every 26 bytes, so lost or shifted bytes show up in a comparison, which a
// body of one repeated letter would not reveal.
std::string PatternBody(size_t n) {
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i)
        s[i] = char('a' + i % 26);
    return s;
}

// The headers argument must be empty or consist of whole lines that each end in a line break,
// since Content-Length follows it directly. The length is always that of the body; rows that need
// a wrong length or none write their answer by hand.
std::string Reply(const std::string &status, const std::string &headers, const std::string &body) {
    return "HTTP/1.0 " + status + "\r\n" + headers + "Content-Length: " + std::to_string(body.size()) +
           "\r\n\r\n" + body;
}

std::string Ok(const std::string &body) { return Reply("200 OK", "Content-Type: text/xml\r\n", body); }

}  // namespace

TEST(Transport, answersAreFramedByContentLengthAndArriveWhole) {
    const std::string zeros = Bytes("a\0b\0\0c", 6);
    // Hang leaves the connection open after the answer's bytes, and Reset breaks it off instead of
    // closing it in order. An empty Expected stands both for a body of no bytes and for a failed
    // transfer.
    struct Row {
        const char *Name;
        std::string Answer;
        std::string Expected;
        bool Hang = false;
        bool Reset = false;
    };
    const std::string streamed = PatternBody(100 * 1024);
    // A failed transfer yields nothing, not the part that came: with 10 bytes announced and 3
    // sent, the result is empty. Without a length only an orderly close completes the body, so the
    // 30000 bytes before a reset are dropped as well. An error status is no failure in this sense,
    // and the bodies of 401, 404 and 500 are delivered.
    const std::vector<Row> rows = {
        // HTTP/1.0: without a length the body ends with the connection, as
        // Zope sends a File of 64 KiB or more.
        {"body without Content-Length", "HTTP/1.0 200 OK\r\nContent-Type: text/xml\r\n\r\n<x/>", "<x/>"},
        {"100 KiB without Content-Length", "HTTP/1.0 200 OK\r\nConnection: close\r\n\r\n" + streamed, streamed},
        {"a head cut short", "HTTP/1.0 200 OK\r\nContent-Type: text/xml\r\nCon", ""},
        {"body without Content-Length, then a reset",
         "HTTP/1.0 200 OK\r\nConnection: close\r\n\r\n" + streamed.substr(0, 30000), "", false, true},
        {"Content-Length 0", "HTTP/1.0 200 OK\r\nContent-Length: 0\r\n\r\n", ""},
        {"exactly 1025 bytes", Ok(PatternBody(1025)), PatternBody(1025)},
        {"zero bytes kept", Ok(zeros), zeros},
        {"header name in lower case", "HTTP/1.0 200 OK\r\ncontent-length: 3\r\n\r\nabc", "abc"},
        {"two MiB", Ok(PatternBody(2 << 20)), PatternBody(2 << 20)},
        {"401 with a body", Reply("401 Unauthorized", "WWW-Authenticate: basic realm=\"Zope\"\r\n", "denied"),
         "denied"},
        {"404 page", Reply("404 Not Found", "Content-Type: text/html\r\n", "<!DOCTYPE html>\n<html>\n"),
         "<!DOCTYPE html>\n<html>\n"},
        {"500 text", Reply("500 Internal Server Error", "", "Internal Server Error"), "Internal Server Error"},
        {"connection closed part-way", "HTTP/1.0 200 OK\r\nContent-Length: 10\r\n\r\nabc", ""},
        {"stall part-way", "HTTP/1.0 200 OK\r\nContent-Length: 10\r\n\r\nabc", "", true},
    };
    for (TVerb verb : {TVerb::Get, TVerb::Post}) {
        for (const Row &row : rows) {
            SCOPED_TRACE(std::string(row.Name) + (verb == TVerb::Get ? " (GET)" : " (POST)"));
            // A new server for each row starts with an empty queue, so an answer left unused by
            // one row cannot reach the next.
            RawServer server;
            server.Queue(RawServer::Answer{row.Answer, row.Hang, 0, row.Reset});
            // The limit of 1000 ms lets the stalled row end in about a second instead of the
            // default minute.
            TClientResult r = Send(verb, server.Port(), "/a/m", "<x/>", "127.0.0.1", 1000);
            // Sizes are compared first, and the contents only as true or false, so that a mismatch
            // does not print two MiB into the log.
            EXPECT_EQ(r.Returned.size(), row.Expected.size());
            EXPECT_TRUE(r.Returned == row.Expected);
            EXPECT_TRUE(r.Response == r.Returned);
            // This holds for the failed rows too: the time must be set however the transfer ended.
            EXPECT_GE(r.Elapsed, 0.0);
        }
    }
}

TEST(Transport, requestCarriesExactlyTheHeadersOfItsKind) {
    RawServer server;
    // The count of 28 is made of the 21 characters of the declaration, the 6 bytes after it and
    // the literal's own terminating zero. The body thus has zero bytes in the middle and at the
    // end, and a line feed that must not be turned into a line break of another kind.
    const std::string body = Bytes("<?xml version=\"1.0\"?>\0\xc3\xa9\r\n\n", 28);
    Send(TVerb::Get, server.Port(), "/a/QuilletProbe");
    Send(TVerb::Post, server.Port(), "/a/m", body);
    THTTP http;
    // The fields are filled by position: host, port, user name and password.
    http.Server = {"127.0.0.1", server.Port(), "admin", "secret"};
    http.Agent = "Quillet";
    http.Put("/a/style.css", body, "text/css");
    http.Put("/a/untyped", "x", "");
    const auto requests = server.Requests();
    // The requests are indexed below in the order they were sent, so a missing one has to end the
    // test here.
    ASSERT_EQ(requests.size(), 4u);

    const std::string host = "127.0.0.1:" + std::to_string(server.Port());
    const std::string basic = "Basic YWRtaW46c2VjcmV0";   // admin:secret

    TWireRequest get = ParseRequest(requests[0]);
    EXPECT_EQ(get.RequestLine, "GET /a/QuilletProbe HTTP/1.0");
    // The whole map is compared, so any header added on the way, such as one for encodings or for
    // keeping the connection open, fails the test just as a missing one does.
    const std::multimap<std::string, std::string> getHeaders = {
        {"host", host}, {"authorization", basic}, {"user-agent", "Quillet"}, {"accept", "*/*"}};
    EXPECT_EQ(get.Headers, getHeaders);
    EXPECT_EQ(get.Body, "");

    TWireRequest post = ParseRequest(requests[1]);
    EXPECT_EQ(post.RequestLine, "POST /a/m HTTP/1.0");
    const std::multimap<std::string, std::string> postHeaders = {
        {"host", host},           {"authorization", basic},      {"user-agent", "Quillet"},
        {"accept", "*/*"},        {"content-type", "text/xml"},
        {"content-length", std::to_string(body.size())}};
    EXPECT_EQ(post.Headers, postHeaders);
    EXPECT_TRUE(post.Body == body);

    // A PUT carries its body with the type it was given, or with none.
    TWireRequest put = ParseRequest(requests[2]);
    EXPECT_EQ(put.RequestLine, "PUT /a/style.css HTTP/1.0");
    // A PUT differs from the POST only in its type. The length stays valid because both send the
    // same body.
    std::multimap<std::string, std::string> putHeaders = postHeaders;
    putHeaders.find("content-type")->second = "text/css";
    EXPECT_EQ(put.Headers, putHeaders);
    EXPECT_TRUE(put.Body == body);
    TWireRequest untyped = ParseRequest(requests[3]);
    EXPECT_EQ(untyped.RequestLine, "PUT /a/untyped HTTP/1.0");
    // An empty type must leave the header out altogether, not send it empty or fall back on a
    // default.
    EXPECT_FALSE(Header(untyped, "content-type"));
    EXPECT_EQ(Header(untyped, "content-length"), "1");
    EXPECT_EQ(untyped.Body, "x");
}

TEST(Transport, withoutCredentialsNoAuthorizationIsSent) {
    RawServer server;
    THTTP http;
    http.Server.Host = "127.0.0.1";
    http.Server.Port = server.Port();
    http.Agent = "Quillet";
    // Only the request matters here, so no answer is queued and the result is ignored.
    http.Get("/x");
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_FALSE(Header(ParseRequest(requests[0]), "authorization").has_value());
}

TEST(Transport, pathGoesOutUnchanged) {
    struct Row {
        std::string Path;
        std::string Target;
    };
    // Doubled slashes, dot segments and ready-made escapes such as %41 must not be tidied up,
    // since the server would then see another path. Only bytes that do not fit are escaped: a
    // blank becomes %20, the hash sign %23, because it would otherwise start a fragment, and the
    // two bytes of é become %C3%A9.
    const std::vector<Row> rows = {
        {"/", "/"},
        {"//QuilletProbe", "//QuilletProbe"},
        {"/a//images/manage_workspace", "/a//images/manage_workspace"},
        {"/a/../b/./c", "/a/../b/./c"},
        {"/a/b?x=1&y=%41", "/a/b?x=1&y=%41"},
        // Bytes that cannot stand in a request line travel as escapes, which
        // the server decodes to the same id.
        {"/my folder/x#1", "/my%20folder/x%231"},
        {"/caf\xc3\xa9", "/caf%C3%A9"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.Path);
        RawServer server;
        Send(TVerb::Post, server.Port(), row.Path, "<x/>");
        const auto requests = server.Requests();
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(ParseRequest(requests[0]).RequestLine, "POST " + row.Target + " HTTP/1.0");
    }
}

TEST(Transport, portOutsideSixteenBitsIsARangeError) {
    RawServer server;
    // 65536 is the first value past the 16-bit range. Cut down to 16 bits, 70000 would turn into
    // the valid port 4464, so the range has to be checked before any conversion. The last entry is
    // the smallest int32_t, written as a difference because 2147483648 does not fit an int.
    for (int32_t port : {70000, 65536, -1, int32_t(-2147483647 - 1)}) {
        SCOPED_TRACE(port);
        THTTP http;
        http.Server.Host = "127.0.0.1";
        http.Server.Port = port;
        // The old text makes the check after the call meaningful: Response must be emptied even
        // when Get ends by throwing.
        http.Response = "old";
        try {
            http.Get("/x");
            ADD_FAILURE() << "no error";
        } catch (const ERangeError &e) {
            EXPECT_STREQ(e.what(), "Range check error");
        }
        EXPECT_EQ(http.Response, "");

        TXMLRPC rpc;
        rpc.Server.Host = "127.0.0.1";
        rpc.Server.Port = port;
        EXPECT_THROW(rpc.Post("/x", "<x/>"), ERangeError);
    }
    EXPECT_TRUE(server.Requests().empty());
}

TEST(Transport, proxyComesFromTheEnvironment) {
    RawServer proxy;
    // The environment belongs to the whole process, so the proxy setting is put back for the tests
    // that follow. The value is copied into a string because setenv may invalidate the pointer
    // from getenv.
    const std::optional<std::string> saved = [] () -> std::optional<std::string> {
        const char *v = std::getenv("http_proxy");
        return v ? std::optional<std::string>(v) : std::nullopt;
    }();
    ::setenv("http_proxy", ("http://127.0.0.1:" + std::to_string(proxy.Port())).c_str(), 1);
    ::unsetenv("no_proxy");

    // Names under .invalid never resolve, so this request can only arrive anywhere by way of the
    // proxy.
    Send(TVerb::Get, 8080, "/a/QuilletProbe", "", "zope.invalid");
    // Port 0 leaves the choice to the client: the default HTTP port.
    Send(TVerb::Post, 0, "/a", "<x/>", "zope.invalid");
    ::setenv("no_proxy", "zope.invalid", 1);
    // With the host listed in no_proxy the client goes direct and fails to resolve the name. That
    // gives the empty answer and leaves the proxy's count at two.
    const TClientResult direct = Send(TVerb::Get, 8080, "/a/QuilletProbe", "", "zope.invalid");

    // The setting is restored before the checks, because a failed assertion leaves the test at
    // once and would skip it.
    if (saved)
        ::setenv("http_proxy", saved->c_str(), 1);
    else
        ::unsetenv("http_proxy");
    ::unsetenv("no_proxy");

    const auto requests = proxy.Requests();
    ASSERT_EQ(requests.size(), 2u);
    // A proxy is sent the full address in place of the bare path. A given port shows up in it,
    // while port 0 leaves it out, as the next check expects.
    EXPECT_EQ(ParseRequest(requests[0]).RequestLine, "GET http://zope.invalid:8080/a/QuilletProbe HTTP/1.0");
    EXPECT_EQ(ParseRequest(requests[1]).RequestLine, "POST http://zope.invalid/a HTTP/1.0");
    EXPECT_EQ(direct.Returned, "");
}

TEST(Transport, oneCookieStoreServesBothClients) {
    // The store outlives the single client, so cookies left by earlier tests are dropped first.
    HttpClearCookies();
    RawServer server;
    // Path=/ makes a cookie received under /a valid for /b as well. The %0A in its value has to
    // come back exactly as it was sent.
    server.Queue("HTTP/1.0 200 OK\r\nSet-Cookie: __cp=eJy%0A; Path=/\r\nContent-Length: 2\r\n\r\nok");
    Send(TVerb::Post, server.Port(), "/a", "<cut/>");
    Send(TVerb::Post, server.Port(), "/b", "<paste/>");
    Send(TVerb::Get, server.Port(), "/b/QuilletProbe");
    HttpClearCookies();
    // After the second clearing the same request as before goes out without the cookie, which
    // shows that HttpClearCookies empties the store both clients use.
    Send(TVerb::Post, server.Port(), "/b", "<paste/>");

    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_FALSE(Header(ParseRequest(requests[0]), "cookie").has_value());
    EXPECT_EQ(Header(ParseRequest(requests[1]), "cookie"), std::optional<std::string>("__cp=eJy%0A"));
    EXPECT_EQ(Header(ParseRequest(requests[2]), "cookie"), std::optional<std::string>("__cp=eJy%0A"));
    EXPECT_FALSE(Header(ParseRequest(requests[3]), "cookie").has_value());
}

TEST(Transport, digestChallengeIsAnswered) {
    RawServer server;
    const std::string challenge =
        "HTTP/1.0 401 Unauthorized\r\nWWW-Authenticate: Digest realm=\"Zope\", nonce=\"0123456789abcdef\", "
        "qop=\"auth\"\r\nContent-Length: 0\r\n\r\n";
    // The challenge is queued twice before the grant, so the client has to carry on past a second
    // 401 to get the final answer.
    server.Queue(challenge);
    server.Queue(challenge);
    server.Queue(Ok("granted"));
    const TClientResult r = Send(TVerb::Post, server.Port(), "/a/m", "<x/>");
    EXPECT_EQ(r.Returned, "granted");
    const auto requests = server.Requests();
    // The last request is the one looked at, since the test does not fix how many the exchange
    // takes; back() needs at least one.
    ASSERT_FALSE(requests.empty());
    const auto auth = Header(ParseRequest(requests.back()), "authorization");
    ASSERT_TRUE(auth.has_value());
    // Searching backwards from position 0 can match only at the very start, so this tests the
    // prefix without scanning the rest.
    EXPECT_EQ(auth->rfind("Digest username=\"admin\"", 0), 0u) << *auth;
}

TEST(Transport, aReaderSeesTheAnswerThatCountsAsItArrives) {
    // A source with an entity or a letter beyond ASCII every few bytes, so
    // that pieces of any size split some of them.
    std::string source;
    // The remainder is a single digit, so each line has 33 bytes. After 1212 lines the text has
    // 39996, one more is added, and the source ends at 40029 bytes.
    for (int i = 0; source.size() < 40000; ++i)
        source += "<p class=\"c" + std::to_string(i % 7) + "\">caf\xc3\xa9 & cr\xc3\xa8me</p>\n";
    const std::string head = "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<methodResponse>\n<params>\n<param>\n"
                             "<value><string>";
    const std::string tail = "</string></value>\n</param>\n</params>\n</methodResponse>\n";
    // The source is escaped once for the wire, and the stream must undo exactly that, handing back
    // the source while head and tail remain as the frame.
    const std::string answer = head + EscapeMarkup(source) + tail;
    const std::string shortSource = "a <b>&amp;</b> caf\xc3\xa9";
    const std::string shortAnswer = head + EscapeMarkup(shortSource) + tail;
    // The first challenge comes with a body of its own, which must not
    // count for the answer that follows.
    const std::string wrong = head + "wrong";
    // The text stops after the header's name, so that each use can add its own length and body.
    const std::string challenge = "HTTP/1.0 401 Unauthorized\r\nWWW-Authenticate: Digest realm=\"Zope\", "
                                  "nonce=\"0123456789abcdef\", qop=\"auth\"\r\nContent-Length: ";
    struct Row {
        const char *Name;
        std::vector<RawServer::Answer> Answers;
        std::string Source;   // empty: the answer does not count, and is read whole
    };
    // The third field is the size of the pieces sent. Pieces of 4 bytes cannot hold the five
    // characters of &amp;, so that entity is split. The cut-off row announces the full length but
    // sends 20000 bytes, so the transfer fails and what the stream had already taken must not
    // count.
    const std::vector<Row> rows = {
        {"in one piece", {{Ok(answer)}}, source},
        {"in pieces of 997 bytes", {{Ok(answer), false, 997}}, source},
        {"a short one in pieces of 4 bytes", {{Ok(shortAnswer), false, 4}}, shortSource},
        {"after a Digest challenge with a body",
         {{challenge + std::to_string(wrong.size()) + "\r\n\r\n" + wrong}, {challenge + "0\r\n\r\n"},
          {Ok(answer), false, 997}},
         source},
        {"cut off part-way",
         {{"HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(answer.size()) + "\r\n\r\n" +
               answer.substr(0, 20000),
           false, 997}},
         ""},
        {"without Content-Length", {{"HTTP/1.0 200 OK\r\n\r\n" + answer, false, 997}}, source},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.Name);
        RawServer server;
        for (const RawServer::Answer &a : row.Answers)
            server.Queue(a);
        TXMLRPC rpc;
        rpc.Server.Host = "127.0.0.1";
        rpc.Server.Port = server.Port();
        rpc.Server.UserName = "admin";
        rpc.Server.Password = "secret";
        // The client keeps only a pointer to the stream, so the stream has to stay alive until
        // Post has returned.
        TAnswerStream stream;
        rpc.Reader = &stream;
        const std::string returned = rpc.Post("/a/m", BuildMethodCall({"manage_DAVget"}));
        EXPECT_TRUE(returned == rpc.Response);
        // This is the text left for the XML reader once the transfer is over: the bare frame if
        // the long string was cut out on the way, or else the returned answer unchanged.
        const std::string input = stream.ReaderInput(returned);
        EXPECT_EQ(stream.Cut(), !row.Source.empty());
        if (stream.Cut()) {
            // Although the stream took the source out as it arrived, the client still returns the
            // complete answer, still escaped.
            EXPECT_EQ(returned, head + EscapeMarkup(row.Source) + tail);
            EXPECT_EQ(input, head + tail);
            EXPECT_TRUE(stream.Text == row.Source);
        } else {
            EXPECT_TRUE(input == returned);
        }
    }
}

TEST(Transport, failedConnectionsGiveTheEmptyAnswer) {
    // Nothing listens on this port, so the connection itself fails, unlike the server below, which
    // accepts and then stays silent.
    const int closed = RawServer::ClosedPort();
    for (TVerb verb : {TVerb::Get, TVerb::Post}) {
        const TClientResult r = Send(verb, closed, "/a", "<x/>");
        EXPECT_EQ(r.Returned, "");
        EXPECT_GE(r.Elapsed, 0.0);
    }
    // A server that takes the request and never answers.
    RawServer server;
    server.Queue(RawServer::Answer{"", true});
    EXPECT_EQ(Send(TVerb::Post, server.Port(), "/a", "<x/>", "127.0.0.1", 1000).Returned, "");
    // One request and no more: a stalled call must not be sent again, since the server may already
    // have acted on it.
    EXPECT_EQ(server.Requests().size(), 1u);
}

TEST(Transport, aHandshakeThatNeverComesEndsAfterItsOwnLimit) {
    // A port that takes the connection and never speaks TLS, as a plain
    // HTTP server waits for a request line that never comes.
    RawServer server;
    server.Queue(RawServer::Answer{"", true});
    THTTP http;
    http.Server.Host = "127.0.0.1";
    http.Server.Port = server.Port();
    http.Server.Https = true;
    // Only the handshake limit is shortened. The stall limit keeps its default, so it is this
    // setting that has to end the call.
    http.HandshakeTimeoutMs = 1000;
    // The steady clock is used because a change of the system time during the test would distort
    // the measured duration.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(http.Get("/a"), "");
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(http.Fault, TTransferFault::TimedOut);
    // The fault kind says only that time ran out; the reason has to name the handshake, which
    // tells this case from a stalled transfer.
    EXPECT_NE(http.FaultReason.find("TLS handshake"), std::string::npos) << "[" << http.FaultReason << "]";
    // Well before the connection's own limit of a minute.
    EXPECT_LT(took, 10.0);
}
