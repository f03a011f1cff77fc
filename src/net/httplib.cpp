#include "net/httplib.h"

#include "lib/Errors.h"
#include "net/Tls.h"

#include <curl/curl.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <mutex>

namespace {

// The one cookie store of the run.  Every handle joins it, so a cookie that
// one answer sets goes out with every later request, whichever client sends
// it; pasting after a cut or copy depends on that.
struct TCookieShare {
    CURLSH *Share = nullptr;
    std::array<std::mutex, CURL_LOCK_DATA_LAST> Locks;
};

TCookieShare &Cookies() {
    static TCookieShare share;
    return share;
}

void LockShare(CURL *, curl_lock_data data, curl_lock_access, void *user) {
    static_cast<TCookieShare *>(user)->Locks[data].lock();
}

void UnlockShare(CURL *, curl_lock_data data, void *user) {
    static_cast<TCookieShare *>(user)->Locks[data].unlock();
}

std::once_flag gInitOnce;

// Before the first request or cookie call, on whichever thread makes it:
// not at the program's start, which sends nothing (libcurl's set-up is
// safe on any thread since 7.84).
void InitOnce() {
    std::call_once(gInitOnce, [] {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        TCookieShare &c = Cookies();
        c.Share = curl_share_init();
        if (c.Share) {
            curl_share_setopt(c.Share, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
            curl_share_setopt(c.Share, CURLSHOPT_LOCKFUNC, LockShare);
            curl_share_setopt(c.Share, CURLSHOPT_UNLOCKFUNC, UnlockShare);
            curl_share_setopt(c.Share, CURLSHOPT_USERDATA, &c);
        }
    });
}

// The transfer's read buffer (libcurl's default is 16 KiB).
constexpr long kReadBufferBytes = 256 * 1024;

// Owns one easy handle and the header list and error text that must
// outlive the transfer.
struct TEasy {
    CURL *Handle = curl_easy_init();
    curl_slist *Headers = nullptr;
    char Error[CURL_ERROR_SIZE] = "";
    ~TEasy() {
        if (Handle)
            curl_easy_cleanup(Handle);
        curl_slist_free_all(Headers);
    }
    void AddHeader(const char *line) {
        if (curl_slist *grown = curl_slist_append(Headers, line))
            Headers = grown;
    }
};

struct TBody {
    explicit TBody(std::string &bytes) : Bytes(bytes) {}
    std::string &Bytes;
    CURL *Handle = nullptr;
    TBodyReader *Reader = nullptr;
    size_t Limit = 0;
    int64_t Announced = -1;   // known from the first piece on
    bool Started = false;
    bool TooLarge = false;
};

size_t AppendBody(char *data, size_t size, size_t count, void *user) {
    auto *body = static_cast<TBody *>(user);
    const size_t n = size * count;
    if (body->Bytes.size() + n > body->Limit) {
        body->TooLarge = true;
        return 0;   // ends the transfer
    }
    if (!body->Started) {
        // The headers are in: room for the announced body at once, not
        // grown (and copied) piece by piece.
        body->Started = true;
        curl_off_t announced = -1;
        if (curl_easy_getinfo(body->Handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced) == CURLE_OK &&
            announced >= 0) {
            body->Announced = int64_t(announced);
            body->Bytes.reserve(std::min(size_t(announced), body->Limit));
        }
    }
    body->Bytes.append(data, n);
    if (body->Reader)
        body->Reader->Take(std::string_view(data, n), body->Announced);
    return n;
}

// Whether the last header line so far was the blank one that ends a head:
// libcurl takes a head that the connection cut short as an answer without
// a body.
size_t SeeHeader(char *data, size_t size, size_t count, void *user) {
    const size_t n = size * count;
    *static_cast<bool *>(user) = (n == 2 && data[0] == '\r' && data[1] == '\n') || (n == 1 && data[0] == '\n');
    return n;
}

TTransferFault FaultOf(CURLcode rc, bool tooLarge) {
    switch (rc) {
    case CURLE_OK: return TTransferFault::None;
    case CURLE_COULDNT_CONNECT:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY: return TTransferFault::Unreachable;
    case CURLE_OPERATION_TIMEDOUT: return TTransferFault::TimedOut;
    case CURLE_FILESIZE_EXCEEDED: return TTransferFault::TooLarge;
    case CURLE_WRITE_ERROR: return tooLarge ? TTransferFault::TooLarge : TTransferFault::Failed;
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_SEND_ERROR: return TTransferFault::Incomplete;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH: return TTransferFault::Untrusted;
    case CURLE_ABORTED_BY_CALLBACK: return TTransferFault::Cancelled;
    default: return TTransferFault::Failed;
    }
}

}  // namespace

std::string FormEncode(const std::vector<std::pair<std::string, std::string>> &fields) {
    InitOnce();
    std::string out;
    CURL *h = curl_easy_init();
    const auto escaped = [h](const std::string &text) {
        std::string e;
        if (char *c = curl_easy_escape(h, text.data(), int(text.size()))) {
            e = c;
            curl_free(c);
        }
        return e;
    };
    for (const auto &[name, value] : fields) {
        if (!out.empty())
            out += '&';
        out += escaped(name) + "=" + escaped(value);
    }
    curl_easy_cleanup(h);
    return out;
}

// The path goes out as given, except for the bytes that cannot stand in a
// request line at all (blanks and control characters, bytes above 127) and
// "#", which would cut the path short as a fragment.  Zope ids may hold
// blanks; the server decodes these escapes back into the same id.
std::string RequestTarget(const std::string &path) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(path.size() + 1);
    if (path.empty() || path[0] != '/')
        out += '/';
    for (char ch : path) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c <= 32 || c >= 127 || c == '#') {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += ch;
        }
    }
    return out;
}

namespace {

// Whether a WWW-Authenticate value names this scheme (given in lower case).
bool SchemeIs(const char *value, const char *scheme) {
    for (; *scheme; ++value, ++scheme)
        if (*value == '\0' || (*value | 0x20) != *scheme)
            return false;
    return *value == '\0' || *value == ' ' || *value == ',';
}

// How a connection to an https server checks the server: against the
// certificate authorities and the host name, or, for a server the user
// trusted, against the trusted key alone.  Neither the chain nor the name
// in it is checked then: a key the user trusted is most often one the
// server signed itself, for a name of its own choosing.  The pin is the
// whole check, made in the handshake.
void SetUpTls(CURL *h, const THttpRequest &request) {
    const std::string pin = PinnedKeyOption(request.Server.TrustedKey);
    if (!pin.empty()) {
        curl_easy_setopt(h, CURLOPT_PINNEDPUBLICKEY, pin.c_str());
        curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 0L);
        curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 0L);
        return;
    }
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!request.CaFile.empty())
        curl_easy_setopt(h, CURLOPT_CAINFO, request.CaFile.c_str());
}

// The key the server shows, read on a connection of its own that ends with
// the handshake: nothing is sent, so a certificate that was not accepted
// can be named to the user without the request (and its credentials)
// going to a server nobody vouched for.  Empty when it cannot be read.
std::string ShownKey(const THttpRequest &request) {
    TEasy easy;
    CURL *h = easy.Handle;
    if (!h)
        return {};
    const std::string url = request.Server.Origin() + "/";
    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(h, CURLOPT_CONNECT_ONLY, 1L);
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_FRESH_CONNECT, 1L);
    curl_easy_setopt(h, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 0L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 0L);
    curl_easy_setopt(h, CURLOPT_CERTINFO, 1L);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, request.ConnectTimeoutMs > 0 ? request.ConnectTimeoutMs : 1L);
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, request.DeadlineMs > 0 ? request.DeadlineMs : 1L);
    if (curl_easy_perform(h) != CURLE_OK)
        return {};
    curl_certinfo *chain = nullptr;
    if (curl_easy_getinfo(h, CURLINFO_CERTINFO, &chain) != CURLE_OK || !chain || chain->num_of_certs < 1)
        return {};
    // The server's own certificate comes first.
    static const char kCert[] = "Cert:";
    for (curl_slist *field = chain->certinfo[0]; field; field = field->next)
        if (std::strncmp(field->data, kCert, sizeof kCert - 1) == 0)
            return PublicKeyFingerprint(CertificateFromPem(field->data + sizeof kCert - 1));
    return {};
}

// libcurl's connect phase takes in an https server's TLS handshake, which
// gets a shorter limit than a plain connection: a port that speaks plain
// HTTP takes the connection and then never answers the handshake.
long ConnectPhaseMs(const THttpRequest &request) {
    long ms = request.ConnectTimeoutMs > 0 ? request.ConnectTimeoutMs : 1L;
    if (request.Server.Https && request.HandshakeTimeoutMs > 0)
        ms = std::min(ms, request.HandshakeTimeoutMs);
    return ms;
}

struct TOutcome {
    explicit TOutcome(std::string &answer) : Body(answer) {}
    TBody Body;
    TTransferFault Fault = TTransferFault::None;
    std::string Reason;   // libcurl's words for the fault
    int64_t Announced = -1;
    std::string Location;
    std::string LockToken;
    long Status = 0;
    bool DigestChallenge = false;   // the server asks for Digest and not for Basic
    double Elapsed = 0;
    double Total = 0;   // the whole request, body included
};

// The address, the scheme and a connection of the request's own.
void SetUpHandle(TEasy &easy, const THttpRequest &request) {
    CURL *h = easy.Handle;
    const std::string url = request.Server.Origin() + RequestTarget(request.Path);
    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    curl_easy_setopt(h, CURLOPT_PATH_AS_IS, 1L);
    // Only the server's own scheme: an https connection never goes out
    // as plain http.
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, request.Server.Https ? "https" : "http");
    if (request.Server.Https)
        SetUpTls(h, request);
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, easy.Error);
    curl_easy_setopt(h, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_0));
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(h, CURLOPT_FRESH_CONNECT, 1L);
    if (!request.Agent.empty())
        curl_easy_setopt(h, CURLOPT_USERAGENT, request.Agent.c_str());
}

// The verb, its body and the header lines.
void SetUpVerb(TEasy &easy, const THttpRequest &request) {
    CURL *h = easy.Handle;
    easy.AddHeader("Accept: */*");
    // Never null, even for an empty body: libcurl would read stdin then.
    const char *body = request.Body.empty() ? "" : request.Body.data();
    if (request.Verb == "POST") {
        const std::string type = "Content-Type: " + (request.ContentType.empty() ? std::string("text/xml")
                                                                                 : request.ContentType);
        easy.AddHeader(type.c_str());
        // The body goes in one piece with the request; no interim answer.
        easy.AddHeader("Expect:");
        curl_easy_setopt(h, CURLOPT_POST, 1L);
        curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(request.Body.size()));
        curl_easy_setopt(h, CURLOPT_POSTFIELDS, body);
    } else if (request.Verb == "GET") {
        curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
    } else if (request.Verb == "PUT" || !request.Body.empty() || !request.ContentType.empty()) {
        // The body in one piece, with its own type.  Without one, a bare
        // "Content-Type:" keeps libcurl from sending a form type of its own.
        const std::string type = request.ContentType.empty() ? "Content-Type:" : "Content-Type: " + request.ContentType;
        easy.AddHeader(type.c_str());
        easy.AddHeader("Expect:");
        curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, request.Verb.c_str());
        curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(request.Body.size()));
        curl_easy_setopt(h, CURLOPT_POSTFIELDS, body);
    } else {
        curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, request.Verb.c_str());
    }
    for (const std::string &line : request.Headers)
        easy.AddHeader(line.c_str());
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, easy.Headers);
}

// The credentials, for the schemes given, and the run's cookies.
void SetUpAuth(CURL *h, const TServer &server, long authMethods) {
    if (!server.UserName.empty() || !server.Password.empty()) {
        curl_easy_setopt(h, CURLOPT_USERNAME, server.UserName.c_str());
        curl_easy_setopt(h, CURLOPT_PASSWORD, server.Password.c_str());
        curl_easy_setopt(h, CURLOPT_HTTPAUTH, authMethods);
    }

    if (CURLSH *share = Cookies().Share)
        curl_easy_setopt(h, CURLOPT_SHARE, share);
    // Switches the cookie engine on for this handle; without it the shared
    // cookies are kept but never sent.
    curl_easy_setopt(h, CURLOPT_COOKIEFILE, "");
}

// How long the request may take, and how slowly it may trickle.
void SetUpTimes(CURL *h, const THttpRequest &request) {
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, ConnectPhaseMs(request));
    // Less than one byte a second for this long counts as a stalled answer.
    const long stallSeconds = request.StallTimeoutMs > 0 ? (request.StallTimeoutMs + 999) / 1000 : 1L;
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, stallSeconds);

    // No request runs longer than its deadline, however slowly the answer
    // trickles in, and no answer grows beyond its limit.
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, request.DeadlineMs > 0 ? request.DeadlineMs : 1L);
}

// Where the answer's head and body go as they arrive.
void SetUpBodyReader(CURL *h, const THttpRequest &request, TBody &body, bool &headEnded) {
    body.Limit = request.MaxAnswerBytes;
    body.Handle = h;
    body.Reader = request.Reader;
    curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(request.MaxAnswerBytes));
    // A large answer is read from the socket in fewer, larger reads.
    curl_easy_setopt(h, CURLOPT_BUFFERSIZE, kReadBufferBytes);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, AppendBody);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &body);
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, SeeHeader);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, &headEnded);
    WatchTransfer(h, request.Progress);
}

// What went wrong with the transfer, if anything, and libcurl's words for it.
void ReadFault(const TEasy &easy, const THttpRequest &request, CURLcode rc, bool headEnded, TOutcome &out) {
    CURL *h = easy.Handle;
    // A stopped request whose answer came whole anyway counts as answered.
    out.Fault = rc != CURLE_OK && TransferStopped(request.Progress) ? TTransferFault::Cancelled
                                                                     : FaultOf(rc, out.Body.TooLarge);
    if (rc != CURLE_OK)
        out.Reason = easy.Error[0] ? easy.Error : curl_easy_strerror(rc);
    if (out.Fault == TTransferFault::None && !headEnded && !out.Body.Started) {
        out.Fault = TTransferFault::Incomplete;
        out.Reason = "the answer's head broke off";
    }
    // Connected, but no handshake came in time: libcurl's words then are
    // "SSL connection timeout" (its connect time stays 0 until the
    // handshake ended).
    curl_off_t secured = 0;
    curl_easy_getinfo(h, CURLINFO_APPCONNECT_TIME_T, &secured);
    if (request.Server.Https && rc == CURLE_OPERATION_TIMEDOUT && secured == 0 && std::strstr(easy.Error, "SSL"))
        out.Reason = "no TLS handshake within " + std::to_string((ConnectPhaseMs(request) + 999) / 1000) +
                     " s: does the port speak HTTPS?";
}

// Time to the answer's first byte: connecting, sending and waiting for
// the headers, not reading the body.  A request that never got an
// answer counts until it gave up.
void ReadTimes(CURL *h, TOutcome &out) {
    curl_off_t firstByte = 0, total = 0;
    curl_easy_getinfo(h, CURLINFO_STARTTRANSFER_TIME_T, &firstByte);
    curl_easy_getinfo(h, CURLINFO_TOTAL_TIME_T, &total);
    out.Elapsed = double(firstByte > 0 ? firstByte : total) / 1e6;
    out.Total = double(total) / 1e6;
}

// The status and what the head says: the announced length, a redirect's
// target, a lock's token.
void ReadHead(CURL *h, TOutcome &out) {
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &out.Status);
    curl_header *header = nullptr;
    const bool hasContentLength =
        out.Status != 0 &&
        curl_easy_header(h, "Content-Length", 0, CURLH_HEADER, -1, &header) == CURLHE_OK;
    // libcurl takes a body that ends early as complete when the server
    // closes the connection; the announced length tells.  Without one, the
    // body is what came before the connection's orderly end: a reset or a
    // broken read is a fault of its own.
    curl_off_t announced = -1;
    curl_easy_getinfo(h, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
    out.Announced = hasContentLength && announced >= 0 ? int64_t(announced) : -1;
    if (out.Fault == TTransferFault::None && out.Announced >= 0 &&
        curl_off_t(out.Body.Bytes.size()) != announced)
        out.Fault = TTransferFault::Incomplete;
    if (out.Status >= 300 && out.Status < 400) {
        char *location = nullptr;
        if (curl_easy_getinfo(h, CURLINFO_REDIRECT_URL, &location) == CURLE_OK && location)
            out.Location = location;
    }
    header = nullptr;
    if (curl_easy_header(h, "Lock-Token", 0, CURLH_HEADER, -1, &header) == CURLHE_OK) {
        std::string token = header->value;
        if (token.size() >= 2 && token.front() == '<' && token.back() == '>')
            token = token.substr(1, token.size() - 2);
        out.LockToken = std::move(token);
    }
}

// Whether a 401 asks for Digest and not for Basic.
bool DigestOnly(CURL *h) {
    bool basic = false, digest = false;
    size_t count = 1;
    for (size_t i = 0; i < count; ++i) {
        curl_header *header = nullptr;
        if (curl_easy_header(h, "WWW-Authenticate", i, CURLH_HEADER, -1, &header) != CURLHE_OK)
            break;
        count = header->amount;
        basic = basic || SchemeIs(header->value, "basic");
        digest = digest || SchemeIs(header->value, "digest");
    }
    return digest && !basic;
}

// One attempt; the body goes into answer, which is emptied first.
TOutcome Perform(const THttpRequest &request, long authMethods, std::string &answer) {
    answer.clear();
    TOutcome out(answer);
    if (request.Reader)
        request.Reader->Begin();
    TEasy easy;
    CURL *h = easy.Handle;
    if (!h)
        return out;

    SetUpHandle(easy, request);
    SetUpVerb(easy, request);
    SetUpAuth(h, request.Server, authMethods);
    SetUpTimes(h, request);
    bool headEnded = false;
    SetUpBodyReader(h, request, out.Body, headEnded);

    const CURLcode rc = curl_easy_perform(h);
    ReadFault(easy, request, rc, headEnded, out);
    ReadTimes(h, out);
    ReadHead(h, out);
    if (out.Status == 401)
        out.DigestChallenge = DigestOnly(h);
    return out;
}

}  // namespace

void HttpClearCookies() {
    InitOnce();
    CURLSH *share = Cookies().Share;
    if (!share)
        return;
    TEasy easy;
    if (!easy.Handle)
        return;
    curl_easy_setopt(easy.Handle, CURLOPT_SHARE, share);
    curl_easy_setopt(easy.Handle, CURLOPT_COOKIELIST, "ALL");
}

std::string TransferFaultText(TTransferFault fault, const std::string &reason) {
    switch (fault) {
    case TTransferFault::None: return {};
    case TTransferFault::Unreachable: return "the server could not be reached.";
    case TTransferFault::TimedOut: return "the server did not answer in time.";
    case TTransferFault::Incomplete: return "the server's answer was incomplete (the connection broke off).";
    case TTransferFault::TooLarge: return "the server's answer was too large.";
    case TTransferFault::Failed: return "the transfer failed.";
    case TTransferFault::Untrusted:
        return "the server's certificate is not trusted" + (reason.empty() ? std::string() : " (" + reason + ")") +
               ".";
    case TTransferFault::Cancelled: return "the request was stopped.";
    }
    return {};
}

void HttpTransfer(const THttpRequest &request, std::string &answer, double &elapsedSeconds, TAnswerInfo *info) {
    answer.clear();
    if (info)
        *info = TAnswerInfo();
    if (request.Server.Port < 0 || request.Server.Port > 65535)
        throw ERangeError();
    InitOnce();

    // Basic goes with the first request: Zope answers anonymous requests
    // that it permits without a challenge, and would then act for Anonymous.
    // A server that only asks for Digest gets a second request that answers
    // its challenge.
    TOutcome first = Perform(request, CURLAUTH_BASIC, answer);
    double elapsed = first.Elapsed;
    double total = first.Total;
    const bool again =
        first.DigestChallenge && !request.Server.UserName.empty() && first.Fault != TTransferFault::Cancelled;
    TOutcome out = again ? Perform(request, CURLAUTH_DIGEST, answer) : std::move(first);
    if (again) {
        elapsed += out.Elapsed;
        total += out.Total;
    }
    elapsedSeconds = elapsed;
    if (info) {
        info->Status = int(out.Status);
        info->Total = total;
        info->Fault = out.Fault;
        info->Reason = out.Reason;
        if (out.Fault == TTransferFault::Untrusted)
            info->Fingerprint = ShownKey(request);
        info->Announced = out.Announced;
        info->Location = std::move(out.Location);
        info->LockToken = std::move(out.LockToken);
    }
    if (out.Fault != TTransferFault::None)
        answer.clear();
}

const std::string &THttpClient::Send(const std::string &verb, std::string_view body, const std::string &contentType,
                                     const std::vector<std::string> &headers) {
    Response.clear();
    THttpRequest request;
    request.Verb = verb;
    request.Server = Server;
    request.Path = Path;
    request.Agent = Agent;
    request.Body = body;
    request.ContentType = contentType;
    request.Headers = headers;
    request.ConnectTimeoutMs = ConnectTimeoutMs;
    request.HandshakeTimeoutMs = HandshakeTimeoutMs;
    request.StallTimeoutMs = StallTimeoutMs;
    request.DeadlineMs = DeadlineMs;
    request.MaxAnswerBytes = MaxAnswerBytes;
    request.CaFile = CaFile;
    request.Progress = Progress;
    request.Reader = Reader;
    TAnswerInfo info;
    HttpTransfer(request, Response, Elapsed, &info);
    Status = info.Status;
    Total = info.Total;
    Fault = info.Fault;
    FaultReason = std::move(info.Reason);
    Fingerprint = std::move(info.Fingerprint);
    Announced = info.Announced;
    Location = std::move(info.Location);
    LockToken = std::move(info.LockToken);
    return Response;
}

void THttpClient::TakeSettings(const THttpClient &from) {
    Server = from.Server;
    Agent = from.Agent;
    CaFile = from.CaFile;
    ConnectTimeoutMs = from.ConnectTimeoutMs;
    HandshakeTimeoutMs = from.HandshakeTimeoutMs;
    StallTimeoutMs = from.StallTimeoutMs;
    DeadlineMs = from.DeadlineMs;
    MaxAnswerBytes = from.MaxAnswerBytes;
}

void THttpClient::TakeAnswer(const THttpClient &from) {
    Path = from.Path;
    Response = from.Response;
    Status = from.Status;
    Fault = from.Fault;
    FaultReason = from.FaultReason;
    Fingerprint = from.Fingerprint;
    Announced = from.Announced;
    Location = from.Location;
    LockToken = from.LockToken;
}

const std::string &THTTP::Get(const std::string &path) {
    Path = path;
    return Send("GET", {});
}

const std::string &THTTP::Put(const std::string &path, const std::string &body, const std::string &contentType,
                              const std::vector<std::string> &headers) {
    Path = path;
    return Send("PUT", body, contentType, headers);
}

const std::string &THTTP::Request(const std::string &verb, const std::string &path, const std::string &body,
                                  const std::string &contentType, const std::vector<std::string> &headers) {
    Path = path;
    return Send(verb, body, contentType, headers);
}
