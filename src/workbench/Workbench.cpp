#include "workbench/Workbench.h"

#include "lib/StringLib.h"
#include "workbench/Language.h"

#include <QCoreApplication>
#include <QTimer>

#include <algorithm>

namespace {

// Sets a flag for as long as it lives, also when an exception ends the scope.
struct TFlagGuard {
    bool &Flag;
    explicit TFlagGuard(bool &flag) : Flag(flag) { Flag = true; }
    ~TFlagGuard() { Flag = false; }
};

}  // namespace

bool WasStopped(const std::string &why) { return why == TransferFaultText(TTransferFault::Cancelled); }

std::string StoppedNote(const std::string &sentence) {
    return sentence.empty() ? Fill(QCoreApplication::translate("TWorkbench", "Stopped at %1"), {TimeOfDayText()})
                            : Fill(QCoreApplication::translate("TWorkbench", "Stopped at %1: %2"),
                                   {TimeOfDayText(), sentence});
}

// ---------------------------------------------------------------------------
// Storing

TStoreVerdict TWorkbench::StoreChecked(const std::string &path, const std::string &metaType, const std::string &text,
                                       const std::string &contentType, TStoreOutcome *stored) {
    // Copies: the callers may pass a record's fields, and the record can go
    // while a call lets other handlers run.
    const std::string where = path, type = metaType, content = contentType;
    TFlagGuard storing(InStore);
    // Refused before the server is asked anything.
    if (std::string why = UnsendableWhy(text, type); !why.empty())
        return Refused(where, TStoreOutcome{std::move(why)});
    // From the check to the store, no colleague's store can come between
    // where the server gives a lock.
    const TStoreLock lock = Session.LockForStore(where, type);
    if (lock.Refused())
        return Refused(where, TStoreOutcome{lock.Why});
    const TStoreVerdict verdict = StoreCheckedUnder(lock, where, type, text, content, stored);
    const TChangeOutcome unlocked = Session.UnlockAfterStore(where, lock);
    if (!unlocked.Done())
        Host->Note(Fill(tr("The lock Quillet took on %1 for the store was not released: %2 It ends by itself "
                           "within ten minutes."),
                        {where, ReasonText(unlocked.Why)}));
    return verdict;
}

TStoreVerdict TWorkbench::StoreCheckedUnder(const TStoreLock &lock, const std::string &where, const std::string &type,
                                            const std::string &text, const std::string &content,
                                            TStoreOutcome *stored) {
    const TServerCheck check = Session.CheckServer(where, type);
    if (!check.Read)
        return Refused(where, TStoreOutcome{check.Why});
    if (check.Changed) {
        const TConflictAnswer answer = Host->AskOverwrite(where);
        if (answer == TConflictAnswer::ShowTheirs)
            Host->ShowTheirs(where, check.Theirs, text);
        if (answer != TConflictAnswer::OverwriteTheirs)
            return {TStoreResult::NotStored, TEditState::ChangedOnServer, {}};
    }
    const TStoreOutcome outcome = Session.StoreText(where, text, check.Title, type, content, lock);
    if (stored)
        *stored = outcome;
    if (!outcome.Stored())
        return Refused(where, outcome);
    return {TStoreResult::Stored, TEditState::Stored, {}};
}

TStoreVerdict TWorkbench::Refused(const std::string &path, const TStoreOutcome &outcome) {
    ReportStoreFailure(path, outcome);
    if (WasStopped(outcome.Why))
        return {TStoreResult::Stopped, TEditState::HeldBack, "stopped"};
    // The reason as the panel shows it: without its closing full stop.
    std::string why = outcome.Why;
    if (!why.empty() && why.back() == '.')
        why.pop_back();
    return {TStoreResult::NotStored, TEditState::Refused, why};
}

TDocumentSave TWorkbench::SaveDocument(const TDocumentRef &document, const std::string &text) {
    TDocumentSave save;
    save.Serial = document.Serial;
    if (document.ReadOnly) {
        // Nothing was tried: what the window's entry says still holds.
        Host->Warn(Fill(tr("The source of %1 was not stored: this window shows it read-only."), {document.Path}));
        return save;
    }
    // A window of another server's connection has nothing to store into;
    // one of this server's, connected anew, goes on storing to its object
    // by path (serial 0 until the object's record is found again).
    if (save.Serial == 0 && !document.Orphaned)
        if (const TItem *found = Session.Records.FindPath(document.Path))
            save.Serial = found->Serial;
    const TItem *record = Session.Records.Find(save.Serial);
    if (document.Orphaned || (!record && save.Serial != 0)) {
        Host->Warn(Fill(tr("The source of %1 was not stored: the object is no longer known (it was deleted, or "
                           "Quillet connected to another server)."),
                        {document.Path}));
        if (const TOpenEdit *edit = Edits.OfWindow(document.Window))
            Edits.Report(edit->Key, TEditState::Refused, "the object is no longer known");
        return save;
    }
    const std::string path = record ? record->Path : document.Path;
    const std::string type = record ? record->MetaType : document.MetaType;
    TStoreOutcome outcome;
    save.Sent = true;
    save.Path = path;
    const TStoreVerdict verdict = StoreChecked(path, type, text, document.ContentType, &outcome);
    save.Stored = verdict.Result == TStoreResult::Stored;
    if (const TOpenEdit *edit = Edits.OfWindow(document.Window))
        Edits.Report(edit->Key, verdict.State, verdict.Why);
    if (save.Stored) {
        // The server's truth: what Zope made of the text is what the
        // window shows from now on.
        save.TextChanged = outcome.ReadBack && outcome.StoredText != text;
        if (save.TextChanged)
            save.StoredText = outcome.StoredText;
        save.Diagnostic = outcome.Diagnostic;
    }
    return save;
}

void TWorkbench::ReportStoreFailure(const std::string &path, const TStoreOutcome &outcome) {
    // The user stopped it and knows; the status bar keeps the note.
    if (WasStopped(outcome.Why))
        Host->Note(StoppedNote(Fill(tr("the source of %1 was not stored."), {path})));
    else
        Host->Warn(Fill(tr("The source of %1 was not stored: %2"), {path, ReasonText(outcome.Why)}));
}

// ---------------------------------------------------------------------------
// Moving and copying

bool TWorkbench::Take(const TTakeRequest &request) {
    CutFolder = 0;
    const TChangeOutcome taken = request.Move ? Session.CutObject(request.FolderPath, request.Path, request.Id)
                                              : Session.CopyObject(request.FolderPath, request.Id);
    if (!taken.Done()) {
        if (!Session.Stopped())
            Host->Warn(Fill(request.Move ? tr("The object %1 was not moved: %2") : tr("The object %1 was not copied: %2"),
                            {request.Path, ReasonText(taken.Why)}));
        return false;
    }
    if (request.Move)
        CutFolder = request.FolderSerial;
    return true;
}

void TWorkbench::Paste(uint64_t targetSerial) {
    const TItem *target = Session.Records.Find(targetSerial);
    if (!target)
        return;
    const std::string targetPath = target->Path;
    // A moved object's records (working file, editor window) may follow it
    // only while its folder is shown, to be listed again.
    const uint64_t source = Tree.Shows(CutFolder) ? CutFolder : 0;
    CutFolder = 0;
    TMovePlan plan = Session.PasteObjects(targetPath, source != 0 && target->Listed);
    if (Session.Stopped())
        return;
    // Onto a name the target shows, the server pastes under another id
    // ("copy_of_..."): the records stay.
    if (const TItem *there = Session.Records.FindPath(plan.To); there && Tree.Shows(there->Serial))
        plan.From.clear(), plan.To.clear();
    // A refused paste moved and copied nothing: the tree stays as it is.
    if (!plan.Done()) {
        Host->Warn(Fill(tr("Nothing was pasted into %1: %2"),
                        {targetPath.empty() ? std::string("/") : targetPath, ReasonText(plan.Why)}));
        return;
    }
    // The records move before the target is listed, so that its new node
    // takes them up by their path.
    if (source != 0 && Host->Relist(source, false, false))
        FollowMove(plan);
    // Listing the source folder may have made a new node for the target;
    // its record leads to it.
    Host->Relist(targetSerial, true, true);
    ConfirmMove(plan);
    Edits.FollowRecords(Session.Records);
}

void TWorkbench::FollowMove(TMovePlan &plan) {
    if (plan.From.empty())
        return;
    // The source folder was listed again: the records follow the moved
    // object once it is gone from there.
    const TItem *left = Session.Records.FindPath(plan.From);
    if (left && Tree.Shows(left->Serial))
        return;
    Session.MoveRecords(plan.From, plan.To);
    plan.Followed = true;
}

void TWorkbench::ConfirmMove(const TMovePlan &plan) {
    if (!plan.Followed)
        return;
    // The target was listed again: an object that did not arrive where it
    // was expected (a target that is no folder passes the paste on to its
    // own folder) leaves its records with the old path.
    const TItem *arrived = Session.Records.FindPath(plan.To);
    if (!(arrived && Tree.Shows(arrived->Serial)))
        Session.MoveRecords(plan.To, plan.From);
}

void TWorkbench::MoveOrCopy(const TTakeRequest &request, uint64_t targetSerial) {
    // A cut or copy the user stopped, or the server refused, is not pasted.
    if (Take(request) && !Session.Stopped() && Tree.Shows(targetSerial))
        Paste(targetSerial);
}

bool TWorkbench::Rename(const TRenameRequest &request) {
    if (request.NewId.empty() || request.NewId == PathId(request.Path))
        return false;
    TMovePlan plan = Session.RenameObject(request.Path, request.NewId);
    if (Session.Stopped())
        return false;
    // A refused rename changed nothing: the node keeps its id.
    if (!plan.Done()) {
        Host->Warn(Fill(tr("The object %1 was not renamed to %2: %3"),
                        {request.Path, request.NewId, ReasonText(plan.Why)}));
        return false;
    }
    // The server answered that the object lives under its new id: its old
    // node shows nothing any more, so its records follow it before the
    // folder is listed, and the new node takes them up by their path.
    Tree.Hide(request.Serial);
    FollowMove(plan);
    Edits.FollowRecords(Session.Records);
    Host->Relist(request.FolderSerial, true, false);
    return true;
}

// ---------------------------------------------------------------------------
// The change watcher

void TWorkbench::WatchRound() {
    // A round that begins inside another round's server call would find the
    // same file still changed and store it twice.
    if (InRound)
        return;
    if (Session.CallRunning()) {
        RoundDeferred = true;
        return;
    }
    TFlagGuard inRound(InRound);

    const auto gone = [this](const TItem &record) { return Tree.GoneFromItsFolder(record); };
    for (const TDueFile &due : Session.DueWorkFiles(gone)) {
        // Refused before anything is sent (the file is larger than the
        // server takes): told once, and the file keeps the bytes.
        const TOpenEdit *edit = Edits.OfWorkFile(due.Name);
        const int key = edit ? edit->Key : 0;
        if (!due.Refused.empty()) {
            const TStoreVerdict verdict = Refused(due.Path, TStoreOutcome{due.Refused});
            Edits.Report(key, verdict.State, verdict.Why);
            Session.HoldWorkFile(due);
            continue;
        }
        const TItem *record = Session.Records.Find(due.Serial);
        const std::string contentType = record ? record->ContentType : std::string();
        TStoreOutcome stored;
        const TStoreVerdict verdict = StoreChecked(due.Path, due.MetaType, due.Bytes, contentType, &stored);
        const TStoreResult result = verdict.Result;
        Edits.Report(key, verdict.State, verdict.Why);
        // What was not stored waits for the file's next change, as does what
        // was: either way it is not sent again as it is.
        if (result == TStoreResult::Stored) {
            Session.WorkFileSent(due);
            Host->WorkFileStored(due.Serial, due.Path, stored.Diagnostic);
        } else {
            Session.HoldWorkFile(due);
            // Stopped by the user: the other files wait for the next round.
            if (result == TStoreResult::Stopped)
                break;
        }
    }
}

void TWorkbench::StoreWorkFileNow(const std::string &name) {
    Session.ReleaseHold(name);
    WatchRound();
}

bool TWorkbench::ForgetWorkFile(const std::string &name) {
    if (const TOpenEdit *edit = Edits.OfWorkFile(name))
        Edits.Remove(edit->Key);
    return Session.ForgetWorkFile(name);
}

void TWorkbench::CallEnded() {
    // The round runs once the handler that made the request has gone on
    // (and waits again when the next request of the same command runs).
    if (RoundDeferred)
        QTimer::singleShot(0, this, [this] {
            if (!RoundDeferred)
                return;
            RoundDeferred = false;
            WatchRound();
        });
}

// ---------------------------------------------------------------------------
// The open sources' server copies

namespace {

// A check in the background waits no longer than this for the server: the
// window takes no input meanwhile.
constexpr long kServerRoundDeadlineMs = 15000;

// Puts a value back when the scope ends.
struct TDeadlineGuard {
    long &Value;
    long Old;
    TDeadlineGuard(long &value, long now) : Value(value), Old(value) { Value = std::min(value, now); }
    ~TDeadlineGuard() { Value = Old; }
};

}  // namespace

void TWorkbench::ServerRound() {
    if (InServerRound || InRound || InStore || Session.CallRunning())
        return;
    TFlagGuard inRound(InServerRound);
    const auto now = std::chrono::steady_clock::now();
    // The locks' times are noted on every call (no request), so that a
    // lock taken between two rounds counts from about when it was taken.
    const std::vector<std::string> held = Session.EditLocksHeld();
    for (auto it = LocksRenewed.begin(); it != LocksRenewed.end();)
        it = std::find(held.begin(), held.end(), it->first) == held.end() ? LocksRenewed.erase(it) : std::next(it);
    for (const std::string &path : held)
        LocksRenewed.try_emplace(path, now);
    if (!LastServerRound)
        LastServerRound = now;
    if (now - *LastServerRound < std::chrono::seconds(ServerRoundWait * ServerRoundSeconds))
        return;
    LastServerRound = now;
    ServerRoundWait = 1;
    TDeadlineGuard deadline(Session.OperationDeadlineMs, kServerRoundDeadlineMs);
    RenewEditLocks(now);
    if (Session.Stopped())
        return;

    // Copies: the requests let other handlers run, which may close a
    // window or forget a working file.
    const std::vector<TOpenEdit> edits = Edits.All();
    for (const TOpenEdit &edit : edits) {
        // Told already: asked again only once the user stored or took theirs.
        if (edit.State == TEditState::ChangedOnServer)
            continue;
        const TItem *record = Session.Records.Find(edit.Serial);
        if (!record)
            record = Session.Records.FindPath(edit.Path);
        if (!record)
            continue;
        const std::string path = record->Path, type = record->MetaType;
        const TServerCheck check = Session.CheckServer(path, type);
        if (!check.Read) {
            // Not reached, refused or stopped: the rest waits, and longer.
            ServerRoundWait = 4;
            return;
        }
        const TOpenEdit *still = Edits.Find(edit.Key);
        if (check.Changed && still && still->Path == path && still->State != TEditState::ChangedOnServer)
            Edits.Report(edit.Key, TEditState::ChangedOnServer);
    }
}

void TWorkbench::RenewEditLocks(std::chrono::steady_clock::time_point now) {
    const auto half = std::chrono::seconds(Session.EditLockSeconds / 2);
    for (auto &[path, renewed] : std::map(LocksRenewed)) {
        if (now - renewed < half)
            continue;
        const std::string where = path;
        const TChangeOutcome done = Session.RefreshEditLock(where);
        if (done.Done()) {
            LocksRenewed[where] = std::chrono::steady_clock::now();
            continue;
        }
        if (Session.Stopped())
            return;
        Host->Note(Fill(tr("The lock on %1 was not renewed: %2"), {where, ReasonText(done.Why)}));
        const std::vector<std::string> held = Session.EditLocksHeld();
        if (std::find(held.begin(), held.end(), where) == held.end())
            LocksRenewed.erase(where);
    }
}

void TWorkbench::TheirsSeen(const std::string &path, const std::string &theirs, bool taken) {
    Session.SeenTheirs(path, theirs);
    for (const TOpenEdit &edit : std::vector<TOpenEdit>(Edits.All()))
        if (edit.Path == path && edit.State == TEditState::ChangedOnServer)
            Edits.Report(edit.Key, taken ? TEditState::Opened : TEditState::Modified);
}
