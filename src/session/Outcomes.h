#pragma once
// What the session's operations give back: listings, sources, the
// outcomes of connecting, storing and changing the tree, the server's side
// of an object, its history, locks and the find's results.  Plain values;
// session/ZopeSession.h includes them.

#include "lib/ProbeLib.h"
#include "net/httplib.h"
#include "net/xmlrpclib.h"

#include <cstdint>
#include <string>
#include <vector>

// A folder's listing: xrOk with the objects, or xrNoAnswer (no listing:
// the object is no folder, or the server gave none).  Why: the answer
// broke off or never came, in words; what the tree shows then stays.
struct TListing {
    int32_t Result = xrNoAnswer;
    std::vector<TProbeEntry> Entries;
    std::string Why;
};

// Connecting: the root's listing, and when nothing could be listed, why
// (empty when there is nothing to say).  Untrusted: the server's
// certificate was not accepted (it did not verify, or it is not the one
// the user trusted), with libcurl's reason and the fingerprint of the key
// the server showed (net/Tls.h; empty when it could not be read); nothing
// was sent to the server.
struct TConnectOutcome {
    TListing Listing;
    std::string Problem;
    // Said once when there is no problem: the server has XML-RPC off, and
    // the connection works over plain HTTP.
    std::string Note;
    bool Untrusted = false;
    std::string CertificateReason;
    std::string Fingerprint;
};

// A source as the server holds it, unescaped; Result as the reader's.
// Why: when the server's answer broke off or never came, in words.
struct TSource {
    int32_t Result = xrNoAnswer;
    std::string Text;
    std::string Why;
};

// A call that changes the server: empty Why when it took it, else why not
// (the end of a sentence).
struct TStoreOutcome {
    std::string Why;
    bool Stored() const { return Why.empty(); }
    // For the kinds stored by PUT: the text as the server holds it now
    // (Zope may have changed it: a Page Template loses its last line
    // break, a Script gains its header lines), and Zope's first complaint
    // about it ("Line 1: SyntaxError: ...") when it holds one.
    bool ReadBack = false;
    std::string StoredText;
    std::string Diagnostic;
};

// The server's side of an object before a store: its source now, whether
// someone changed it since it was last fetched or stored here, and its
// title now.  Read false: it could not be read (Why says why).
struct TServerCheck {
    bool Read = false;
    bool Changed = false;
    std::string Theirs;
    std::string Title;
    std::string Why;
};

// A revision of an object as the server's history names it: when (Zope's
// DateTime as it writes it, "2026/12/25 12:43:11.830926 UTC"), who (the
// user name, without the path of its user folder), what the transaction's
// note says (Zope notes the path of the request that made it), and its key
// (HistoricalRevisions/<key>).
struct THistoryEntry {
    std::string Time, User, Description, Key;
};

// An object's history, newest first.  Read false: it could not be read
// (Why says why, the end of a sentence); read and empty: the server keeps
// no history for it (a storage without one).
struct THistory {
    bool Read = false;
    std::vector<THistoryEntry> Entries;
    std::string Why;
};

// What a method called through the connection's protocol answered: the
// status, the transfer's fault and the body, and whether that is a
// success, read by the protocol's own rule (Why empty: it is; else the end
// of a sentence).
struct TInvoked {
    int Status = 0;
    TTransferFault Fault = TTransferFault::None;
    std::string Body;
    std::string Why;
    bool Done() const { return Why.empty(); }
};

// A call that changes the server's tree (deleting, cutting, copying): done
// unless Why says why not (the end of a sentence).
struct TChangeOutcome {
    std::string Why;
    bool Done() const { return Why.empty(); }
};

// The lock a store holds from its check to its end.  Token empty: none
// (the check alone guards).  Why: someone else holds a lock on the object,
// and the store is refused (the end of a sentence).  Kept: the token is
// the one the editor holds while the object is open, which the store
// leaves in place.
struct TStoreLock {
    std::string Token;
    std::string Why;
    bool Kept = false;
    bool Refused() const { return !Why.empty(); }
};

// Locking an object for editing: Token the lock the editor now holds
// (taken, or one of the user's own it found in place); LockedBy: someone
// else holds it (their owner text, or a sentence when they gave none), and
// the object is for reading only; Why: no lock came for another reason
// (the end of a sentence; the object opens as ever).
struct TEditLock {
    std::string Token;
    std::string LockedBy;
    std::string Why;
};

// Where a moved object's records go once the paste is done.  Why: the
// paste was refused (the end of a sentence), and nothing moved.
struct TMovePlan {
    std::string From, To;   // both empty: the records stay
    bool Followed = false;
    std::string Why;
    bool Done() const { return Why.empty(); }
};

// An object the server's find gave: its path and meta type.
struct TFoundObject {
    std::string Path;
    std::string MetaType;
};

// The server's find: the objects in the order it gives them, or why none
// came (Why, the end of a sentence).
struct TFindOutcome {
    std::vector<TFoundObject> Objects;
    std::string Why;
    bool Done() const { return Why.empty(); }
};
