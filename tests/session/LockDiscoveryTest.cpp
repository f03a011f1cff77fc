// Reading Zope's lock discovery: the answers as real Zope 5.13 and 6.2 send
// them (a folder's PROPFIND Depth 1, an object's, a LOCK's), with what they
// hold that is not well-formed XML.

#include "session/Locks.h"

#include <gtest/gtest.h>

namespace {

// A locked child among unlocked ones, as a colleague's lock shows to the
// admin: the owner unescaped, the token made up.
const char kFolder[] =
    "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<d:multistatus xmlns:d=\"DAV:\">\n<d:response>\n"
    "<d:href>/lk/</d:href>\n<d:propstat>\n  <d:prop>\n<n:lockdiscovery xmlns:n=\"DAV:\">\n\n"
    "</n:lockdiscovery>\n  </d:prop>\n  <d:status>HTTP/1.1 200 OK</d:status>\n</d:propstat>\n</d:response>\n"
    "<d:response>\n<d:href>/lk/dm%20two</d:href>\n<d:propstat>\n  <d:prop>\n"
    "<n:lockdiscovery xmlns:n=\"DAV:\">\n\n <n:activelock>\n  <n:locktype><n:write/></n:locktype>\n"
    "  <n:lockscope><n:exclusive/></n:lockscope>\n  <n:depth>0</n:depth>\n"
    "  <n:owner>b'Colleague & co'</n:owner>\n  <n:timeout>Second-900</n:timeout>\n  <n:locktoken>\n"
    "   <n:href>opaquelocktoken:this-is-a-faked-no-permission-token</n:href>\n  </n:locktoken>\n"
    " </n:activelock>\n\n</n:lockdiscovery>\n  </d:prop>\n  <d:status>HTTP/1.1 200 OK</d:status>\n"
    "</d:propstat>\n</d:response>\n<d:response>\n<d:href>/lk/dm3</d:href>\n<d:propstat>\n  <d:prop>\n"
    "<n:lockdiscovery xmlns:n=\"DAV:\">\n\n</n:lockdiscovery>\n  </d:prop>\n"
    "  <d:status>HTTP/1.1 200 OK</d:status>\n</d:propstat>\n</d:response>\n</d:multistatus>";

std::string OneLock(const std::string &owner, const std::string &token) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<d:prop xmlns:d=\"DAV:\">\n <d:lockdiscovery>\n"
           "   <d:activelock>\n  <d:locktype><d:write/></d:locktype>\n"
           "  <d:lockscope><d:exclusive/></d:lockscope>\n  <d:depth>0</d:depth>\n  <d:owner>" +
           owner + "</d:owner>\n  <d:timeout>Second-600</d:timeout>\n  <d:locktoken>\n   <d:href>" + token +
           "</d:href>\n  </d:locktoken>\n </d:activelock>\n\n </d:lockdiscovery>\n</d:prop>";
}

}  // namespace

TEST(LockDiscoveryTest, AFoldersAnswerNamesEachChildWithItsLockAndHidesAnothersToken) {
    const auto found = ReadLockDiscovery(kFolder);
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0].first, "/lk/");
    EXPECT_FALSE(found[0].second.Locked);
    EXPECT_EQ(found[1].first, "/lk/dm%20two");
    EXPECT_TRUE(found[1].second.Locked);
    EXPECT_EQ(found[1].second.Owner, "Colleague & co");
    EXPECT_EQ(found[1].second.TimeoutSeconds, 900);
    EXPECT_FALSE(found[1].second.Own());
    EXPECT_EQ(found[1].second.TakenAt, 0.0);
    EXPECT_FALSE(found[2].second.Locked);
}

TEST(LockDiscoveryTest, OwnersComeBackAsTheTextTheirTakerSent) {
    const std::string token = "opaquelocktoken:0.81-0.94-00105A989226:1798209032.165";
    struct Case {
        std::string Written, Read;
    };
    // As Zope writes the owner: the bytes repr of what it parsed.
    for (const Case &c : std::vector<Case>{{"b'Quillet'", "Quillet"},
                                           {"b\"caf\\xc3\\xa9 it's\"", "caf\xc3\xa9 it's"},
                                           {"b'a \\\\ b'", "a \\ b"},
                                           {"b'<D:href>mailto:jane@example.org</D:href>'", "mailto:jane@example.org"},
                                           {"", ""}}) {
        SCOPED_TRACE(c.Written);
        const auto found = ReadLockDiscovery(OneLock(c.Written, token));
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].first, "");
        EXPECT_EQ(found[0].second.Owner, c.Read);
        // The user's own lock: its token, and the time Zope wrote into it.
        EXPECT_EQ(found[0].second.Token, token);
        EXPECT_TRUE(found[0].second.Own());
        EXPECT_DOUBLE_EQ(found[0].second.TakenAt, 1798209032.165);
    }
}
