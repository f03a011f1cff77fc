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

#include "lib/Digest.h"
#include "lib/ProbeLib.h"
#include "lib/WorkFiles.h"
#include "net/Transfer.h"
#include "net/httplib.h"
#include "net/xmlrpclib.h"
#include "session/Locks.h"
#include "lib/ObjectPath.h"
#include "session/Outcomes.h"
#include "session/RecordTable.h"
#include "session/WorkFileRecords.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

enum class TCallKind { XmlRpc, Http };

struct TCallHooks {
    // As each request goes out (its worker thread runs).
    std::function<void(TCallKind)> Starting;
    // After each request, with the client that sent it.
    std::function<void(TCallKind, const THttpClient &)> Finished;
    // The reader's "error parsing" message for an answer cut off.
    std::function<void(const std::string &)> ReaderMessage;
    // While each request runs on its worker thread: returns once
    // job.Done(), and may stop it (job.Stop()).  Without it the session
    // simply waits for the worker.
    std::function<void(TTransferJob &job)> Wait;
};

// The largest source of the kind that can be stored, in bytes; readLimit
// is the largest answer the program reads (THttpClient::MaxAnswerBytes).
long long LargestSource(const std::string &metaType, size_t readLimit);

// One argument of a Zope method, by the name its form field has.
struct TArg {
    std::string Name;
    std::string Value;
};

// Why a text cannot be stored as an object of metaType, as the end of a
// sentence naming the first offending byte's line and column; empty when
// it can.
std::string UnsendableWhy(const std::string &text, const std::string &metaType);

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
    // Each request runs on a worker thread while Hooks.Wait waits for it;
    // the call returns once the answer is there.  what says what the call
    // does, for the user ("Storing /a/m"); an operation of several calls
    // may name them all at once (connecting).
    // An XML-RPC request text posted to path; the answer's body.
    std::string Call(const std::string &path, const std::string &request, const std::string &what = {});
    // A plain GET of path; the answer's body.
    std::string Get(const std::string &path, const std::string &what = {});
    // A PUT of body with its content type and further header lines; the
    // answer's body.
    std::string Put(const std::string &path, const std::string &body, const std::string &contentType,
                    const std::string &what = {}, const std::vector<std::string> &headers = {});
    // Another plain HTTP request (LOCK, UNLOCK, PROPFIND); the answer's
    // body.
    std::string Send(const std::string &verb, const std::string &path, const std::string &body,
                     const std::string &contentType, const std::vector<std::string> &headers,
                     const std::string &what);
    // A method of the object at path with its arguments, through the
    // connection's protocol: an XML-RPC call (the values in order,
    // escaped) where the connection speaks XML-RPC, else a form post of the
    // same names to path/method (urlencoded, empty values left out so that
    // the method takes its defaults), as the ZMI's forms send them.
    TInvoked Invoke(const std::string &path, const std::string &method, const std::vector<TArg> &args,
                    const std::string &what);
    // Whether this connection works over plain HTTP: the server has
    // XML-RPC off (found out on connecting), or the user chose HTTP.
    bool OverHttp() const { return Plain; }
    // Whether a request runs now.  No other call may begin meanwhile.
    bool CallRunning() const { return Running != nullptr; }
    // Stops the running request, if any; it ends with TTransferFault::Cancelled.
    void StopCall();
    // Whether the latest request was stopped.  An operation of several
    // calls sends nothing more after one was, and its caller should not
    // go on with the next.
    bool Stopped() const { return LastStopped; }
    // 401 answers so far, for telling the user why nothing came.
    int LoginRefusals() const { return Refusals; }

    // --- operations ---
    // The requests of one operation the user started (fetching a source
    // with its fallbacks, checking the server's copy, storing and reading
    // back, connecting) share one deadline, OperationDeadlineMs from the
    // operation's start, and one Stop: once a request of it was stopped or
    // its time is up, its further requests are not sent, and end as
    // stopped or timed out.  A request alone is an operation of its own.
    // Operations nest; an inner one is part of the outer.
    class TOperation {
    public:
        explicit TOperation(TZopeSession &session);
        ~TOperation();
        TOperation(const TOperation &) = delete;
        TOperation &operator=(const TOperation &) = delete;

    private:
        TZopeSession &Session;
    };
    long OperationDeadlineMs = 120000;

    // --- connecting ---
    // A new connection to server: both clients take it over, and every
    // record and the pending move of the old one go.  Working files of the
    // same server (host, port and user) stay watched and go on storing to
    // the objects they came from; those of another server are no longer
    // watched, and their names come back, to be told once.
    std::vector<std::string> Begin(const TServer &server);
    // Whether server is the one this session talks to.
    bool SameServer(const TServer &server) const;
    const TServer &Server() const { return XmlRpc.Server; }
    // Makes sure the probe is in the root folder and lists that folder.
    TConnectOutcome Connect(const std::string &rootPath);
    // Whether the probe is in the folder at path; a listing found on the
    // way (servers without objectIds) comes back in listing.
    bool ProbeInstalled(const std::string &path, TListing *listing = nullptr);
    void InstallProbe(const std::string &folderPath);

    // --- listing ---
    TListing List(const std::string &path);
    // The ids and kinds of the folder's objects alone, without titles,
    // sizes or times, from Zope's management listing (lib/ProbeLib.h
    // ParseObjectList): a quarter to a half of the probe's time on a large
    // folder, as Zope loads no more of each object than its class.
    // xrNoAnswer when the server gives no such listing for path; after a
    // refusal (a login without 'View management screens', a server without
    // the method) the session asks no more until the next connection.
    TListing ListKinds(const std::string &path);

    // --- sources ---
    // The source of the object at path; on success its digest becomes the
    // one later stores are checked against (the object's mark stays: what
    // came is as new as what the mark says, or newer).
    TSource FetchSource(const std::string &path, const std::string &metaType);
    // The same source, read without becoming what later stores are
    // checked against: for showing it (a diff against the user's text).
    TSource ReadSource(const std::string &path, const std::string &metaType);
    // Sends an escaped text as the source of the object at path, with its
    // title.
    TStoreOutcome StoreSource(const std::string &path, const std::string &title, const std::string &escapedText);
    // Tells whether the object's source changed since it was last fetched
    // or stored, with its title as the server holds it now (DTML).  Where
    // the server's history of the object shows nothing but this session's
    // own stores since, nothing more is read; else the source is read
    // whole and compared.
    TServerCheck CheckServer(const std::string &path, const std::string &metaType);
    // The user saw the server's text that a check found changed (took it,
    // or merges their own with it): later stores are checked against it.
    void SeenTheirs(const std::string &path, const std::string &theirs);
    // Stores a text as it is.  DTML goes with manage_edit and the title
    // given (bytes an XML document cannot carry stop it before anything is
    // sent); Page Templates, Scripts and Files go by PUT with the type
    // their kind needs (a NUL stops it), under the store's lock when it
    // holds one; Page Templates and Scripts are read back (Zope rewrites
    // their text), Files keep their bytes as sent.
    TStoreOutcome StoreText(const std::string &path, const std::string &text, const std::string &title,
                            const std::string &metaType = "DTML Method", const std::string &contentType = "",
                            const TStoreLock &lock = {});
    // Makes the check before a store and the store one step where the
    // server allows it: a WebDAV lock of the object's, taken before the
    // check and held until the store ended, keeps a colleague's store from
    // coming between the two (Zope refuses their PUT and their ZMI form
    // with 423 meanwhile).  Only the kinds stored by PUT can take it: Zope
    // refuses manage_edit on a locked DTML object whoever holds the lock,
    // so DTML keeps the check alone, as does a server that gives no lock.
    // A lock someone else holds refuses the store, naming them.
    TStoreLock LockForStore(const std::string &path, const std::string &metaType);
    // Gives the lock back (nothing when none was taken); Why when the
    // server did not take it back (it then ends by itself).
    TChangeOutcome UnlockAfterStore(const std::string &path, const TStoreLock &lock);
    // A File's content type, as its property holds it; empty when it
    // could not be read.
    std::string FileContentType(const std::string &path);
    // The title as the server holds it now, line breaks and all; nothing
    // when it could not be read.
    bool CurrentTitle(const std::string &path, std::string &title);

    // --- history ---
    // The newest count revisions of the object at path (manage_change_history).
    THistory History(const std::string &path, int count = 20);
    // The source of a revision (HistoricalRevisions/<key>), or with an
    // empty key the present one, as the server holds it; neither changes
    // what later stores are checked against.
    TSource RevisionSource(const std::string &path, const std::string &key);
    // Makes the revision the present source (manage_historyCopy: its whole
    // state, the title too) and reads the source back: StoredText is what
    // the object holds now, and later stores are checked against it.
    TStoreOutcome RestoreRevision(const std::string &path, const std::string &metaType, const std::string &key);
    // --- WebDAV locks (ZopeSession_Locks.cpp) ---
    // Reads which children of the folder are locked, with one PROPFIND
    // Depth 1 asking lockdiscovery alone; what it tells replaces what was
    // known of the folder and its children.  False when the server did not
    // tell (no WebDAV, refused, stopped): the known locks stay.
    bool ReadFolderLocks(const std::string &folderPath);
    // Reads the object's lock anew (PROPFIND Depth 0); read false when the
    // server did not tell.
    TLockInfo ReadLock(const std::string &path, bool *read = nullptr);
    // The lock last read on the object; Locked false when none is known.
    TLockInfo KnownLock(const std::string &path) const;
    // Takes an exclusive write lock of the object alone for as long as it
    // is open for editing; the session keeps its token for the stores
    // meanwhile (LockForStore gives it) and for ReleaseEditLock.
    TEditLock LockForEditing(const std::string &path);
    // Gives the editing lock of the object back (nothing when none is
    // held); Why when the server did not take it back.
    TChangeOutcome ReleaseEditLock(const std::string &path);
    // The objects whose editing locks are held.
    std::vector<std::string> EditLocksHeld() const;
    // Releases a lock of the user's own on the object by its token (one
    // left behind by a program that ended without giving it back).
    TChangeOutcome ReleaseLock(const std::string &path, const std::string &token);

    // --- an open source kept up while it is edited ---
    // Renews the editing lock of the object before its timeout runs out
    // (ZopeSession_Locks.cpp): a LOCK without a body, its token in an If
    // header tagged with the object's address (RFC 4918, 9.10.2), for
    // EditLockSeconds again.  Why when it was not renewed; when the server
    // no longer holds it (412: it ran out, or was released elsewhere), the
    // editor holds none from then.
    TChangeOutcome RefreshEditLock(const std::string &path);
    // How long an editing lock lasts unless it is renewed.
    long long EditLockSeconds = 3600;
    // The working file takes the server's text (the user took theirs;
    // ZopeSession_WorkFiles.cpp): written as a hand-out writes it, so that
    // the watcher sends nothing for it and the bytes held back go.  False
    // when it could not be written (it keeps what it held).
    bool TakeIntoWorkFile(const std::string &name, const std::string &text);

    // --- exporting (ZopeSession_Export.cpp) ---
    // Downloads the server's export of the object at path (its folder's
    // manage_exportObject, a .zexp) and writes it to file: beside it first,
    // renamed over it once whole.  Why: it was not written (the end of a
    // sentence), and whatever file had that name is as it was.
    TChangeOutcome ExportObject(const std::string &path, const std::string &file);
    // The largest export taken, in bytes.
    size_t ExportLimitBytes = size_t(1) << 30;

    // --- records ---
    // The record of the object at path (made when there is none).  A new
    // record takes up the working file a same-server connection left for
    // its path.
    TItem *RecordFor(const std::string &path, bool &isNew);

    // --- working files ---
    // Writes a source, bytes as the server gave them, into a working file
    // of its own for the object; the file's name begins with the node's
    // absolute index.  Returns the file's path.
    std::string HandOut(uint64_t serial, int32_t index, const std::string &text, const std::string &extension);
    const TWorkFile *WorkFile(const std::string &name) const;
    // The object a working file was written for (0 when none).
    uint64_t WorkFileOwner(const std::string &fileName) const;
    // The watched working files whose bytes differ from those last sent or
    // held back, whose objects can take them, in the order of their names.
    // Only a file whose stamp differs from the one last settled on is read,
    // and the reading runs on a worker thread while Hooks.Wait waits (as a
    // request does: no call may begin meanwhile).  A file larger than its
    // kind's LargestSource is not read but comes back Refused.  A file
    // still being written (its stamp changed while it was read) waits for
    // the next call; anything but a regular file of the user's own is never
    // read.  A file whose object gone() says is gone from the server is
    // not watched (the tree knows what its folder's listing left out).
    std::vector<TDueFile> DueWorkFiles(const std::function<bool(const TItem &)> &gone = {});
    // After a store: the bytes went out.
    void WorkFileSent(const TDueFile &due);
    // The bytes are not to go again until they change (also when they were
    // refused unread).
    void HoldWorkFile(const TDueFile &due);
    // The working files that must outlive the run: their last change was
    // not stored, or they belong to another server's connection.
    std::vector<std::string> WorkFilesToKeep() const;
    // The working file is no longer watched, and its object may be handed
    // out anew.  True when it holds bytes that were not stored: it stays
    // then (WorkFilesToKeep names it); otherwise it is removed.
    bool ForgetWorkFile(const std::string &name);
    // The working file's bytes go at the next round even where they were
    // held back or refused (as long as they are not those last sent).
    void ReleaseHold(const std::string &name);
    // How many times a working file's bytes were read by DueWorkFiles.
    long long WorkFileReads() const { return WorkFileReadCount; }

    // --- creating, deleting, copying and moving ---
    void AddObject(const std::string &folderPath, const std::string &addMethod, const std::string &id,
                   const std::string &title);
    // Fills a new object's source (manage_edit) from a text.
    void FillObject(const std::string &path, const std::string &text, const std::string &title);
    TChangeOutcome DeleteObject(const std::string &folderPath, const std::string &id);
    // Cuts the object at path from its folder; the paste that follows
    // moves it.  A refused cut leaves nothing to paste.
    TChangeOutcome CutObject(const std::string &folderPath, const std::string &path, const std::string &id);
    TChangeOutcome CopyObject(const std::string &folderPath, const std::string &id);
    // Pastes the clipboard into the folder at targetPath.  When a cut is
    // pending, the plan says where its records may go: the path the object
    // has in the target if the server keeps its id, which it does only
    // when the target holds no object of that name; so only into a folder
    // whose listing is known (targetListed).  Whether they go is the
    // caller's to decide from what the tree shows (MoveRecords).  A
    // refused paste plans no move.
    TMovePlan PasteObjects(const std::string &targetPath, bool targetListed);
    // Records, and what is known of their sources, move with their objects.
    void MoveRecords(const std::string &from, const std::string &to);
    bool CutPending() const { return !CutPath.empty(); }
    // Renames the object at path within its folder (ZopeSession_Find.cpp).
    // The plan says where its records go (MoveRecords, once its old node
    // shows nothing); the server's answer says it arrived there.  A refusal (an id in use or not allowed) says
    // Zope's reason.
    TMovePlan RenameObject(const std::string &path, const std::string &newId);
    // The objects of these meta types in the folder at folderPath and in
    // every folder below it whose source holds term (every one when term
    // is empty) and, when given, for which the DTML expression is true, as
    // the server's own find gives them: one request, the server's order
    // (ZopeSession_Find.cpp).
    TFindOutcome FindObjects(const std::string &folderPath, const std::string &term,
                             const std::vector<std::string> &metaTypes, const std::string &expression = {});
    // GETs of several paths in one call, two at a time: one wait for the
    // window, and Stop ends the call, the GETs that run and the ones still
    // to come (ZopeSession_Find.cpp).  Each answer, in
    // the paths' order, is a client as Http is after one Get (one not sent
    // after a Stop says Cancelled); Http itself tells of the call as a
    // whole (a stop, else the first answer that failed, else the last).
    std::vector<THTTP> GetSeveral(const std::vector<std::string> &paths, const std::string &what);
    // One GET of GetSeveral's into answer, with Http's settings and what is
    // left of the call's time since start; none after a Stop.
    void GetInto(THTTP &answer, const std::string &path, std::chrono::steady_clock::time_point start);
    // The object at path and everything below it were deleted through the
    // program: their records go, and their working files are watched no
    // more (an object made later under the same name is another one).
    void ReleaseRecords(const std::string &path);

private:
    // Runs send (which fills client) on a worker thread, waiting through
    // the hooks.
    void RunRequest(TCallKind kind, THttpClient &client, const std::string &what, const std::function<void()> &send);
    // The title as the server holds it now, into the check; false with the
    // check's reason when it could not be read.
    bool ReadTitleInto(const std::string &path, TServerCheck &check);
    // A DTML source over XML-RPC: document_src, else manage_DAVget.
    TSource ReadDtmlByRpc(const std::string &path, const std::string &metaType);
    // Call for an answer that is one long text, a source: stream reads and
    // unescapes the text as it arrives.  Returns what ParsRawToParams is to
    // read (TAnswerStream::ReaderInput).
    std::string CallForText(const std::string &path, const std::string &request, const std::string &what,
                            TAnswerStream &stream);
    // False when the server refuses the session's user and password.
    bool LoginHolds(const std::string &rootPath);
    std::string ConnectionProblem(int rpcStatus, bool refused, bool rpcOff) const;
    TStoreOutcome StoreByPut(const std::string &path, const std::string &text, const std::string &metaType,
                             const std::string &contentType, const TStoreLock &lock);
    // Who holds the lock on the object at path, as its lock discovery
    // names them; empty when it does not say.
    std::string LockOwner(const std::string &path);
    std::map<std::string, TLockInfo> KnownLocks;   // path -> its lock, as last read
    std::map<std::string, std::string> EditLocks;  // path -> the token held while it is open for editing
    bool NoLockDiscovery = false;   // the server answered PROPFIND 405 or 501
    // Whether the file is watched and its object can take it (not gone
    // from the server, as gone says); brings its path up to date with its
    // record's.
    bool WatchedNow(TWorkFile &file, const std::function<bool(const TItem &)> &gone) const;
    bool HoldsUnstored(const std::string &name, const TWorkFile &file) const;
    // Reads the files of due (by Name, at most maxBytes each) on a worker
    // thread, filling Bytes, Digest, Stamp and Settled of those read; a
    // file not read keeps an empty Digest.
    void ReadWorkFiles(std::vector<TDueFile> &due, const std::vector<long long> &maxBytes);
    // Waits for job as the running call, through the hooks, until it ended;
    // started runs once it is the running one.  Rethrows nothing.
    void AwaitJob(TTransferJob &job, const std::function<void()> &started = {});
    long long WorkFileReadCount = 0;
    // Ends a request of an operation that may not send it any more
    // (stopped, or out of time) as the transport would have; false when it
    // may go.
    bool EndUnsent(THttpClient &client);
    // The client of the latest request.
    const THttpClient &Last() const { return LastClient ? *LastClient : XmlRpc; }
    const THttpClient *LastClient = nullptr;
    bool Plain = false;   // over plain HTTP
    // The last XML-RPC call met a server with XML-RPC off, and the session
    // works over plain HTTP from now on (the protocol left to choose).
    bool FoundXmlRpcOff();
    int Refusals = 0;
    int OperationDepth = 0;
    std::chrono::steady_clock::time_point OperationEnd;
    bool OperationStopped = false;
    TTransferJob *Running = nullptr;
    bool LastStopped = false;
    std::string Doing;   // names every call of the operation that runs, when set
    // The server does not publish document_src (Zope 4 and later).
    bool DocumentSrcMissing = false;
    std::map<std::string, TWorkFile> WorkFiles;         // by name
    std::map<std::string, TLaterDigest> SourceDigests;   // path -> digest of the source as last fetched or stored
    std::string CutPath, CutId;   // the object being moved

    // What the server's history of an object said beside its digest: the
    // digest is of the source as it was after the transaction Key and
    // OwnWrites stores of this session's since (one transaction each).
    // The history naming exactly those transactions after Key tells the
    // check that nobody else changed the object (its source, title or
    // properties) without reading the source.  Title: DTML's, as last
    // read or sent, when known.
    struct TChangeMark {
        std::string Key;
        int OwnWrites = 0;
        bool HasTitle = false;
        std::string Title;
    };
    std::map<std::string, TChangeMark> ChangeMarks;   // path -> its mark, only beside a digest
    // The keys of the newest count transactions that changed the object,
    // newest first (manage_change_history); false when the server did not
    // tell (no right to view the history, a storage without it).
    bool ReadChangeKeys(const std::string &path, int count, std::vector<std::string> &keys);
    bool HistoryRefused = false;   // this login may not view histories
    bool KindsRefused = false;     // nor read the management listing
    // A store of this session's went through: one more own transaction on
    // the object's mark; title: the one sent with it, when one was.
    void NoteOwnStore(const std::string &path, const std::string *title = nullptr);
};
