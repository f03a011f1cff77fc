#pragma once
// THTTP: plain HTTP GET and PUT of a path on the server, over libcurl.
// Also the transport that TXMLRPC posts through: one place for every
// request.
//
// Every request is HTTP/1.0 with a fresh handle, agent and "Accept: */*",
// no cache, the proxy from the environment, and the credentials answering
// the server's challenge.  One cookie store serves the requests of one
// connection.  An answer counts only when it arrived whole: a failed
// transfer (refused, reset, cut short, timed out, too large) and a body of
// another length than the one announced give the empty answer, and the
// fault says which.  An answer without Content-Length is the body up to the
// connection's orderly end, as HTTP/1.0 allows (Zope streams a File of
// 64 KiB or more so); the answer's Announced says which it was.
//
// An https server's certificate must verify against the system's
// certificate authorities (or the client's CaFile), and its host name must
// match, unless the user trusted the server's key (TServer::TrustedKey):
// then that key and only that key is accepted.  A certificate that is not
// accepted ends the request before anything is sent.

#include "net/Server.h"
#include "net/Transfer.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Forgets every cookie: a new connection starts without the old one's.
void HttpClearCookies();

// Why a request gave no answer, apart from what the server said.
enum class TTransferFault {
    None,
    Unreachable,   // no connection could be made (refused, no route, no such host)
    TimedOut,      // connecting, a stalled answer or the whole request took too long
    Incomplete,    // the answer broke off or its length is not the one announced
    TooLarge,      // the answer is larger than the client takes
    Failed,        // any other failure of the transfer
    Untrusted,     // the server's certificate did not verify, or is not the trusted one
    Cancelled,     // the user stopped the request
};
// The fault in words, as the end of a sentence ("the server's answer was
// incomplete."); empty for None.  reason: libcurl's words for it, named
// for Untrusted.
std::string TransferFaultText(TTransferFault fault, const std::string &reason = std::string());

// What an answer's head says, and what a failed request leaves to tell the
// user.
struct TAnswerInfo {
    int Status = 0;            // the HTTP status; 0 when no answer came
    double Total = 0;          // the whole request, body included, in seconds
    TTransferFault Fault = TTransferFault::None;
    std::string Reason;        // libcurl's words for the failure
    std::string Fingerprint;   // Untrusted: the key the server showed (net/Tls.h), empty when unread
    int64_t Announced = -1;    // the Content-Length; -1: the body ended with the connection
    std::string Location;      // a redirect's target, as an absolute address
    std::string LockToken;     // a LOCK answer's Lock-Token, without its angle brackets
};

// Reads an answer's body as it arrives, on the thread that runs the
// request, so that the work on it is done by the time the last byte came.
// Begin comes before each answer (a request that answers a Digest challenge
// gets two), then each piece in order, exactly as the transport keeps it.
// Whether the answer counts is the transport's to say afterwards: a reader
// must check that what it read is what the request returned.
class TBodyReader {
public:
    virtual ~TBodyReader() = default;
    virtual void Begin() = 0;
    // announced: the body's length as the server announced it, -1 when it
    // did not.
    virtual void Take(std::string_view piece, int64_t announced) = 0;
};

// What one request needs.
struct THttpRequest {
    std::string Verb;        // "GET", "POST", "PUT", or another (LOCK, UNLOCK, PROPFIND, ...)
    TServer Server;
    std::string Path;        // used unchanged
    std::string Agent;
    // A POST goes with ContentType, "text/xml" (XML-RPC) when it is empty;
    // any other verb with a body or a ContentType with ContentType (none
    // when it is empty).  GET sends no body.  The bytes are the caller's and
    // must outlive the call.
    std::string_view Body;
    std::string ContentType;
    // Further header lines ("If: (<token>)", "Depth: 0").
    std::vector<std::string> Headers;
    std::string CaFile;      // certificate authorities to verify against instead of the system's
    long ConnectTimeoutMs = 60000;
    // Connecting to an https server, its TLS handshake included, takes at
    // most this (when shorter than ConnectTimeoutMs): a port that speaks
    // plain HTTP takes the connection and never answers the handshake.
    long HandshakeTimeoutMs = 15000;
    long StallTimeoutMs = 60000;
    long DeadlineMs = 120000;                     // the whole request
    size_t MaxAnswerBytes = size_t(64) << 20;     // the body, at most
    TTransferProgress *Progress = nullptr;        // filled while it runs; its Stop ends it
    TBodyReader *Reader = nullptr;                // sees the body as it arrives
};

// Sends one request; answer receives the body (empty on failure), in the
// room it already has: a caller that keeps its string from one request to
// the next writes large answers into memory it has already touched.
// elapsedSeconds covers connecting, sending and waiting for the answer's
// headers.  Throws ERangeError for a port outside 0..65535, before
// connecting.  info, when given, receives the answer's status and head, the
// whole request's duration, and why no answer came: libcurl's words for it
// and, for a certificate that was not accepted, the key the server showed
// (read on a connection of its own that sends nothing).
void HttpTransfer(const THttpRequest &request, std::string &answer, double &elapsedSeconds,
                  TAnswerInfo *info = nullptr);

// Names and values as an HTML form sends them
// (application/x-www-form-urlencoded): "id=a%20b&title=".
std::string FormEncode(const std::vector<std::pair<std::string, std::string>> &fields);

// A path as it goes out in the request line: unchanged but for the bytes
// that cannot stand there (blanks, control characters, bytes above 127)
// and "#", which are escaped; with a leading "/".
std::string RequestTarget(const std::string &path);

// What both clients hold: the server, the credentials, and the last
// request's path, answer and times.  Get, Put and Post return the answer
// they keep in Response: callers copy what they keep.
class THttpClient {
public:
    double Elapsed = 0;     // duration of the last request, in seconds
    TServer Server;
    std::string Agent;
    std::string Path;
    std::string Response;   // its room is kept from one request to the next
    // HTTP status of the last answer; 0 when there was none.  Only for
    // telling the user why something failed; callers never branch on it
    // for the protocol itself.
    int Status = 0;
    double Total = 0;       // the last request with its body, in seconds
    TTransferFault Fault = TTransferFault::None;   // of the last request
    // libcurl's words for the last request's fault; for Untrusted, the
    // fingerprint of the key the server showed (net/Tls.h).
    std::string FaultReason;
    std::string Fingerprint;
    // The last answer's Content-Length, -1 when its body ended with the
    // connection; a redirect's target; a LOCK's token.
    int64_t Announced = -1;
    std::string Location;
    std::string LockToken;
    // Certificate authorities to verify https servers against instead of
    // the system's (a test's own authority); empty: the system's.
    std::string CaFile;
    // Give up connecting, on an answer that stalls, or on the whole
    // request, after these; take no answer larger than MaxAnswerBytes.
    long ConnectTimeoutMs = 60000;
    long HandshakeTimeoutMs = 15000;
    long StallTimeoutMs = 60000;
    long DeadlineMs = 120000;
    size_t MaxAnswerBytes = size_t(64) << 20;
    // The running request's progress and stop flag, when someone watches.
    TTransferProgress *Progress = nullptr;
    // Reads the running request's answer as it arrives, when set.
    TBodyReader *Reader = nullptr;

    // Takes another client's settings (server, agent, certificate
    // authorities, time limits, the largest answer), not what its last
    // request left.
    void TakeSettings(const THttpClient &from);
    // Takes what another client's last request left (its path, answer,
    // status, fault and head), as if the request had been this one's.
    void TakeAnswer(const THttpClient &from);

protected:
    // One request to Path with the client's settings; fills the fields.
    const std::string &Send(const std::string &verb, std::string_view body, const std::string &contentType = {},
                            const std::vector<std::string> &headers = {});
};

class THTTP : public THttpClient {
public:
    const std::string &Get(const std::string &path);
    // Sends body as the new contents of path, with that Content-Type and
    // the further header lines given.
    const std::string &Put(const std::string &path, const std::string &body, const std::string &contentType,
                           const std::vector<std::string> &headers = {});
    // Any other request (a form's POST, LOCK, UNLOCK, PROPFIND): the verb,
    // a body with its type, and further header lines.
    const std::string &Request(const std::string &verb, const std::string &path, const std::string &body = {},
                               const std::string &contentType = {}, const std::vector<std::string> &headers = {});
};
