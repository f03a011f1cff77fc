// WebDAV locks: reading who holds one, taking one for as long as an object
// is open for editing, and giving it back.  What Zope (5.13 and 6.2) says of
// locks is read by one parser, ReadLockDiscovery.

#include "session/ZopeSession.h"
#include "session/ZopeSession_Parts.h"

#include "lib/StringLib.h"
#include "net/Reasons.h"
#include "lib/ObjectPath.h"
#include "session/PageAddress.h"

#include <cstdlib>

namespace {

const char kLockDiscovery[] =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<d:propfind xmlns:d=\"DAV:\"><d:prop><d:lockdiscovery/></d:prop></d:propfind>";
const char kXmlType[] = "text/xml; charset=\"utf-8\"";
// What Zope shows of another user's lock instead of its token
// (OFS/LockItem.py asLockDiscoveryProperty).
const char kFakedToken[] = "this-is-a-faked-no-permission-token";
// An editing lock lasts EditLockSeconds (an hour) and is renewed while
// its window stays open: one left behind when Quillet could not give it
// back (the program killed, the network gone) ends within that time, and
// the object window can release it sooner.
std::string EditTimeout(long long seconds) { return "Timeout: Second-" + std::to_string(seconds); }

// The element named local (any prefix) from at: the offsets of its content,
// and of the end of its closing tag.  False when there is none.
bool FindElement(const std::string &text, const std::string &local, size_t from, size_t &contentStart,
                 size_t &contentEnd, size_t &after) {
    size_t at = from;
    while ((at = text.find('<', at)) != std::string::npos) {
        size_t name = at + 1;
        if (name < text.size() && (text[name] == '/' || text[name] == '?' || text[name] == '!')) {
            ++at;
            continue;
        }
        size_t nameEnd = name;
        while (nameEnd < text.size() && text[nameEnd] != '>' && text[nameEnd] != '/' && text[nameEnd] != ' ' &&
               text[nameEnd] != '\n' && text[nameEnd] != '\t' && text[nameEnd] != '\r')
            ++nameEnd;
        const std::string qualified = text.substr(name, nameEnd - name);
        const size_t colon = qualified.find(':');
        const std::string bare = colon == std::string::npos ? qualified : qualified.substr(colon + 1);
        if (bare != local) {
            at = nameEnd;
            continue;
        }
        const size_t close = text.find('>', nameEnd);
        if (close == std::string::npos)
            return false;
        if (text[close - 1] == '/') {   // empty element
            contentStart = contentEnd = close + 1;
            after = close + 1;
            return true;
        }
        contentStart = close + 1;
        const std::string end = "</" + qualified + ">";
        const size_t endAt = text.find(end, contentStart);
        if (endAt == std::string::npos)
            return false;
        contentEnd = endAt;
        after = endAt + end.size();
        return true;
    }
    return false;
}

std::string ElementText(const std::string &text, const std::string &local, bool *found = nullptr) {
    size_t start = 0, end = 0, after = 0;
    const bool there = FindElement(text, local, 0, start, end, after);
    if (found)
        *found = there;
    return there ? text.substr(start, end - start) : std::string();
}

// Zope 5 and 6 write the owner sent as a Python bytes literal (b'Quillet',
// b'caf\xc3\xa9', b"it's"): the text it stands for.
std::string BytesLiteralText(const std::string &owner) {
    if (owner.size() < 3 || owner[0] != 'b' || (owner[1] != '\'' && owner[1] != '"') || owner.back() != owner[1])
        return owner;
    std::string out;
    for (size_t i = 2; i + 1 < owner.size(); ++i) {
        if (owner[i] != '\\' || i + 2 >= owner.size()) {
            out += owner[i];
            continue;
        }
        const char c = owner[++i];
        if (c == 'x' && i + 2 < owner.size()) {
            out += char(std::strtol(owner.substr(i + 1, 2).c_str(), nullptr, 16));
            i += 2;
        } else if (c == 'n') {
            out += '\n';
        } else if (c == 't') {
            out += '\t';
        } else if (c == 'r') {
            out += '\r';
        } else {
            out += c;   // \\, \', \"
        }
    }
    return out;
}

TLockInfo ReadActiveLock(const std::string &lock) {
    TLockInfo info;
    info.Locked = true;
    // An owner may be a text or markup (<D:href>mailto:...</D:href>): the
    // words it shows.
    info.Owner = Trim(BytesLiteralText(Trim(PlainText(ElementText(lock, "owner")))));
    const std::string timeout = Trim(ElementText(lock, "timeout"));
    if (timeout.rfind("Second-", 0) == 0)
        info.TimeoutSeconds = std::atoll(timeout.c_str() + 7);
    const std::string token = Trim(UnescapeMarkup(ElementText(ElementText(lock, "locktoken"), "href")));
    if (!token.empty() && token.find(kFakedToken) == std::string::npos) {
        info.Token = token;
        // As OFS/LockItem.py generateLockToken: the time it was made ends
        // the token, after its last ":".
        const size_t colon = token.rfind(':');
        if (colon != std::string::npos && colon + 1 < token.size())
            info.TakenAt = std::atof(token.c_str() + colon + 1);
    }
    return info;
}

TLockInfo ReadLocks(const std::string &discovery) {
    size_t start = 0, end = 0, after = 0;
    if (!FindElement(discovery, "activelock", 0, start, end, after))
        return {};
    return ReadActiveLock(discovery.substr(start, end - start));
}

// A path as an href names it, without the server's address, escapes and a
// trailing slash: "/a/b".
std::string HrefPath(const std::string &href) {
    std::string path = PercentDecoded(UnescapeMarkup(Trim(href)));
    if (const size_t scheme = path.find("://"); scheme != std::string::npos) {
        const size_t slash = path.find('/', scheme + 3);
        path = slash == std::string::npos ? std::string() : path.substr(slash);
    }
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

std::string NormalPath(const std::string &path) {
    std::string out = path.empty() || path[0] != '/' ? "/" + path : path;
    while (out.size() > 1 && out.back() == '/')
        out.pop_back();
    return out;
}

}  // namespace

std::vector<std::pair<std::string, TLockInfo>> ReadLockDiscovery(const std::string &answer) {
    std::vector<std::pair<std::string, TLockInfo>> out;
    size_t start = 0, end = 0, after = 0, from = 0;
    bool any = false;
    while (FindElement(answer, "response", from, start, end, after)) {
        any = true;
        const std::string response = answer.substr(start, end - start);
        out.emplace_back(Trim(ElementText(response, "href")), ReadLocks(response));
        from = after;
    }
    if (!any) {
        bool found = false;
        const std::string discovery = ElementText(answer, "lockdiscovery", &found);
        if (found)
            out.emplace_back(std::string(), ReadLocks(discovery));
    }
    return out;
}

std::string TZopeSession::LockOwner(const std::string &path) {
    const TLockInfo lock = ReadLock(path);
    return lock.Owner;
}

bool TZopeSession::ReadFolderLocks(const std::string &folderPath) {
    // A server (or a front before it) that has no PROPFIND is not asked
    // after every listing again.
    if (NoLockDiscovery)
        return false;
    const std::string folder = folderPath;
    const std::string answer =
        Send("PROPFIND", folder, kLockDiscovery, kXmlType, {"Depth: 1"}, "Asking which objects in " +
                                                                                (folder.empty() ? "/" : folder) +
                                                                                " are locked");
    if (Http.Status == 405 || Http.Status == 501)
        NoLockDiscovery = true;
    if (Http.Status != 207 || Http.Fault != TTransferFault::None)
        return false;
    const std::string self = NormalPath(folder);
    // What was known of the folder's children goes: the answer names them all.
    for (auto it = KnownLocks.begin(); it != KnownLocks.end();) {
        const std::string known = NormalPath(it->first);
        const bool child = known.size() > self.size() && known.compare(0, self.size(), self) == 0 &&
                           (self == "/" || known[self.size()] == '/') &&
                           known.find('/', self == "/" ? 1 : self.size() + 1) == std::string::npos;
        it = child || known == self ? KnownLocks.erase(it) : std::next(it);
    }
    for (const auto &[href, lock] : ReadLockDiscovery(answer)) {
        if (!lock.Locked)
            continue;
        const std::string at = HrefPath(href);
        if (at == self || at.empty())
            KnownLocks[folder] = lock;
        else
            KnownLocks[ChildPath(folder, PathId(at))] = lock;
    }
    return true;
}

TLockInfo TZopeSession::ReadLock(const std::string &path, bool *read) {
    const std::string where = path;
    const std::string answer =
        Send("PROPFIND", where, kLockDiscovery, kXmlType, {"Depth: 0"}, "Asking who locked " + where);
    const bool told = Http.Status == 207 && Http.Fault == TTransferFault::None;
    if (read)
        *read = told;
    if (!told)
        return KnownLock(where);
    const auto found = ReadLockDiscovery(answer);
    const TLockInfo lock = found.empty() ? TLockInfo() : found.front().second;
    if (lock.Locked)
        KnownLocks[where] = lock;
    else
        KnownLocks.erase(where);
    return lock;
}

TLockInfo TZopeSession::KnownLock(const std::string &path) const {
    const auto it = KnownLocks.find(path);
    return it == KnownLocks.end() ? TLockInfo() : it->second;
}

TEditLock TZopeSession::LockForEditing(const std::string &path) {
    TEditLock out;
    const std::string where = path;
    if (auto held = EditLocks.find(where); held != EditLocks.end()) {
        out.Token = held->second;
        return out;
    }
    TOperation operation(*this);
    // The owner names the user: Zope tells others nothing else of who took it.
    const std::string info =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        "<d:lockinfo xmlns:d=\"DAV:\"><d:lockscope><d:exclusive/></d:lockscope>"
        "<d:locktype><d:write/></d:locktype><d:owner>" +
        EscapeMarkup(Http.Server.UserName + " (Quillet)") + "</d:owner></d:lockinfo>";
    const std::string answer = Send("LOCK", where, info, kXmlType, {"Depth: 0", EditTimeout(EditLockSeconds)}, "Locking " + where);
    if (Stopped()) {
        out.Why = TransferFaultText(TTransferFault::Cancelled);
        return out;
    }
    if (Http.Status == 200 && !Http.LockToken.empty()) {
        out.Token = Http.LockToken;
        EditLocks[where] = out.Token;
        const auto found = ReadLockDiscovery(answer);
        TLockInfo lock = found.empty() ? TLockInfo() : found.front().second;
        lock.Locked = true;
        lock.Token = out.Token;
        KnownLocks[where] = lock;
        return out;
    }
    if (Http.Status == 423) {
        bool read = false;
        const TLockInfo lock = ReadLock(where, &read);
        if (lock.Own()) {
            // The user's own lock, left in place (another window, a run
            // that ended without giving it back): the editor takes it over.
            out.Token = lock.Token;
            EditLocks[where] = out.Token;
            return out;
        }
        out.LockedBy = lock.Owner.empty() ? "someone who gave no name" : "\"" + lock.Owner + "\"";
        if (!read && Stopped())
            out.Why = TransferFaultText(TTransferFault::Cancelled);
        return out;
    }
    TRefusalReading why = ReadRefusal(Http.Status, answer, Http.Fault, true);
    out.Why = why.Why.empty() ? "the server answered " + IntToText(Http.Status) + "." : why.Why;
    return out;
}

TChangeOutcome TZopeSession::ReleaseEditLock(const std::string &path) {
    const auto held = EditLocks.find(path);
    if (held == EditLocks.end())
        return {};
    const std::string token = held->second;
    EditLocks.erase(held);
    return ReleaseLock(path, token);
}

TChangeOutcome TZopeSession::RefreshEditLock(const std::string &path) {
    const std::string where = path;
    const auto held = EditLocks.find(where);
    if (held == EditLocks.end())
        return {};
    const std::string token = held->second;
    TOperation operation(*this);
    // No body: Zope's webdav/Resource.py LOCK reads that as a refresh, looks
    // for a token of the object's in the If header, sets the lock's timeout
    // to the Timeout header's (which restarts it) and answers 200 with the
    // lock; 412 when the object holds none of the tokens.
    const std::string answer = Send("LOCK", where, {}, {}, {LockCondition(Http.Server, where, token),
                                                             EditTimeout(EditLockSeconds)},
                                    "Renewing the lock on " + where);
    if (Http.Status == 200 && Http.Fault == TTransferFault::None) {
        const auto found = ReadLockDiscovery(answer);
        TLockInfo lock = found.empty() ? TLockInfo() : found.front().second;
        lock.Locked = true;
        lock.Token = token;
        KnownLocks[where] = lock;
        return {};
    }
    if (Stopped())
        return TChangeOutcome{TransferFaultText(TTransferFault::Cancelled)};
    if (Http.Status == 412) {
        if (auto still = EditLocks.find(where); still != EditLocks.end() && still->second == token)
            EditLocks.erase(still);
        KnownLocks.erase(where);
        return TChangeOutcome{"the server holds the lock no more (412 Precondition Failed): it ran out or was "
                              "released elsewhere."};
    }
    TRefusalReading why = ReadRefusal(Http.Status, answer, Http.Fault, true);
    return TChangeOutcome{why.Why.empty() ? "the server answered " + IntToText(Http.Status) + "." : why.Why};
}

std::vector<std::string> TZopeSession::EditLocksHeld() const {
    std::vector<std::string> out;
    for (const auto &held : EditLocks)
        out.push_back(held.first);
    return out;
}

TChangeOutcome TZopeSession::ReleaseLock(const std::string &path, const std::string &token) {
    const std::string where = path;
    // Its own operation: it goes also after another was stopped.
    TOperation operation(*this);
    OperationStopped = false;
    const std::string answer = Send("UNLOCK", where, {}, {}, {"Lock-Token: <" + token + ">"}, "Unlocking " + where);
    if (Http.Status == 204 || Http.Status == 200) {
        KnownLocks.erase(where);
        for (auto it = EditLocks.begin(); it != EditLocks.end();)
            it = it->first == where && it->second == token ? EditLocks.erase(it) : std::next(it);
        return {};
    }
    if (Http.Status == 412)
        return TChangeOutcome{"the server holds no lock on it with that token (412 Precondition Failed): it "
                              "ended or was released meanwhile."};
    TRefusalReading why = ReadRefusal(Http.Status, answer, Http.Fault, true);
    return TChangeOutcome{why.Why.empty() ? "the server answered " + IntToText(Http.Status) + "." : why.Why};
}
