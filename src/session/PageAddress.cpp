/*
 * Turns a browser address into the ids of an object below the configured root, or into nothing
 * when it belongs elsewhere. PageObjectIds cuts the address into scheme, authority and path, and
 * looks at the path only once scheme, host and port match the server. The page's path and the
 * root's both go through Segments, so they are decoded and cleaned up alike before they are
 * compared id by id.
 */
#include "session/PageAddress.h"

#include "lib/StringLib.h"

#include <cstdint>

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string PercentDecoded(const std::string &text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // Both digits must lie inside the text, so a final "%4" is copied as it stands. "%41"
        // gives 4 * 16 + 1 = 65, "A". One pass only: "%2541" becomes "%41", not "A".
        if (text[i] == '%' && i + 2 < text.size() && HexDigit(text[i + 1]) >= 0 && HexDigit(text[i + 2]) >= 0) {
            out += char(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

namespace {

// The segments of a path as the publisher walks them: the server decodes
// the path first and splits it then, so that an escaped slash parts two
// ids and escaped dots step as dots do.
std::vector<std::string> Segments(const std::string &path) {
    std::vector<std::string> out;
    for (const std::string &s : SplitAt(PercentDecoded(path), '/')) {
        if (s.empty() || s == ".")
            continue;
        if (s == "..") {
            // Steps above the top are dropped: "/a/../../b" leaves just "b".
            if (!out.empty())
                out.pop_back();
            continue;
        }
        out.push_back(s);
    }
    return out;
}

bool IsManagementName(const std::string &name) { return name == "manage" || name.rfind("manage_", 0) == 0; }

}  // namespace

std::optional<std::vector<std::string>> PageObjectIds(const std::string &address, const TServer &server,
                                                       const std::string &rootPath) {
    const bool https = StartsWithNoCase(address, "https://");
    const std::string scheme = SchemePrefix(https);
    if (!StartsWithNoCase(address, scheme))
        return std::nullopt;
    const std::string rest = address.substr(scheme.size());
    const size_t pathStart = rest.find_first_of("/?#");
    std::string authority = rest.substr(0, pathStart);
    std::string path = pathStart == std::string::npos ? std::string() : rest.substr(pathStart);
    path = path.substr(0, path.find_first_of("?#"));
    // A user name and password before the host go, up to the last "@".
    if (const size_t at = authority.rfind('@'); at != std::string::npos)
        authority.erase(0, at + 1);

    std::string host, portText;
    if (!authority.empty() && authority[0] == '[') {
        const size_t close = authority.find(']');
        if (close == std::string::npos)
            return std::nullopt;
        // The brackets go and the colons inside them are not taken for the port's: "[::1]:8080"
        // gives "::1" and "8080".
        host = authority.substr(1, close - 1);
        const std::string after = authority.substr(close + 1);
        if (!after.empty() && after[0] != ':')
            return std::nullopt;
        portText = after.empty() ? "" : after.substr(1);
    } else {
        const size_t colon = authority.find(':');
        host = authority.substr(0, colon);
        portText = colon == std::string::npos ? "" : authority.substr(colon + 1);
    }
    int32_t port = DefaultPort(https);
    if (!portText.empty()) {
        port = 0;
        for (char c : portText) {
            // Tested before each further digit, so port stays at or below 655359 and cannot
            // overflow; the check after the loop catches a last digit that went over, as in 65536.
            if (c < '0' || c > '9' || port > 65535)
                return std::nullopt;
            port = port * 10 + (c - '0');
        }
        if (port > 65535)
            return std::nullopt;
    }
    // Host names are not case-sensitive; the browser writes them in lower
    // case, and an IPv6 address in brackets, which the settings may hold
    // as well.
    std::string lowered;
    for (char c : server.Host)
        lowered += LowerAscii(c);
    if (lowered.size() > 2 && lowered.front() == '[' && lowered.back() == ']')
        lowered = lowered.substr(1, lowered.size() - 2);
    TServer same = server;
    same.Host = lowered;
    for (char &c : host)
        c = LowerAscii(c);
    if (!same.Is(https, host, port))
        return std::nullopt;

    std::vector<std::string> page = Segments(path);
    // Only the last segment can be the page's own name, and just one is taken off.
    if (!page.empty() && IsManagementName(page.back()))
        page.pop_back();
    const std::vector<std::string> root = Segments(rootPath);
    // A shorter page path lies above the root; leaving here also keeps page[i] in range below.
    if (page.size() < root.size())
        return std::nullopt;
    for (size_t i = 0; i < root.size(); ++i)
        if (page[i] != root[i])
            return std::nullopt;
    return std::vector<std::string>(page.begin() + long(root.size()), page.end());
}
