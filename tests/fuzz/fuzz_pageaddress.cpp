// libFuzzer target: which object of the tree a browser page shows
// (session/PageAddress PageObjectIds).
//
// The input: its first byte picks the connected server (the low three bits
// its host as a user could type it, the next two its port, the next one
// HTTPS), the bytes up to the first line feed are the tree's root path,
// the rest is the page's address.
//
// Invariants:
// - It reads within its texts and throws nothing (ASan, UBSan, the
//   library's assertions, an uncaught exception ends the run).
// - What it gives is a path the publisher walks: ids that are not empty,
//   not "." nor "..", and hold no "/".
// - It is this server's path: the address names nothing on the same host
//   under another port or the other scheme.
// - Written back as an address of the server the way Quillet writes the
//   browser's addresses (the server's origin, the root, the ids
//   %-escaped), it gives the same ids, and so does that object's
//   management page; the root's own management page gives no ids, for
//   every host a user can type.

#include "FuzzCheck.h"

#include "net/Server.h"
#include "session/PageAddress.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using TIds = std::vector<std::string>;

std::string Shown(const TIds &ids) {
    std::string out = "[";
    for (const std::string &id : ids)
        out += (out.size() > 1 ? " " : "") + ::Shown(id);
    return out + "]";
}

std::string Shown(const std::optional<TIds> &ids) { return ids ? Shown(*ids) : std::string("nothing"); }

// An id as an address carries it: every byte but the unreserved ones as %XX.
std::string Escaped(const std::string &id) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : id) {
        const unsigned char b = static_cast<unsigned char>(c);
        if ((b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') || b == '-' || b == '.' ||
            b == '_' || b == '~') {
            out += c;
        } else {
            out += '%';
            out += kHex[b >> 4];
            out += kHex[b & 15];
        }
    }
    return out;
}

bool IsManagementName(const std::string &id) { return id == "manage" || id.rfind("manage_", 0) == 0; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0)
        return 0;
    static const char *const kHosts[] = {"127.0.0.1",    "localhost", "LocalHost", "::1", "[::1]",
                                         "zope.example", "Zope.Example.", ""};
    static const int32_t kPorts[] = {0, 80, 443, 8080};
    TServer server;
    server.Host = kHosts[data[0] & 7];
    server.Port = kPorts[(data[0] >> 3) & 3];
    server.Https = (data[0] >> 5) & 1;
    const std::string rest(reinterpret_cast<const char *>(data) + 1, size - 1);
    const size_t lineEnd = rest.find('\n');
    const std::string root = lineEnd == std::string::npos ? std::string("/") : rest.substr(0, lineEnd);
    const std::string address = lineEnd == std::string::npos ? rest : rest.substr(lineEnd + 1);
    const std::string where = Shown(address) + " under " + Shown(root) + " on " + server.Origin();

    // The root as the tree's requests carry it; only a "?" or "#" in it is
    // escaped, since it would end the address's path.
    std::string back = server.Origin() + "/";
    for (const char c : root)
        back += c == '?' ? std::string("%3F") : c == '#' ? std::string("%23") : std::string(1, c);
    // The root's own management page, on any server a user can name.
    if (!server.Host.empty()) {
        const std::optional<TIds> top = PageObjectIds(back + "/manage_main", server, root);
        FUZZ_CHECK(top == TIds{}, "the root " + Shown(back + "/manage_main") + " gives " + Shown(top));
    }

    const std::optional<TIds> ids = PageObjectIds(address, server, root);
    if (!ids)
        return 0;
    for (const std::string &id : *ids) {
        FUZZ_CHECK(!id.empty() && id != "." && id != "..", where + " gives the id " + Shown(id));
        FUZZ_CHECK(id.find('/') == std::string::npos, where + " gives the id " + Shown(id));
    }

    TServer otherPort = server;
    otherPort.Port = server.EffectivePort() == 8080 ? 8081 : 8080;
    TServer otherScheme = server;
    otherScheme.Https = !server.Https;
    otherScheme.Port = server.EffectivePort();
    FUZZ_CHECK(!PageObjectIds(address, otherPort, root), where + " names port " + std::to_string(otherPort.Port));
    FUZZ_CHECK(!PageObjectIds(address, otherScheme, root), where + " names the other scheme as well");

    for (const std::string &id : *ids)
        back += "/" + Escaped(id);
    // An object whose id is a management page's name is taken for its
    // folder's management page.
    if (!ids->empty() && !IsManagementName(ids->back())) {
        const std::optional<TIds> again = PageObjectIds(back, server, root);
        FUZZ_CHECK(again == ids, where + " gives " + Shown(ids) + ", " + Shown(back) + " " + Shown(again));
    }
    const std::optional<TIds> managed = PageObjectIds(back + "/manage_main", server, root);
    FUZZ_CHECK(managed == ids, where + " gives " + Shown(ids) + ", its management page " + Shown(managed));
    return 0;
}
