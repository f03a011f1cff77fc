/*
 * Builds the texts that name a server and decides whether two addresses, or an address and this
 * machine, are the same. A stored port of 0 stands for the scheme's default: Origin leaves it out,
 * while HostPort and Is work with the number from EffectivePort.
 */
#include "net/Server.h"

#include "lib/StringLib.h"

#include <algorithm>

#include <arpa/inet.h>

std::string SchemePrefix(bool https) { return https ? "https://" : "http://"; }

int32_t DefaultPort(bool https) { return https ? 443 : 80; }

std::string UrlHost(const std::string &host) {
    // Two colons or more mark a bare IPv6 address, so "::1" becomes "[::1]", while "host:80" and
    // an already bracketed address stay as they are.
    if (std::count(host.begin(), host.end(), ':') >= 2 && host[0] != '[')
        return '[' + host + ']';
    return host;
}

std::string TServer::Origin() const {
    std::string url = SchemePrefix(Https) + UrlHost(Host);
    if (Port != 0)
        url += ':' + std::to_string(Port);
    return url;
}

int32_t TServer::EffectivePort() const { return Port == 0 ? DefaultPort(Https) : Port; }

std::string TServer::HostPort() const { return UrlHost(Host) + ":" + std::to_string(EffectivePort()); }

bool TServer::Is(bool https, const std::string &host, int32_t port) const {
    // The caller passes a real port: a server stored with https and port 0 matches 443, never 0.
    // The host must match exactly, letter case and brackets included.
    return !Host.empty() && https == Https && host == Host && port == EffectivePort();
}

bool IsLoopbackHost(const std::string &host) {
    std::string name = host;
    if (name.size() > 2 && name.front() == '[' && name.back() == ']')
        name = name.substr(1, name.size() - 2);
    // A trailing dot names the same host, fully qualified.
    if (!name.empty() && name.back() == '.')
        name.pop_back();
    if (SameText(name, "localhost"))
        return true;
    // Only the strict dotted form: inet_pton takes no "127.1" shorthand,
    // which resolvers would read as 127.0.0.1 but which stays a name here
    // and so counts as remote.
    in_addr v4{};
    if (inet_pton(AF_INET, name.c_str(), &v4) == 1)
        return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    if (inet_pton(AF_INET6, name.c_str(), &v6) == 1)
        return IN6_IS_ADDR_LOOPBACK(&v6);
    return false;
}

std::string BrowserAddress(bool https, const std::string &host, const std::string &portText,
                           const std::string &path) {
    // The slash is added here, so path comes without a leading one.
    return SchemePrefix(https) + UrlHost(host) + ":" + portText + "/" + path;
}
