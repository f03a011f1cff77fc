#include "session/ZopeSession.h"

#include "lib/Digest.h"
#include "lib/ProbeLib.h"
#include "lib/StringLib.h"
#include "session/Kinds.h"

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

// How the last panel names a server that refuses XML-RPC.
const char kXmlRpcOff[] = "XML-RPC is off on the server (enable-xmlrpc)";

// Faults that every further request would meet as well.
bool Unanswered(TTransferFault fault) {
    return fault == TTransferFault::Unreachable || fault == TTransferFault::TimedOut ||
           fault == TTransferFault::Untrusted;
}

// Names every call of an operation for as long as it lives.
struct TDoingGuard {
    std::string &Doing;
    TDoingGuard(std::string &doing, std::string what) : Doing(doing) { Doing = std::move(what); }
    ~TDoingGuard() { Doing.clear(); }
};

// The values of an answer; the reader's code.
// The answer is taken by value: callers move theirs in when done with it.
int32_t ReadValues(std::string answer, std::vector<std::string> &values, const TCallHooks &hooks) {
    return ParsRawToParams(answer, values, hooks.ReaderMessage);
}

}  // namespace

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
    // A connection the user stopped goes no further, and lists nothing.
    const auto cancelled = [&] {
        out.Listing = TListing();
        out.Listing.Why = TransferFaultText(TTransferFault::Cancelled);
        out.Problem = "Cancelled";
        return out;
    };
    if (Stopped())
        return cancelled();
    // A server that cannot be reached, or does not answer, is asked
    // nothing more.
    const THttpClient &first = Last();
    if (Unanswered(first.Fault)) {
        out.Problem = ConnectionProblem(first.Status, false, false);
        if (first.Fault == TTransferFault::Untrusted) {
            out.Untrusted = true;
            out.CertificateReason = first.FaultReason;
            out.Fingerprint = first.Fingerprint;
        }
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
        return cancelled();
    // When looking for the probe already listed the root, that answer is
    // the listing.
    out.Listing = found.Result == xrOk ? std::move(found) : List(rootPath);
    if (Stopped())
        return cancelled();
    if (out.Listing.Result == xrOk && installed) {
        // A check the user stopped said nothing of the login.
        const bool holds = LoginHolds(rootPath);
        if (Stopped())
            return cancelled();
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

// ---------------------------------------------------------------------------
// Sources

bool TZopeSession::ReadChangeKeys(const std::string &path, int count, std::vector<std::string> &keys) {
    keys.clear();
    if (HistoryRefused)
        return false;
    // OFS/History.py: first_transaction and last_transaction from the
    // request; "View History" is the Manager's.
    const std::string answer = Get(path + "/manage_change_history?first_transaction:int=0&last_transaction:int=" +
                                       IntToText(count),
                                   "Checking " + path + " for changes");
    if (Http.Fault != TTransferFault::None || Http.Status != 200) {
        if (Http.Fault == TTransferFault::None && Http.Status == 401)
            HistoryRefused = true;
        return false;
    }
    return ParseChangeHistory(answer, keys);
}

THistory TZopeSession::History(const std::string &path, int count) {
    THistory out;
    TOperation operation(*this);
    const std::string answer = Get(path + "/manage_change_history?first_transaction:int=0&last_transaction:int=" +
                                       IntToText(count),
                                   "Reading the history of " + path);
    // A storage without history makes it an empty tuple, which Zope
    // publishes as an empty answer (204).
    if (Http.Fault == TTransferFault::None && (Http.Status == 204 || (Http.Status == 200 && answer.empty()))) {
        out.Read = true;
        return out;
    }
    if (Http.Fault != TTransferFault::None || Http.Status != 200) {
        const TRefusalReading reading = ReadRefusal(Http.Status, answer, Http.Fault, false);
        out.Why = reading.Why.empty() ? "the server answered " + IntToText(Http.Status) + "." : reading.Why;
        return out;
    }
    if (!ParseChangeHistory(answer, out.Entries)) {
        out.Why = "the server's answer is no history Quillet can read.";
        return out;
    }
    out.Read = true;
    return out;
}

TSource TZopeSession::RevisionSource(const std::string &path, const std::string &key) {
    TOperation operation(*this);
    // OFS/History.py Historian: HistoricalRevisions/<key> is the object as
    // that transaction left it, and publishes manage_DAVget as it does.
    TTextRead read = ReadText(*this, key.empty() ? path : path + "/HistoricalRevisions/" + key);
    TSource out;
    out.Result = read.Read ? xrOk : xrNoAnswer;
    out.Text = std::move(read.Text);
    out.Why = std::move(read.Why);
    return out;
}

TStoreOutcome TZopeSession::RestoreRevision(const std::string &path, const std::string &metaType,
                                            const std::string &key) {
    TOperation operation(*this);
    // A form post whatever the protocol: keys is a list, which the ZMI's
    // history form sends as keys:list (XML-RPC would need an array).
    const std::string answer = Send("POST", ChildPath(path, "manage_historyCopy"), FormEncode({{"keys:list", key}}),
                                    "application/x-www-form-urlencoded", {}, "Restoring " + path);
    TStoreOutcome out{FormFailure(Http.Status, answer, Http.Fault, Http.Location)};
    if (!out.Stored())
        return out;
    TSource now = FetchSource(path, metaType);
    if (now.Result == xrOk) {
        out.ReadBack = true;
        out.StoredText = std::move(now.Text);
    }
    return out;
}

void TZopeSession::NoteOwnStore(const std::string &path, const std::string *title) {
    const auto mark = ChangeMarks.find(path);
    if (mark == ChangeMarks.end())
        return;
    // Stores without a check between them: past a few, the history to ask
    // grows long, and the next check reads the source instead.
    if (++mark->second.OwnWrites > 8) {
        ChangeMarks.erase(mark);
        return;
    }
    mark->second.HasTitle = title != nullptr;
    mark->second.Title = title ? *title : std::string();
}

TSource TZopeSession::FetchSource(const std::string &path, const std::string &metaType) {
    TSource out;
    TOperation operation(*this);
    const TSourceKind kind = SourceKindOf(metaType);
    if (kind == TSourceKind::PageTemplate || kind == TSourceKind::Script || kind == TSourceKind::File ||
        (Plain && kind == TSourceKind::Dtml)) {
        // The stored bytes of every other kind come with a plain GET.
        TTextRead read = ReadText(*this, path);
        if (!read.Read) {
            out.Why = read.Why;
            return out;
        }
        out.Result = xrOk;
        out.Text = std::move(read.Text);
        SourceDigests[path] = TLaterDigest([text = out.Text] { return text; });
        return out;
    }
    // Over plain HTTP the other kinds have no source to ask for.
    if (Plain)
        return out;
    std::vector<std::string> values;
    bool answered = false;
    // The source is unescaped while it arrives; the reader reads the rest.
    TAnswerStream stream;
    if (!DocumentSrcMissing) {
        std::string answer = CallForText(path, BuildMethodCall({"document_src"}), "Fetching " + path, stream);
        if (FoundXmlRpcOff())
            return FetchSource(path, metaType);
        answered = IsXmlRpcAnswer(answer);
        out.Result = ReadValues(std::move(answer), values, Hooks);
        if (Stopped()) {
            out.Why = TransferFaultText(XmlRpc.Fault);
            return out;
        }
    }
    if (!answered) {
        // Zope 4 and later publish manage_DAVget instead of document_src.
        // It answers for every object (a folder's is empty, a file's is its
        // data), while document_src served DTML sources only, the ones
        // manage_edit takes back: other objects have no source here.
        if (metaType != "DTML Method" && metaType != "DTML Document")
            return out;
        std::string answer = CallForText(path, BuildMethodCall({"manage_DAVget"}), "Fetching " + path, stream);
        if (FoundXmlRpcOff())
            return FetchSource(path, metaType);
        answered = IsXmlRpcAnswer(answer);
        out.Result = ReadValues(std::move(answer), values, Hooks);
        if (answered && out.Result == xrOk)
            DocumentSrcMissing = true;
    }
    if (out.Result != xrOk) {
        // Said when the answer was there but broke off, or never came.
        if (XmlRpc.Fault != TTransferFault::None)
            out.Why = TransferFaultText(XmlRpc.Fault, XmlRpc.FaultReason);
        else if (out.Result == xrCutOff)
            out.Why = "the server's answer was incomplete.";
        return out;
    }
    if (values.empty()) {
        out.Result = xrNoAnswer;   // an answer without a value: no source
        return out;
    }
    out.Text = stream.Cut() ? std::move(stream.Text) : UnescapeMarkup(values.front());
    SourceDigests[path] = TLaterDigest([text = out.Text] { return text; });
    return out;
}

std::string UnsendableWhy(const std::string &text, const std::string &metaType) {
    const TSourceKind kind = SourceKindOf(metaType);
    const bool byPut = kind != TSourceKind::Dtml && kind != TSourceKind::None;
    // PUT carries any bytes but a NUL; a string in an XML-RPC call only
    // what an XML document may hold.
    size_t line = 0, column = 0;
    if (byPut) {
        const size_t nul = text.find('\0');
        if (nul == std::string::npos)
            return {};
        const size_t lineStart = text.rfind('\n', nul);
        line = size_t(std::count(text.begin(), text.begin() + long(nul), '\n')) + 1;
        column = nul - (lineStart == std::string::npos ? 0 : lineStart + 1) + 1;
    } else if (!FindUnsendableByte(text, line, column)) {
        return {};
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column) +
           (byPut ? " holds a NUL byte, which cannot be sent; nothing was sent."
                  : " holds a byte that cannot be sent (a control character, NUL, or text that is not UTF-8); "
                    "nothing was sent.");
}

TStoreOutcome TZopeSession::StoreByPut(const std::string &path, const std::string &text, const std::string &metaType,
                                       const std::string &contentType, const TStoreLock &lock) {
    TStoreOutcome out;
    // Tagged with the object's address: a lock that ran out and was taken
    // by someone else meanwhile fails the condition (412) instead of
    // letting an untagged stale token past it, as Zope does.
    std::vector<std::string> headers;
    if (!lock.Token.empty())
        headers.push_back("If: <" + Http.Server.Origin() + RequestTarget(path) + "> (<" + lock.Token + ">)");
    const TKindOutcome put = ::StoreText(*this, path, metaType, contentType, text, headers);
    if (!put.Stored()) {
        out.Why = put.Why;
        return out;
    }
    NoteOwnStore(path);
    // A DTML object keeps the bytes of its PUT exactly, and its title; a
    // File its bytes (File.update_data stores the body as it came; seen on
    // real Zope 5.13 and 6.2: CR LF, bytes that are no UTF-8 and a missing
    // last line break come back from manage_DAVget as sent).
    const TSourceKind kind = SourceKindOf(metaType);
    if (kind == TSourceKind::Dtml || kind == TSourceKind::File) {
        out.StoredText = text;
        SourceDigests[path] = TLaterDigest([text] { return text; });
        return out;
    }
    // Zope changes some texts as it stores them: the server's truth is what
    // the editor shows and what the next check compares with.
    TTextRead back = ReadText(*this, path);
    if (back.Read) {
        out.ReadBack = true;
        out.StoredText = std::move(back.Text);
    } else {
        out.StoredText = text;
    }
    out.Diagnostic = FindDiagnostic(metaType, out.StoredText);
    SourceDigests[path] = TLaterDigest([text = out.StoredText] { return text; });
    return out;
}

std::string TZopeSession::FileContentType(const std::string &path) {
    if (Plain) {
        // The default property sheet holds the type as the File keeps it
        // (HEAD adds a charset).
        const std::string answer =
            Send("PROPFIND", path,
                 "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<d:propfind xmlns:d=\"DAV:\"><d:prop>"
                 "<z:content_type xmlns:z=\"http://www.zope.org/propsets/default\"/></d:prop></d:propfind>",
                 "text/xml; charset=\"utf-8\"", {"Depth: 0"}, "Reading the content type of " + path);
        if (Http.Status != 207)
            return {};
        const size_t at = answer.find("content_type");
        const size_t open = answer.find('>', at);
        if (at == std::string::npos || open == std::string::npos || answer[open - 1] == '/')
            return {};
        return UnescapeMarkup(Trim(answer.substr(open + 1, answer.find('<', open) - open - 1)));
    }
    const std::string answer = Call(path, BuildMethodCall({"getProperty", "content_type"}));
    std::vector<std::string> values;
    if (ReadValues(answer, values, Hooks) != xrOk || values.empty())
        return {};
    return UnescapeMarkup(values.front());
}

bool TZopeSession::CurrentTitle(const std::string &path, std::string &title) {
    // title_and_id gives "title (id)", or the bare id for an object without
    // a title: unlike title_or_id it tells an empty title from one that
    // equals the id, and unlike the listing it keeps line breaks.  Over
    // plain HTTP it is published as well, its text as it stands.
    std::string both;
    if (Plain) {
        both = Get(path + "/title_and_id", "Reading the title of " + path);
        if (Http.Fault != TTransferFault::None || Http.Status != 200)
            return false;
    } else {
        const std::string answer = Call(path, BuildMethodCall({"title_and_id"}), "Reading the title of " + path);
        std::vector<std::string> values;
        if (ReadValues(answer, values, Hooks) != xrOk || values.empty())
            return false;
        both = UnescapeMarkup(values.front());
    }
    const std::string id = PathId(path);
    const std::string tail = " (" + id + ")";
    if (both == id) {
        title.clear();
        return true;
    }
    if (both.size() < tail.size() || both.compare(both.size() - tail.size(), tail.size(), tail) != 0)
        return false;
    title = both.substr(0, both.size() - tail.size());
    return true;
}

TServerCheck TZopeSession::CheckServer(const std::string &path, const std::string &metaType) {
    TServerCheck out;
    TOperation operation(*this);
    auto known = SourceDigests.find(path);
    const TLaterDigest before = known == SourceDigests.end() ? TLaterDigest() : known->second;
    const auto marked = ChangeMarks.find(path);
    const bool hasMark = marked != ChangeMarks.end() && !before.Empty();
    const TChangeMark mark = hasMark ? marked->second : TChangeMark();
    const bool dtmlTitle = !Plain && SourceKindOf(metaType) == TSourceKind::Dtml;
    // The newest transactions on the object: those of this session's own
    // stores since the mark, and the one before them.  A store is one
    // transaction, and so is every other change (a colleague's store, a
    // title, a property): when the one before ours is the mark's, nobody
    // else changed the object since its source was seen.  Zope's history
    // tells transactions apart to the microsecond (two stores within one
    // second too), which Last-Modified (whole seconds) and the ETag (never
    // renewed for DTML, Page Templates and Scripts) do not.
    std::vector<std::string> keys;
    const int count = mark.OwnWrites + 1;
    const bool history = SourceKindOf(metaType) != TSourceKind::None && ReadChangeKeys(path, count, keys);
    if (Stopped()) {
        out.Why = TransferFaultText(TTransferFault::Cancelled);
        return out;
    }
    if (hasMark && history && int(keys.size()) == count && keys.back() == mark.Key) {
        if (dtmlTitle) {
            if (mark.HasTitle)
                out.Title = mark.Title;
            else if (!CurrentTitle(path, out.Title)) {
                out.Why = Stopped() ? TransferFaultText(TTransferFault::Cancelled) : "its title could not be read.";
                return out;
            }
        }
        ChangeMarks[path] = TChangeMark{keys.front(), 0, dtmlTitle, out.Title};
        out.Read = true;
        return out;
    }
    // The history cannot tell: the source is read and compared.
    TSource now = FetchSource(path, metaType);
    if (now.Result != xrOk) {
        out.Why = now.Why.empty() ? "its source could not be read back." : now.Why;
        return out;
    }
    // Only manage_edit sends a title back: DTML's is read as it is now.  A
    // PUT leaves the title as it is.
    if (dtmlTitle && !CurrentTitle(path, out.Title)) {
        out.Why = Stopped() ? TransferFaultText(TTransferFault::Cancelled) : "its title could not be read.";
        return out;
    }
    out.Read = true;
    // The fetch just made worked out the digest of what came.
    out.Changed = !before.Empty() && SourceDigests[path].Get() != before.Get();
    out.Theirs = std::move(now.Text);
    // What the server holds now is what the next check compares with only
    // once it has been seen: keep the old digest (and its mark) until the
    // user decided.
    if (out.Changed) {
        SourceDigests[path] = before;
        if (!hasMark)
            ChangeMarks.erase(path);
    } else if (history && !keys.empty()) {
        // Asked before the source was read: a change between the two is
        // newer than the mark.
        ChangeMarks[path] = TChangeMark{keys.front(), 0, dtmlTitle, out.Title};
    } else {
        ChangeMarks.erase(path);
    }
    return out;
}

void TZopeSession::SeenTheirs(const std::string &path, const std::string &theirs) {
    // As a fetch of that text would leave it; the mark, older, goes, so
    // that the next check reads the source.
    SourceDigests[path] = TLaterDigest([text = theirs] { return text; });
    ChangeMarks.erase(path);
}

TStoreOutcome TZopeSession::StoreText(const std::string &path, const std::string &text, const std::string &title,
                                      const std::string &metaType, const std::string &contentType,
                                      const TStoreLock &lock) {
    TOperation operation(*this);
    if (std::string why = UnsendableWhy(text, metaType); !why.empty())
        return TStoreOutcome{std::move(why)};
    const TSourceKind kind = SourceKindOf(metaType);
    // Zope refuses manage_edit on a locked DTML object whoever holds the
    // lock: under the editor's lock DTML goes by PUT with its token.
    if ((kind != TSourceKind::Dtml || Plain || !lock.Token.empty()) && kind != TSourceKind::None)
        return StoreByPut(path, text, metaType, contentType, lock);
    TStoreOutcome outcome = StoreSource(path, title, EscapeMarkup(text));
    if (outcome.Stored()) {
        SourceDigests[path] = TLaterDigest([text] { return XmlLineEnds(text); });
        NoteOwnStore(path, &title);
    }
    return outcome;
}

TStoreOutcome TZopeSession::StoreSource(const std::string &path, const std::string &title,
                                        const std::string &escapedText) {
    if (!Plain) {
        const std::string answer =
            Call(path, BuildMethodCall({"manage_edit", escapedText, EscapeMarkup(title)}), "Storing " + path);
        if (!FoundXmlRpcOff())
            return TStoreOutcome{AnswerFailure(answer, XmlRpc.Status, XmlRpc.Fault, XmlRpc.FaultReason)};
    }
    {
        // The form the ZMI posts: both fields, empty ones too (manage_edit
        // wants its title), the source as it stands.
        const std::string answer =
            Send("POST", ChildPath(path, "manage_edit"),
                 FormEncode({{"data", UnescapeMarkup(escapedText)}, {"title", title}}),
                 "application/x-www-form-urlencoded", {}, "Storing " + path);
        // A transfer's fault is named as over XML-RPC, with its reason.
        if (Http.Fault != TTransferFault::None)
            return TStoreOutcome{TransferFaultText(Http.Fault, Http.FaultReason)};
        return TStoreOutcome{FormFailure(Http.Status, answer, Http.Fault, Http.Location)};
    }
}

// ---------------------------------------------------------------------------
// Locks around a store

namespace {

// An exclusive write lock of the object alone, owned by "Quillet" as the
// lock discovery and the ZMI's lock manager show it.  Ten minutes: long
// enough for the question about a colleague's change, short enough when
// the lock could not be given back.
const char kLockInfo[] =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<d:lockinfo xmlns:d=\"DAV:\"><d:lockscope><d:exclusive/></d:lockscope>"
    "<d:locktype><d:write/></d:locktype><d:owner>Quillet</d:owner></d:lockinfo>";
const char kXmlType[] = "text/xml; charset=\"utf-8\"";

}  // namespace

TStoreLock TZopeSession::LockForStore(const std::string &path, const std::string &metaType) {
    TStoreLock out;
    const TSourceKind kind = SourceKindOf(metaType);
    // Over plain HTTP DTML is stored by PUT too, which takes the lock.
    if (kind == TSourceKind::None)
        return out;
    // The editor's lock, held while the object is open: the store goes
    // under it and leaves it in place.
    if (auto held = EditLocks.find(path); held != EditLocks.end()) {
        out.Token = held->second;
        out.Kept = true;
        return out;
    }
    if (kind == TSourceKind::Dtml && !Plain)
        return out;
    TOperation operation(*this);
    Send("LOCK", path, kLockInfo, kXmlType, {"Depth: 0", "Timeout: Second-600"}, "Locking " + path);
    if (Stopped()) {
        out.Why = TransferFaultText(TTransferFault::Cancelled);
        return out;
    }
    if (Http.Status == 200 && !Http.LockToken.empty()) {
        out.Token = Http.LockToken;
        return out;
    }
    if (Http.Status == 423) {
        const std::string owner = LockOwner(path);
        out.Why = owner.empty() ? "it is locked through WebDAV, perhaps by a colleague's external editor (423 Locked)."
                                : "it is locked through WebDAV by \"" + owner + "\" (423 Locked).";
        if (Stopped())
            out.Why = TransferFaultText(TTransferFault::Cancelled);
    }
    // Any other answer (no WebDAV, no right to lock, no answer): no lock;
    // the check and the store say what there is to say.
    return out;
}

TChangeOutcome TZopeSession::UnlockAfterStore(const std::string &path, const TStoreLock &lock) {
    if (lock.Token.empty() || lock.Kept)
        return {};
    // Its own operation: it goes also after the store was stopped.
    TOperation operation(*this);
    OperationStopped = false;
    const std::string answer =
        Send("UNLOCK", path, {}, {}, {"Lock-Token: <" + lock.Token + ">"}, "Unlocking " + path);
    if (Http.Status == 204 || Http.Status == 200)
        return {};
    TRefusalReading why = ReadRefusal(Http.Status, answer, Http.Fault, true);
    return TChangeOutcome{why.Why.empty() ? "the server answered " + IntToText(Http.Status) + "." : why.Why};
}
