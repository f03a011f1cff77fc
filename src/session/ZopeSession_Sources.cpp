// The session's part in sources: the server's history of an object, fetching
// and storing a source (by XML-RPC or PUT, with the check for a colleague's
// change before a store) and the lock held around a store.

#include "session/ZopeSession.h"
#include "session/ZopeSession_Parts.h"

#include "lib/Digest.h"
#include "lib/ProbeLib.h"
#include "lib/StringLib.h"
#include "net/Reasons.h"
#include "session/Kinds.h"

#include <algorithm>
#include <stdexcept>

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
    TSource out = ReadSource(path, metaType);
    if (out.Result == xrOk)
        SourceDigests[path] = TLaterDigest([text = out.Text] { return text; });
    return out;
}

TSource TZopeSession::ReadSource(const std::string &path, const std::string &metaType) {
    TOperation operation(*this);
    const TSourceKind kind = SourceKindOf(metaType);
    if (kind == TSourceKind::PageTemplate || kind == TSourceKind::Script || kind == TSourceKind::File ||
        (Plain && kind == TSourceKind::Dtml)) {
        // The stored bytes of every other kind come with a plain GET.
        TSource out;
        TTextRead read = ReadText(*this, path);
        if (!read.Read) {
            out.Why = read.Why;
            return out;
        }
        out.Result = xrOk;
        out.Text = std::move(read.Text);
        return out;
    }
    // Over plain HTTP the other kinds have no source to ask for.
    if (Plain)
        return {};
    return ReadDtmlByRpc(path, metaType);
}

TSource TZopeSession::ReadDtmlByRpc(const std::string &path, const std::string &metaType) {
    TSource out;
    std::vector<std::string> values;
    bool answered = false;
    // The source is unescaped while it arrives; the reader reads the rest.
    TAnswerStream stream;
    if (!DocumentSrcMissing) {
        std::string answer = CallForText(path, BuildMethodCall({"document_src"}), "Fetching " + path, stream);
        if (FoundXmlRpcOff())
            return ReadSource(path, metaType);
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
            return ReadSource(path, metaType);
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

std::string LockCondition(const TServer &server, const std::string &path, const std::string &token) {
    return "If: <" + server.Origin() + RequestTarget(path) + "> (<" + token + ">)";
}

TStoreOutcome TZopeSession::StoreByPut(const std::string &path, const std::string &text, const std::string &metaType,
                                       const std::string &contentType, const TStoreLock &lock) {
    TStoreOutcome out;
    std::vector<std::string> headers;
    if (!lock.Token.empty())
        headers.push_back(LockCondition(Http.Server, path, lock.Token));
    const TKindOutcome put = PutSource(*this, path, text, metaType, contentType, headers);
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

bool TZopeSession::ReadTitleInto(const std::string &path, TServerCheck &check) {
    if (CurrentTitle(path, check.Title))
        return true;
    check.Why = Stopped() ? TransferFaultText(TTransferFault::Cancelled) : "its title could not be read.";
    return false;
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
            else if (!ReadTitleInto(path, out))
                return out;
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
    if (dtmlTitle && !ReadTitleInto(path, out))
        return out;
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
