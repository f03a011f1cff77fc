// Which object a page's address shows.

#include "session/PageAddress.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

// Gives PageObjectIds an address, a server and a root folder, and compares the ids it returns,
// outermost first. The first table keeps one server and varies path, query and root; the second
// keeps the root at "/" and varies host and port, asking only whether ids came back. An empty list
// and nullopt are different answers: the first is the root folder itself, the second an address
// outside this server or root.
TEST(PageObjectIds, walksTheAddressAsThePublisherWould) {
    TServer server;
    server.Host = "127.0.0.1";
    server.Port = 8080;
    using Ids = std::vector<std::string>;
    struct Case {
        std::string address, root;
        std::optional<Ids> ids;
    };
    // Decoding happens once and before the split: /x/..%2Fa/b%2F%2E%2E%2Fc becomes /x/../a/b/../c
    // and leaves a, c, while b%252F becomes b%2F and stays one id. The root is matched by whole
    // segments, so /sitemap is not below /site, and a slash at the root's end changes nothing.
    const std::vector<Case> cases = {
        {"http://127.0.0.1:8080/", "/", Ids{}},
        {"http://127.0.0.1:8080", "/", Ids{}},
        {"http://127.0.0.1:8080/a/m", "/", Ids{"a", "m"}},
        // The tree's own addresses begin with a double slash.
        {"http://127.0.0.1:8080//a//m/", "/", Ids{"a", "m"}},
        {"http://127.0.0.1:8080/a/manage_main", "/", Ids{"a"}},
        {"http://127.0.0.1:8080/a/m/manage_workspace", "/", Ids{"a", "m"}},
        {"http://127.0.0.1:8080/a/m/manage_propertiesForm", "/", Ids{"a", "m"}},
        {"http://127.0.0.1:8080/manage", "/", Ids{}},
        {"http://127.0.0.1:8080/a/manage_main?x=1#top", "/", Ids{"a"}},
        {"http://127.0.0.1:8080/a/b%20c/%C3%A9", "/", Ids{"a", "b c", "\xC3\xA9"}},
        {"http://127.0.0.1:8080/a/./b/../c", "/", Ids{"a", "c"}},
        // The server decodes the path before it splits it (as Zope 5.13
        // behind waitress does): an escaped slash parts ids, and escaped
        // dots step as dots do.
        {"http://127.0.0.1:8080/a%2Fm", "/", Ids{"a", "m"}},
        {"http://127.0.0.1:8080/a%2f%2Fm%2F", "/", Ids{"a", "m"}},
        {"http://127.0.0.1:8080/x/..%2Fa/b%2F%2E%2E%2Fc", "/", Ids{"a", "c"}},
        {"http://127.0.0.1:8080/site%2Fa", "/site", Ids{"a"}},
        {"http://127.0.0.1:8080/a/b%252F", "/", Ids{"a", "b%2F"}},
        {"HTTP://127.0.0.1:8080/a", "/", Ids{"a"}},
        {"http://user@127.0.0.1:8080/a", "/", Ids{"a"}},
        // Below another root folder.
        {"http://127.0.0.1:8080/site/a/m", "/site", Ids{"a", "m"}},
        {"http://127.0.0.1:8080/site", "/site/", Ids{}},
        {"http://127.0.0.1:8080/site/manage_main", "/site", Ids{}},
        {"http://127.0.0.1:8080/other/a", "/site", std::nullopt},
        {"http://127.0.0.1:8080/sitemap", "/site", std::nullopt},
        {"http://127.0.0.1:8080/", "/site", std::nullopt},
        // Another server, another scheme, no address at all.
        {"http://127.0.0.1:8081/a", "/", std::nullopt},
        {"http://127.0.0.2:8080/a", "/", std::nullopt},
        {"http://127.0.0.1/a", "/", std::nullopt},
        {"https://127.0.0.1:8080/a", "/", std::nullopt},
        {"file:///tmp/QLET1/QuilletHelp.html", "/", std::nullopt},
        {"about:blank", "/", std::nullopt},
        {"http://127.0.0.1:99999/a", "/", std::nullopt},
        {"http://127.0.0.1:80x/a", "/", std::nullopt},
    };
    for (const Case &c : cases) {
        // The root belongs in the trace because the same address can stand under two roots: the
        // bare server address gives an empty list under "/" and nullopt under "/site".
        SCOPED_TRACE(c.address + " under " + c.root);
        EXPECT_EQ(PageObjectIds(c.address, server, c.root), c.ids);
    }
}

TEST(PageObjectIds, knowsTheServerByItsHostAndPort) {
    struct Case {
        std::string host;
        int32_t port;
        std::string address;
        bool same;
    };
    // Port 0 in the settings means http's default, so it matches an address with :80 as well as
    // one with no port, and a set port 80 matches an address that leaves it out. Host names
    // compare without case, and an empty host matches no address.
    const std::vector<Case> cases = {
        {"LocalHost", 8080, "http://localhost:8080/a", true},
        {"zope.example", 0, "http://zope.example/a", true},
        {"zope.example", 0, "http://zope.example:80/a", true},
        {"zope.example", 80, "http://zope.example/a", true},
        {"::1", 8080, "http://[::1]:8080/a", true},
        {"::1", 8080, "http://[::1]/a", false},
        // The host as the settings may hold it, in the address's brackets.
        {"[::1]", 8080, "http://[::1]:8080/a", true},
        {"[::1]", 8080, "http://[::1]:8081/a", false},
        {"", 0, "http://zope.example/a", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.address);
        TServer server;
        server.Host = c.host;
        server.Port = c.port;
        // The path is /a in each case, so only the server decides whether a value comes back.
        EXPECT_EQ(PageObjectIds(c.address, server, "/").has_value(), c.same);
    }
}
