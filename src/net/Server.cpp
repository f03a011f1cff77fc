#include "net/Server.h"

#include <algorithm>

namespace {

const char *const kScheme = "http://";
constexpr int32_t kDefaultPort = 80;

}  // namespace

std::string UrlHost(const std::string &host) {
    if (std::count(host.begin(), host.end(), ':') >= 2 && host[0] != '[')
        return '[' + host + ']';
    return host;
}

std::string TServer::Origin() const {
    std::string url = kScheme + UrlHost(Host);
    if (Port != 0)
        url += ':' + std::to_string(Port);
    return url;
}

bool TServer::Is(const std::string &host, int32_t port) const {
    return !Host.empty() && host == Host && port == (Port == 0 ? kDefaultPort : Port);
}

std::string BrowserAddress(const std::string &host, const std::string &portText, const std::string &path) {
    return kScheme + UrlHost(host) + ":" + portText + "/" + path;
}
