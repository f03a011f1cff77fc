#pragma once
// The server one connection talks to: where it is and who the user is.
// Both clients and every address built for the browser view take the
// server's host and port from here, so the scheme, the brackets of an IPv6
// address and the port are written in one place.

#include <cstdint>
#include <string>

struct TServer {
    std::string Host;
    int32_t Port = 0;   // 0..65535; 0 means the scheme's default port
    std::string UserName;
    std::string Password;

    // "http://host:port", without ":port" when the port is 0.
    std::string Origin() const;
    // Whether an address's host and port name this server.
    bool Is(const std::string &host, int32_t port) const;
};

// The host as it stands in an address: a bare IPv6 address in brackets.
std::string UrlHost(const std::string &host);

// Whether a host name or address is this machine's loopback: 127.0.0.0/8,
// ::1 (bracketed or not) or "localhost".  Nothing sent to it crosses the
// network.
bool IsLoopbackHost(const std::string &host);

// "http://", the host, ":", the port text exactly as given, "/" and the
// path: the browser view's addresses follow what the settings window shows.
std::string BrowserAddress(const std::string &host, const std::string &portText, const std::string &path);
