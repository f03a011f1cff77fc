#pragma once
// TWorkbench: what the program works on, without any window: the
// connection (session/ZopeSession), the settings in use, and the
// decisions around storing a source: the checks before a store, the
// question when the server's copy changed meanwhile, the store under the
// server's lock, what is told afterwards, and the change watcher's round
// over the working files.  The windows show it and hand it what the user
// chose; what it needs of them (a question, a warning, a note) goes
// through TWorkbenchHost.

#include "session/FindText.h"
#include "workbench/OpenEdits.h"
#include "workbench/TreeModel.h"
#include "session/SettingsValue.h"
#include "session/ZopeSession.h"

#include <QObject>

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <functional>
#include <string>

// What the user answers when a store would overwrite a change made on the
// server since Quillet last fetched or stored the source.
enum class TConflictAnswer { OverwriteTheirs, KeepMine, ShowTheirs };

// What the workbench needs of the windows.
class TWorkbenchHost {
public:
    virtual ~TWorkbenchHost() = default;
    virtual TConflictAnswer AskOverwrite(const std::string &path) = 0;
    // The server's text beside the user's (mine, the text that was to be
    // stored), never to be stored itself.
    virtual void ShowTheirs(const std::string &path, const std::string &theirs, const std::string &mine) = 0;
    // A failure the user must see before going on (a warning box).
    virtual void Warn(const std::string &text) = 0;
    // A line where the user looks without being stopped (the status bar).
    virtual void Note(const std::string &text) = 0;
    // A working file reached its object: Zope's complaint about the text,
    // when it has one, and the object's page when the settings ask for it.
    virtual void WorkFileStored(uint64_t serial, const std::string &path, const std::string &diagnostic) = 0;
    // Lists the folder of the record anew where the tree shows it (and
    // selects it first, when asked); false when the tree does not show it
    // (any more).
    virtual bool Relist(uint64_t folderSerial, bool expand, bool select) = 0;
};

// An object to be cut (moved) or copied: its folder and itself.
struct TTakeRequest {
    bool Move = false;
    uint64_t FolderSerial = 0;
    std::string FolderPath;
    std::string Path;
    std::string Id;
};

// An object to be renamed within its folder: its record, its folder's,
// its path and the id it is to have.
struct TRenameRequest {
    uint64_t Serial = 0;
    uint64_t FolderSerial = 0;
    std::string Path;
    std::string NewId;
};

// A line found by the find in a folder: the object and the line.
struct TFindHit {
    std::string Path;
    std::string MetaType;
    TLineMatch Match;
};

// An open source as its editor window knows it: the object (its record's
// serial; 0 once a new connection to the same server has not found it
// again), its path and kinds, and whether it may go to the server at all.
struct TDocumentRef {
    uint64_t Serial = 0;
    std::string Path;
    std::string MetaType;
    std::string ContentType;
    bool Orphaned = false;   // its connection was replaced by one to another server
    bool ReadOnly = false;   // shown read-only: the server's text, or bytes that are no UTF-8
    int32_t Window = 0;      // the editor window's number (its entry in the open edits)
};

// A document's save: whether the server took it, and the text as the
// server holds it now where that differs from what was sent (Zope may
// change it), for the window to show.
struct TDocumentSave {
    bool Sent = false;     // the store was tried (the document was one to store)
    bool Stored = false;
    std::string Path;      // where it went: its object's path now
    bool TextChanged = false;
    std::string StoredText;
    std::string Diagnostic;
    uint64_t Serial = 0;   // the document's record, found again by its path when it had none
};

enum class TStoreResult { Stored, NotStored, Stopped };

// What a store came to, and what the source's entry in the open edits
// says of it (Why: the reason without its full stop).
struct TStoreVerdict {
    TStoreResult Result = TStoreResult::NotStored;
    TEditState State = TEditState::Refused;
    std::string Why;
};

class TWorkbench : public QObject {
    Q_OBJECT
public:
    TZopeSession Session;
    // The settings in use: the settings window edits a copy, and what it
    // gives back replaces them.
    TSettingsValue Settings;
    // Every source open for editing, and what became of it.
    TOpenEdits Edits;
    // Which records the tree shows, and what follows from that.
    TTreeModel Tree{Session};

    void SetHost(TWorkbenchHost *host) { Host = host; }

    using TStoreResult = ::TStoreResult;
    // A store as every editor makes it: bytes the object's kind cannot
    // carry stop it, the server's current source is compared with the one
    // last fetched or stored (the user decides when someone changed it),
    // and the title the server holds now goes with it.  The kinds stored
    // by PUT hold a WebDAV lock from the check to the store.  Failures are
    // told through the host; a store the user stopped is only noted.
    TStoreVerdict StoreChecked(const std::string &path, const std::string &metaType, const std::string &text,
                              const std::string &contentType = "", TStoreOutcome *stored = nullptr);
    // The text of an editor window's document, stored as StoreChecked
    // stores; a document that cannot be stored (read-only, of another
    // connection, its object gone) is refused with the reason told.
    TDocumentSave SaveDocument(const TDocumentRef &document, const std::string &text);
    // Tells why a source was not stored.
    void ReportStoreFailure(const std::string &path, const TStoreOutcome &outcome);

    // --- moving and copying ---
    // Cuts or copies the object on the server; false (the refusal told)
    // when there is nothing to paste.
    bool Take(const TTakeRequest &request);
    // Pastes what was taken into the folder of the record: the source's
    // folder and then the target are listed anew, and the records of a
    // moved object (working file, editor window) follow it where it
    // arrived; a refusal is told and changes nothing.
    void Paste(uint64_t targetSerial);
    // A drag and drop: the object taken and pasted as one command; nothing
    // is pasted after a cut or copy that was refused or stopped.
    void MoveOrCopy(const TTakeRequest &request, uint64_t targetSerial);

    // Renames the object within its folder; true once the server took it:
    // the folder is then listed anew, and the object's records (its editor
    // window, its working file, and those of everything inside a folder)
    // follow it to the new path.  A refusal is told with the server's
    // reason and changes nothing; an id empty or the same asks nothing.
    bool Rename(const TRenameRequest &request);

    // --- finding in a folder (Workbench_Find.cpp) ---
    // Finds the choice in the sources of the text objects (DTML, Page
    // Templates, Scripts, Files of a text type) in the folder and every
    // folder below it: the server's find names the candidates, narrowed
    // by the term where its matching allows (ServerMayNarrow), and only
    // their sources are read and searched line by line, in the order of
    // their paths.  Each line found goes to found at once.  Returns what
    // kept the search from its candidates (the server's refusal, a source
    // that could not be read; the end of a sentence), empty when nothing
    // did; after a Stop the session says Stopped(), and what was found
    // stays found.
    std::string FindInFolder(const std::string &folderPath, const TFindChoice &choice,
                             const std::function<void(const TFindHit &)> &found);

    // --- the change watcher ---
    // One round over the working files: each changed one is stored as
    // StoreChecked stores it.  A round never begins inside another round,
    // nor inside another command's request: it comes back once that
    // request ended (CallEnded).
    void WatchRound();
    // A working file's bytes go now, also where they were held back or
    // refused before; nothing goes when they are those last stored.
    void StoreWorkFileNow(const std::string &name);
    // The working file is watched no more, its entry goes; true when it
    // is kept because it holds bytes that were not stored.
    bool ForgetWorkFile(const std::string &name);
    // Says that a request ended; a round that had to wait runs soon after.
    void CallEnded();

    // --- the open sources' server copies ---
    // A calm round over the open edits, at most every ServerRoundSeconds:
    // each source's copy on the server is checked as a store checks it
    // (CheckServer; where the server keeps a history, one small request
    // tells that nobody else changed the object), and one that someone
    // changed since it was fetched or last stored says "changed on the
    // server" until the user stores or takes theirs.  Editing locks are
    // renewed once half their time is gone.  Nothing is stored; the round
    // never begins inside a request, a store or another round, and after
    // one that could not read the server the next waits four times as long.
    // The first comes ServerRoundSeconds after the first call.  The caller
    // makes it only while connected and idle.
    void ServerRound();
    int ServerRoundSeconds = 30;
    // The user saw the server's text that a check found changed, took it
    // (taken) or merges it by hand: later stores are checked against it,
    // and the entries of path say so no more.
    void TheirsSeen(const std::string &path, const std::string &theirs, bool taken);

private:
    TStoreVerdict StoreCheckedUnder(const TStoreLock &lock, const std::string &path, const std::string &metaType,
                                    const std::string &text, const std::string &contentType, TStoreOutcome *stored);
    // A store that did not happen: told, and what its entry is to say.
    TStoreVerdict Refused(const std::string &path, const TStoreOutcome &outcome);
    // A move's records after its source folder was listed again: they
    // follow the object when its old node went (Followed says they did).
    void FollowMove(TMovePlan &plan);
    // After the target was listed again: back to the old path when the
    // object did not arrive where it was expected.
    void ConfirmMove(const TMovePlan &plan);
    TWorkbenchHost *Host = nullptr;
    uint64_t CutFolder = 0;   // the folder a pending move takes its object from
    bool InRound = false;
    bool RoundDeferred = false;   // a round came while a request ran
    bool InStore = false;
    bool InServerRound = false;
    // The last round's start (the first call's, before any round), and
    // how many of ServerRoundSeconds the next one waits.
    std::optional<std::chrono::steady_clock::time_point> LastServerRound;
    int ServerRoundWait = 1;
    // When each editing lock was taken or last renewed, as first seen.
    std::map<std::string, std::chrono::steady_clock::time_point> LocksRenewed;
    void RenewEditLocks(std::chrono::steady_clock::time_point now);
};

// Whether a reason given for a failed call is that the user stopped it.
bool WasStopped(const std::string &why);
// What the status bar says of something the user stopped, and when:
// "Stopped at 14:03:07: " and the sentence that says what was not done
// ("the source of /a/m was not stored."); without one, "Stopped at
// 14:03:07".
std::string StoppedNote(const std::string &sentence = {});
