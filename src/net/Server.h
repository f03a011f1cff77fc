#pragma once
// The server one connection talks to: where it is, over which scheme, who
// the user is and which certificate the user trusted for it.  Both clients
// and every address built for the browser view take the server's scheme,
// host and port from here, so the scheme, the brackets of an IPv6 address
// and the port are written in one place.

#include <cstdint>
#include <string>

// How a connection speaks to the server: XML-RPC where it answers, plain
// HTTP (form posts, WebDAV) where it is switched off; found out on
// connecting (Auto), or as the user chose.
enum class TProtocol { Auto, XmlRpc, Http };

struct TServer {
    std::string Host;
    int32_t Port = 0;     // 0..65535; 0 means the scheme's default port
    std::string UserName;
    std::string Password;
    bool Https = false;   // https:// rather than http://
    // The fingerprint of the public key the user trusted for this server
    // (net/Tls.h); empty when its certificate must verify against the
    // system's certificate authorities.
    std::string TrustedKey;
    TProtocol Protocol = TProtocol::Auto;

    // "http://host:port" (or "https://"), without ":port" when the port is 0.
    std::string Origin() const;
    // The port a connection goes to: Port, or the scheme's default.
    int32_t EffectivePort() const;
    // "host:port" as the user is told of the server.
    std::string HostPort() const;
    // Whether an address's scheme, host and port name this server.
    bool Is(bool https, const std::string &host, int32_t port) const;
};

// "https://" or "http://".
std::string SchemePrefix(bool https);
// 443 or 80.
int32_t DefaultPort(bool https);

// The host as it stands in an address: a bare IPv6 address in brackets.
std::string UrlHost(const std::string &host);

// Whether a host name or address is this machine's loopback: 127.0.0.0/8,
// ::1 (bracketed or not) or "localhost".  Nothing sent to it crosses the
// network.
bool IsLoopbackHost(const std::string &host);

// The scheme, the host, ":", the port text exactly as given, "/" and the
// path: the browser view's addresses follow what the settings window shows.
std::string BrowserAddress(bool https, const std::string &host, const std::string &portText,
                           const std::string &path);
