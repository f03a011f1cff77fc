#pragma once
// What a server's WebDAV lock discovery tells of a lock, and its reading
// (ZopeSession_Locks.cpp).

#include <string>
#include <utility>
#include <vector>

// One WebDAV lock on an object, as the server's lock discovery tells it
// (ZopeSession_Locks.cpp).  Zope names neither the user who took it nor
// when: it gives the owner text its taker sent, the timeout as set when it
// was taken or last refreshed, and the token only to the user who took it
// (others see a made-up one).
struct TLockInfo {
    bool Locked = false;
    std::string Owner;                // the taker's owner text, as text; empty when none
    std::string Token;                // the lock's token: shown to its own user only, else empty
    long long TimeoutSeconds = -1;    // -1: not told
    // For a lock of the user's own: when its token was made (Zope writes
    // the time into it), in seconds since 1970; 0 when not known.
    double TakenAt = 0;
    bool Own() const { return Locked && !Token.empty(); }
};

// Reads a lock discovery: a PROPFIND multistatus, each response's href
// (as sent, undecoded) with its first active lock, in order; or a LOCK's
// answer (a bare prop), one entry with an empty href.  Tolerant of what
// Zope writes into it unescaped (an owner's "&").
std::vector<std::pair<std::string, TLockInfo>> ReadLockDiscovery(const std::string &answer);
