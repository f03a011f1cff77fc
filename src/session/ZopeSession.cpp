#include "session/ZopeSession.h"
#include "session/ZopeSession_Parts.h"

#include "lib/Digest.h"
#include "lib/ProbeLib.h"
#include "lib/StringLib.h"

#include <algorithm>
#include "net/Reasons.h"

#include <stdexcept>

TZopeSession::TZopeSession() {
    XmlRpc.Agent = "Quillet";
    Http.Agent = "Quillet";
}

// ---------------------------------------------------------------------------
// Calls

TZopeSession::TOperation::TOperation(TZopeSession &session) : Session(session) {
    if (Session.OperationDepth++ == 0) {
        Session.OperationEnd =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(Session.OperationDeadlineMs, 1L));
        Session.OperationStopped = false;
    }
}

TZopeSession::TOperation::~TOperation() { --Session.OperationDepth; }

bool TZopeSession::EndUnsent(THttpClient &client) {
    if (OperationDepth == 0 || (!OperationStopped && std::chrono::steady_clock::now() < OperationEnd))
        return false;
    client.Response.clear();
    client.Status = 0;
    client.Elapsed = client.Total = 0;
    client.Fault = OperationStopped ? TTransferFault::Cancelled : TTransferFault::TimedOut;
    client.FaultReason = OperationStopped ? "stopped before it was sent" : "the operation's time ran out";
    client.Fingerprint.clear();
    client.Announced = -1;
    client.Location.clear();
    client.LockToken.clear();
    LastStopped = OperationStopped;
    return true;
}

void TZopeSession::RunRequest(TCallKind kind, THttpClient &client, const std::string &what,
                              const std::function<void()> &send) {
    // One request at a time: the clients are the worker's until it ends.
    if (Running)
        throw std::logic_error("a server call began while another one ran");
    LastClient = &client;
    if (EndUnsent(client))
        return;
    // Within an operation a request has what is left of its time.
    const long ownDeadline = client.DeadlineMs;
    if (OperationDepth > 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(OperationEnd -
                                                                                std::chrono::steady_clock::now());
        client.DeadlineMs = std::max(1L, std::min(ownDeadline, long(left.count())));
    }
    struct TDeadlineGuard {
        THttpClient &Client;
        long Own;
        ~TDeadlineGuard() { Client.DeadlineMs = Own; }
    } deadline{client, ownDeadline};
    TTransferJob job(Doing.empty() ? what : Doing, [&client, &send](TTransferProgress &progress) {
        client.Progress = &progress;
        try {
            send();
        } catch (...) {
            client.Progress = nullptr;
            throw;
        }
        client.Progress = nullptr;
    });
    // The window shows that a request runs while it already goes out.
    AwaitJob(job, [&] {
        if (Hooks.Starting)
            Hooks.Starting(kind);
    });
    job.Rethrow();
    LastStopped = client.Fault == TTransferFault::Cancelled;
    if (LastStopped)
        OperationStopped = true;
    // A request that ran out of time leaves its operation none: the timers
    // of the transport and of the operation need not end on the same
    // millisecond.
    if (client.Fault == TTransferFault::TimedOut)
        OperationEnd = std::chrono::steady_clock::now();
    if (client.Status == 401)
        ++Refusals;
    if (Hooks.Finished)
        Hooks.Finished(kind, client);
}

void TZopeSession::AwaitJob(TTransferJob &job, const std::function<void()> &started) {
    struct TRunningGuard {
        TTransferJob *&Slot;
        ~TRunningGuard() { Slot = nullptr; }
    } running{Running};
    Running = &job;
    if (started)
        started();
    if (Hooks.Wait)
        Hooks.Wait(job);
    job.Wait();
}

void TZopeSession::StopCall() {
    if (Running)
        Running->Stop();
}

std::string TZopeSession::Call(const std::string &path, const std::string &request, const std::string &what) {
    std::string answer;
    RunRequest(TCallKind::XmlRpc, XmlRpc, what.empty() ? "Calling " + path : what,
               [&] { answer = XmlRpc.Post(path, request); });
    return answer;
}

std::string TZopeSession::CallForText(const std::string &path, const std::string &request, const std::string &what,
                                      TAnswerStream &stream) {
    std::string answer;
    RunRequest(TCallKind::XmlRpc, XmlRpc, what, [&] {
        struct TReaderGuard {
            TBodyReader *&Slot;
            ~TReaderGuard() { Slot = nullptr; }
        } reading{XmlRpc.Reader};
        XmlRpc.Reader = &stream;
        // The answer itself stays in XmlRpc.Response; only what the reader
        // needs of it is copied.
        answer = stream.ReaderInput(XmlRpc.Post(path, request));
    });
    return answer;
}

std::string TZopeSession::Get(const std::string &path, const std::string &what) {
    std::string answer;
    RunRequest(TCallKind::Http, Http, what.empty() ? "Reading " + path : what, [&] { answer = Http.Get(path); });
    return answer;
}

std::string TZopeSession::Put(const std::string &path, const std::string &body, const std::string &contentType,
                              const std::string &what, const std::vector<std::string> &headers) {
    std::string answer;
    RunRequest(TCallKind::Http, Http, what.empty() ? "Storing " + path : what,
               [&] { answer = Http.Put(path, body, contentType, headers); });
    return answer;
}

std::string TZopeSession::Send(const std::string &verb, const std::string &path, const std::string &body,
                               const std::string &contentType, const std::vector<std::string> &headers,
                               const std::string &what) {
    std::string answer;
    RunRequest(TCallKind::Http, Http, what, [&] { answer = Http.Request(verb, path, body, contentType, headers); });
    return answer;
}

namespace {

// How the last panel names a server that refuses XML-RPC.
const char kXmlRpcOff[] = "XML-RPC is off on the server (enable-xmlrpc)";

// Faults that every further request would meet as well.
bool Unanswered(TTransferFault fault) {
    return fault == TTransferFault::Unreachable || fault == TTransferFault::TimedOut ||
           fault == TTransferFault::Untrusted;
}

// A connection the user stopped goes no further, and lists nothing.
TConnectOutcome Cancelled(TConnectOutcome out) {
    out.Listing = TListing();
    out.Listing.Why = TransferFaultText(TTransferFault::Cancelled);
    out.Problem = "Cancelled";
    return out;
}

// A certificate that was not accepted: libcurl's reason, and the key the
// server showed.
void NameCertificate(const THttpClient &client, TConnectOutcome &out) {
    if (client.Fault == TTransferFault::Untrusted) {
        out.Untrusted = true;
        out.CertificateReason = client.FaultReason;
        out.Fingerprint = client.Fingerprint;
    }
}

// Names every call of an operation for as long as it lives.
struct TDoingGuard {
    std::string &Doing;
    TDoingGuard(std::string &doing, std::string what) : Doing(doing) { Doing = std::move(what); }
    ~TDoingGuard() { Doing.clear(); }
};

}  // namespace

// Zope's answer to a form post that did what it was asked: the page (200),
// nothing (204), or the redirect to a management page of its own that the
// ZMI's forms follow (302 to .../manage_main, .../pt_editForm).  A redirect
// elsewhere is a login page or a front's answer: nothing was done.
std::string FormFailure(int status, const std::string &body, TTransferFault fault, const std::string &location) {
    if (fault == TTransferFault::None && (status == 200 || status == 201 || status == 204))
        return {};
    if (fault == TTransferFault::None && status == 302 &&
        (location.find("/manage_") != std::string::npos || location.find("_editForm") != std::string::npos))
        return {};
    if (fault == TTransferFault::None && status >= 300 && status < 400)
        return "the server did not take it but redirected it (" + IntToText(status) +
               (location.empty() ? std::string() : " to " + location) + ").";
    TRefusalReading why = ReadRefusal(status, body, fault, true);
    return why.Why.empty() ? "the server answered " + IntToText(status) + "." : why.Why;
}

// The values of an answer; the reader's code.
// The answer is taken by value: callers move theirs in when done with it.
int32_t ReadValues(std::string answer, std::vector<std::string> &values, const TCallHooks &hooks) {
    return ParsRawToParams(answer, values, hooks.ReaderMessage);
}


TInvoked TZopeSession::Invoke(const std::string &path, const std::string &method, const std::vector<TArg> &args,
                              const std::string &what) {
    TInvoked out;
    if (!Plain) {
        std::vector<std::string> call{method};
        for (const TArg &a : args)
            call.push_back(EscapeMarkup(a.Value));
        out.Body = Call(path, BuildMethodCall(call), what);
        if (!FoundXmlRpcOff()) {
            out.Status = XmlRpc.Status;
            out.Fault = XmlRpc.Fault;
            out.Why = AnswerFailure(out.Body, XmlRpc.Status, XmlRpc.Fault, XmlRpc.FaultReason);
            return out;
        }
    }
    std::vector<std::pair<std::string, std::string>> fields;
    for (const TArg &a : args)
        if (!a.Value.empty())
            fields.emplace_back(a.Name, a.Value);
    out.Body = Send("POST", ChildPath(path, method), FormEncode(fields), "application/x-www-form-urlencoded", {},
                    what);
    out.Status = Http.Status;
    out.Fault = Http.Fault;
    out.Why = FormFailure(Http.Status, out.Body, Http.Fault, Http.Location);
    return out;
}

bool TZopeSession::FoundXmlRpcOff() {
    // A server with XML-RPC off refuses every text/xml POST before it looks
    // at it (400 "Unsupported request type"), so nothing was done: a
    // session left to choose works over plain HTTP from here on, also when
    // it was not connected first.
    if (Plain || Server().Protocol != TProtocol::Auto || XmlRpc.Fault != TTransferFault::None ||
        XmlRpc.Status != 400 || XmlRpc.Response.find("Unsupported request type") == std::string::npos)
        return false;
    Plain = true;
    return true;
}

// ---------------------------------------------------------------------------
// Connecting

bool TZopeSession::SameServer(const TServer &server) const {
    const TServer &now = Server();
    return now.Host == server.Host && now.Port == server.Port && now.UserName == server.UserName;
}

std::vector<std::string> TZopeSession::Begin(const TServer &server) {
    std::vector<std::string> orphaned;
    const bool same = SameServer(server);
    for (auto &[name, file] : WorkFiles) {
        // Records are made anew for this connection; a file of the same
        // server finds its object again by path (RecordFor).
        file.Serial = 0;
        if (!same && !file.Orphaned) {
            file.Orphaned = true;
            orphaned.push_back(name);
        }
    }
    if (!same) {
        SourceDigests.clear();
        ChangeMarks.clear();
        EditLocks.clear();   // they end by themselves on the other server
    }
    HistoryRefused = false;
    KindsRefused = false;
    // Cookies belong to one connection.
    HttpClearCookies();
    Plain = server.Protocol == TProtocol::Http;
    LastClient = nullptr;
    XmlRpc.Server = server;
    Http.Server = server;
    Records.Clear();
    KnownLocks.clear();
    NoLockDiscovery = false;
    CutPath.clear();
    CutId.clear();
    DocumentSrcMissing = false;
    return orphaned;
}

TConnectOutcome TZopeSession::Connect(const std::string &rootPath) {
    TConnectOutcome out;
    TOperation operation(*this);
    TDoingGuard doing(Doing, "Connecting to " + Http.Server.Host + ":" + IntToText(Http.Server.Port));
    // What the server says on the way tells, if nothing comes, why.
    const int refusalsBefore = Refusals;
    TListing found;
    const bool installed = ProbeInstalled(rootPath, &found);
    if (Stopped())
        return Cancelled(std::move(out));
    // A server that cannot be reached, or does not answer, is asked
    // nothing more.
    const THttpClient &first = Last();
    if (Unanswered(first.Fault)) {
        out.Problem = ConnectionProblem(first.Status, false, false);
        NameCertificate(first, out);
        return out;
    }
    const int rpcStatus = Server().Protocol != TProtocol::Http ? XmlRpc.Status : Http.Status;
    // Looking for the probe began with an XML-RPC call unless the user
    // chose plain HTTP.
    const bool rpcOff = Server().Protocol != TProtocol::Http &&
                        XmlRpc.Response.find("Unsupported request type") != std::string::npos;
    // XML-RPC chosen where the server has it off: the probe's listing is a
    // plain GET and would come, but nothing after it would work.  Nothing
    // is listed, and the last panel says why.
    if (rpcOff && !Plain) {
        out.Listing = TListing();
        out.Problem = kXmlRpcOff;
        return out;
    }
    if (Plain && Server().Protocol == TProtocol::Auto)
        out.Note = std::string(kXmlRpcOff) + ": Quillet works over HTTP";
    if (!installed)
        InstallProbe(rootPath);
    if (Stopped())
        return Cancelled(std::move(out));
    // When looking for the probe already listed the root, that answer is
    // the listing.
    out.Listing = found.Result == xrOk ? std::move(found) : List(rootPath);
    if (Stopped())
        return Cancelled(std::move(out));
    if (out.Listing.Result == xrOk && installed) {
        // A check the user stopped said nothing of the login.
        const bool holds = LoginHolds(rootPath);
        if (Stopped())
            return Cancelled(std::move(out));
        if (!holds) {
            out.Listing = TListing();
            out.Problem = "Login refused";
            return out;
        }
    }
    if (out.Listing.Result != xrOk)
        out.Problem = ConnectionProblem(rpcStatus, Refusals != refusalsBefore, rpcOff);
    return out;
}

bool TZopeSession::LoginHolds(const std::string &rootPath) {
    // The probe is public, and Zope serves a public object to a wrong
    // password as to Anonymous: a listing through an installed probe says
    // nothing of the login.  Reading the probe's source needs a user the
    // server knows (any, even one without roles).
    if (Http.Server.UserName.empty())
        return true;
    const std::string probe = ProbePathIn(rootPath);
    if (Plain) {
        Get(probe + "/manage_DAVget", "Checking the login at " + probe);
        return Http.Status != 401;
    }
    Call(probe, BuildMethodCall({"manage_DAVget"}), "Checking the login at " + probe);
    return XmlRpc.Status != 401;
}

std::string TZopeSession::ConnectionProblem(int rpcStatus, bool refused, bool rpcOff) const {
    const std::string where = Http.Server.Host + ":" + IntToText(Http.Server.Port);
    const TTransferFault fault = Last().Fault;
    if (fault == TTransferFault::TimedOut)
        return "No answer from " + where;
    if (fault == TTransferFault::Unreachable)
        return "Cannot reach " + where;
    if (fault == TTransferFault::Untrusted)
        return "Certificate of " + Http.Server.HostPort() + " not trusted";
    // An empty folder as the root answers 200 with nothing: no problem.
    if (Http.Status == 200 && Http.Response.empty())
        return {};
    if (Http.Status == 0 && rpcStatus == 0)
        return "Cannot reach " + where;
    if (refused)
        return "Login refused";
    if (rpcOff)
        return kXmlRpcOff;
    return "The probe could not be installed";
}

bool TZopeSession::ProbeInstalled(const std::string &path, TListing *listing) {
    const std::string answer =
        Plain ? std::string() : Call(path, BuildMethodCall({"objectIds"}), "Looking for the probe in " + path);
    if (!Plain && (Unanswered(XmlRpc.Fault) || Stopped()))
        return false;
    // A server with XML-RPC off refuses every text/xml POST before it looks
    // at it: from here on the connection works over plain HTTP, unless the
    // user chose XML-RPC.
    FoundXmlRpcOff();
    if (!Plain && IsXmlRpcAnswer(answer)) {
        std::vector<std::string> ids;
        if (ReadValues(answer, ids, Hooks) != xrOk)
            return false;
        for (const auto &id : ids)
            if (SameText(id, kProbeId))
                return true;
        return false;
    }
    // Servers since Zope 4 do not publish objectIds; the folder's own
    // listing tells whether the probe is there.
    TListing found = List(path);
    if (found.Result != xrOk)
        return false;
    for (const auto &e : found.Entries)
        if (SameText(e.Id, kProbeId)) {
            if (listing)
                *listing = std::move(found);
            return true;
        }
    return false;
}

void TZopeSession::InstallProbe(const std::string &folderPath) {
    const std::string probe = ProbePathIn(folderPath);
    if (Plain) {
        // The form's file field is stored as the source, byte for byte.
        Invoke(folderPath, "manage_addDTMLDocument", {{"id", kProbeId}, {"title", ""}, {"file", ProbeText()}},
               "Installing " + probe);
        return;
    }
    Call(folderPath, BuildMethodCall({"manage_addDTMLDocument", kProbeId, ""}), "Installing " + probe);
    if (Stopped())
        return;
    Call(probe, BuildMethodCall({"manage_edit", EscapeMarkup(ProbeText()), ""}), "Installing " + probe);
}

// ---------------------------------------------------------------------------
// Listing

namespace {

// Reads the probe's answer on the worker while it arrives.
class TProbeStream final : public TBodyReader {
public:
    TProbeParser Parser;
    void Begin() override { Parser.Begin(); }
    void Take(std::string_view piece, int64_t) override { Parser.Take(piece); }
};

}  // namespace

TListing TZopeSession::List(const std::string &path) {
    TListing out;
    int parsed = -3;
    const std::string what = "Listing " + (path.empty() ? std::string("/") : path);
    // The answer is read while it arrives, and sorted when it has come,
    // on the worker: the window only waits, however long the listing.
    TProbeStream stream;
    RunRequest(TCallKind::Http, Http, what, [&] {
        struct TReaderGuard {
            TBodyReader *&Slot;
            ~TReaderGuard() { Slot = nullptr; }
        } reading{Http.Reader};
        Http.Reader = &stream;
        const std::string &body = Http.Get(ProbePathIn(path));
        // What the reader saw is the answer only when the transport kept
        // it all; else the answer is read as it stands.
        parsed = stream.Parser.BytesTaken() == body.size() ? stream.Parser.Finish(out.Entries)
                                                            : ParseProbeListing(body, out.Entries);
    });
    if (Http.Fault != TTransferFault::None) {
        // An answer that did not come whole lists nothing.
        out.Entries.clear();
        parsed = -3;
    }
    out.Result = parsed == 0 ? xrOk : xrNoAnswer;
    if (Http.Fault != TTransferFault::None)
        out.Why = TransferFaultText(Http.Fault);
    else if (parsed == -2)
        out.Why = "the listing ended inside an object's lines.";
    return out;
}

TListing TZopeSession::ListKinds(const std::string &path) {
    TListing out;
    if (KindsRefused)
        return out;
    int parsed = -3;
    const std::string folder = path.empty() ? std::string("/") : path;
    // OFS/ObjectManager.py manage_get_sortedObjects (View management
    // screens): "position" keeps the server's order and reads no attribute
    // of the objects; the client sorts as it sorts the probe's answer.
    RunRequest(TCallKind::Http, Http, "Listing " + folder, [&] {
        const std::string &body = Http.Get(path + "/manage_get_sortedObjects?sortkey=position&revkey=asc");
        if (Http.Fault == TTransferFault::None && (Http.Status == 200 || Http.Status == 204))
            parsed = ParseObjectList(body, path, out.Entries);
    });
    // Refused, or a listing that does not say it is this folder's (a
    // virtual host whose paths are not the server's): the probe alone from
    // here on.
    if (Http.Fault == TTransferFault::None && ((Http.Status >= 400 && Http.Status < 500) || parsed != 0))
        KindsRefused = true;
    if (parsed != 0)
        out.Entries.clear();
    out.Result = parsed == 0 ? xrOk : xrNoAnswer;
    return out;
}
