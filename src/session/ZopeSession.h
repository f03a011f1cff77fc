#pragma once
// TZopeSession: one connection to a Zope server, without any window.
//
// It holds the two clients, the records of the connection's objects, the
// working files handed to outside editors and the pending move, and does
// every server operation the program knows: connecting (the probe's check
// and installation), listing a folder, fetching and storing a source,
// creating, deleting, cutting, copying and pasting.  Each operation
// returns its outcome as a value.  The windows gather the input, call it
// and show what came back; the hooks let them show that a call is running.
//
// A hook may let other handlers run while an operation waits between its
// requests, so no operation keeps a record pointer across a request: it
// finds the record again by its serial.

#include "lib/ProbeLib.h"
#include "lib/WorkFiles.h"
#include "net/httplib.h"
#include "net/xmlrpclib.h"
#include "session/RecordTable.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

enum class TCallKind { XmlRpc, Http };

struct TCallHooks {
    // Before each request.
    std::function<void(TCallKind)> Starting;
    // After each request, with the client that sent it.
    std::function<void(TCallKind, const THttpClient &)> Finished;
    // The reader's "error parsing" message for an answer cut off.
    std::function<void(const std::string &)> ReaderMessage;
};

// A folder's listing: xrOk with the objects, or xrNoAnswer (no listing:
// the object is no folder, or the server gave none).
struct TListing {
    int32_t Result = xrNoAnswer;
    std::vector<TProbeEntry> Entries;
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
};

// A working file whose object is due to receive it.
struct TDueFile {
    uint64_t Serial = 0;
    std::string Name;
};

// Where a moved object's records go once the paste is done.
struct TMovePlan {
    std::string From, To;   // both empty: the records stay
    bool Followed = false;
};

class TZopeSession {
public:
    TZopeSession();

    TXMLRPC XmlRpc;
    THTTP Http;
    TCallHooks Hooks;
    TRecordTable Records;
    // The per-run directory of the working files.
    std::string WorkDir;

    // --- calls ---
    // An XML-RPC request text posted to path; the answer's body.
    std::string Call(const std::string &path, const std::string &request);
    // A plain GET of path; the answer's body.
    std::string Get(const std::string &path);
    // 401 answers so far, for telling the user why nothing came.
    int LoginRefusals() const { return Refusals; }

    // --- connecting ---
    // A new connection to server: both clients take it over, and every
    // record, working-file owner and pending move of the old one goes.
    void Begin(const TServer &server);
    const TServer &Server() const { return XmlRpc.Server; }
    // Makes sure the probe is in the root folder and lists that folder.
    TConnectOutcome Connect(const std::string &rootPath);
    // Whether the probe is in the folder at path; a listing found on the
    // way (servers without objectIds) comes back in listing.
    bool ProbeInstalled(const std::string &path, TListing *listing = nullptr);
    void InstallProbe(const std::string &folderPath);

    // --- listing ---
    TListing List(const std::string &path);

    // --- sources ---
    TSource FetchSource(const std::string &path, const std::string &metaType);
    // Sends an escaped text as the source of the object at path, with its
    // title.
    TStoreOutcome StoreSource(const std::string &path, const std::string &title, const std::string &escapedText);

    // --- working files ---
    // Writes a source into a working file of its own for the object and
    // makes the object its owner; the hand-out time is now.  The file's
    // name begins with the node's absolute index.  Returns the file's path.
    std::string HandOut(uint64_t serial, int32_t index, const std::string &text, const std::string &extension);
    // The object a working file was written for (0 when none).
    uint64_t WorkFileOwner(const std::string &fileName) const;
    // The working files changed since their hand-out or last store whose
    // objects can take them.
    std::vector<TDueFile> DueWorkFiles(const std::string &extension) const;
    // Sends a working file to its object.  The hand-out time becomes now
    // also when the store failed, so the file goes again when it next
    // changes.  False Found: the object is no longer known; nothing sent.
    struct TWorkFileStore {
        bool Found = false;
        std::string Path;
        TStoreOutcome Outcome;
    };
    TWorkFileStore StoreWorkFile(const TDueFile &due);
    // True when the object's folder has been listed since and the object
    // was not among its children: it is gone from the server.  An object
    // whose folder shows no node, or has not been listed again, may well
    // still exist.
    bool GoneFromItsFolder(const TItem &record) const;

    // --- creating, deleting, copying and moving ---
    void AddObject(const std::string &folderPath, const std::string &addMethod, const std::string &id,
                   const std::string &title);
    // Fills a new object's source (manage_edit) from a text.
    void FillObject(const std::string &path, const std::string &text, const std::string &title);
    void DeleteObject(const std::string &folderPath, const std::string &id);
    // Cuts the object at path from its folder; the paste that follows
    // moves it.
    void CutObject(const std::string &folderPath, const std::string &path, const std::string &id);
    void CopyObject(const std::string &folderPath, const std::string &id);
    // Pastes the clipboard into the folder at targetPath.  When a cut is
    // pending, the plan says where its records may follow: the server
    // keeps the id only when the target holds no object of that name, so
    // they follow only into a folder whose listing is known and holds no
    // such id (targetListed).
    TMovePlan PasteObjects(const std::string &targetPath, bool targetListed);
    // After the source folder was listed again: the records follow the
    // moved object when it is gone from there.
    void FollowMove(TMovePlan &plan);
    // After the target was listed again: an object that did not arrive
    // where it was expected (a target that is no folder passes the paste
    // on to its own folder) leaves its records with the old path.
    void ConfirmMove(const TMovePlan &plan);
    bool CutPending() const { return !CutPath.empty(); }

private:
    std::string ConnectionProblem(int rpcStatus, bool refused, bool rpcOff) const;
    int Refusals = 0;
    // The server does not publish document_src (Zope 4 and later).
    bool DocumentSrcMissing = false;
    std::map<std::string, uint64_t> WorkFileOwners;   // working file name -> record serial
    std::string CutPath, CutId;   // the object being moved
};
