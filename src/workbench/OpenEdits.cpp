/*
 * Keeps one list of entries for editor windows and working files alike, and words their states for
 * display. Entries come in through AddWindow and AddWorkFile, which share Add for the key and the
 * time; afterwards Report, SetWindowModified and FollowRecords change them in place. Changes of an
 * entry end in the Changed signal, while calls that find no entry or nothing to alter mostly
 * return without it, so listeners can simply read the list anew.
 */
#include "workbench/OpenEdits.h"

#include "session/RecordTable.h"
#include "workbench/Language.h"

#include <QCoreApplication>
#include <QTime>

#include <algorithm>

namespace {

std::string TimeNow() { return QTime::currentTime().toString(QStringLiteral("hh:mm:ss")).toStdString(); }

// A reason as the end of a sentence without its full stop, as the state
// holds it, in the windows' language.
std::string ReasonWithoutStop(const std::string &why) {
    // The table's sentences end in a full stop and match only as a whole, so it is put back for
    // the lookup: "stopped" is sought as "stopped." and loses the stop again below.
    std::string out = ReasonText(why + ".");
    if (!out.empty() && out.back() == '.')
        out.pop_back();
    return out;
}

}  // namespace

std::string EditStateText(const TOpenEdit &edit) {
    switch (edit.State) {
    case TEditState::Opened: return Fill(QCoreApplication::translate("TOpenEdits", "unchanged"), {});
    case TEditState::Modified: return Fill(QCoreApplication::translate("TOpenEdits", "modified"), {});
    case TEditState::Stored: return Fill(QCoreApplication::translate("TOpenEdits", "stored %1"), {edit.At});
    case TEditState::Refused:
        return Fill(QCoreApplication::translate("TOpenEdits", "refused: %1"), {ReasonWithoutStop(edit.Why)});
    case TEditState::HeldBack:
        // Why is optional here, as Report may be called without one; the short form avoids a colon
        // with nothing after it.
        return edit.Why.empty()
                   ? Fill(QCoreApplication::translate("TOpenEdits", "held back"), {})
                   : Fill(QCoreApplication::translate("TOpenEdits", "held back: %1"), {ReasonWithoutStop(edit.Why)});
    case TEditState::ChangedOnServer:
        return Fill(QCoreApplication::translate("TOpenEdits", "changed on the server"), {});
    }
    return {};
}

// Gives the entry its key and time, whatever the caller set there. NextKey only grows, so a key
// held after Remove finds nothing rather than a later entry.
int TOpenEdits::Add(TOpenEdit edit) {
    edit.Key = NextKey++;
    edit.At = TimeNow();
    Edits.push_back(std::move(edit));
    emit Changed();
    return Edits.back().Key;
}

int TOpenEdits::AddWindow(int32_t window, uint64_t serial, const std::string &path, const std::string &metaType) {
    TOpenEdit edit;
    edit.Window = window;
    edit.Serial = serial;
    edit.Path = path;
    edit.MetaType = metaType;
    return Add(std::move(edit));
}

int TOpenEdits::AddWorkFile(const std::string &name, uint64_t serial, const std::string &path,
                            const std::string &metaType) {
    // The same file handed out anew holds the server's text again.
    for (TOpenEdit &edit : Edits)
        if (edit.Outside && edit.WorkFile == name) {
            edit.Serial = serial;
            edit.Path = path;
            edit.MetaType = metaType;
            edit.State = TEditState::Opened;
            edit.Why.clear();
            edit.At = TimeNow();
            edit.StoredAt.clear();
            emit Changed();
            return edit.Key;
        }
    TOpenEdit edit;
    edit.Outside = true;
    edit.WorkFile = name;
    edit.Serial = serial;
    edit.Path = path;
    edit.MetaType = metaType;
    return Add(std::move(edit));
}

void TOpenEdits::RemoveWindow(int32_t window) {
    if (const TOpenEdit *edit = OfWindow(window))
        Remove(edit->Key);
}

void TOpenEdits::Remove(int key) {
    const auto it = std::find_if(Edits.begin(), Edits.end(), [key](const TOpenEdit &e) { return e.Key == key; });
    if (it == Edits.end())
        return;
    Edits.erase(it);
    emit Changed();
}

// The pointer leads into the vector, so it holds only until an entry is added or removed; keep the
// key for longer use.
const TOpenEdit *TOpenEdits::Find(int key) const {
    for (const TOpenEdit &edit : Edits)
        if (edit.Key == key)
            return &edit;
    return nullptr;
}

TOpenEdit *TOpenEdits::FindMutable(int key) { return const_cast<TOpenEdit *>(Find(key)); }

const TOpenEdit *TOpenEdits::OfWindow(int32_t window) const {
    // Working files leave Window at 0, so without the test on Outside a search for window 0 could
    // find one.
    for (const TOpenEdit &edit : Edits)
        if (!edit.Outside && edit.Window == window)
            return &edit;
    return nullptr;
}

const TOpenEdit *TOpenEdits::OfWorkFile(const std::string &name) const {
    for (const TOpenEdit &edit : Edits)
        if (edit.Outside && edit.WorkFile == name)
            return &edit;
    return nullptr;
}

void TOpenEdits::SetWindowModified(int32_t window, bool modified) {
    const TOpenEdit *found = OfWindow(window);
    if (!found)
        return;
    TOpenEdit &edit = *FindMutable(found->Key);
    if (modified) {
        if (edit.State == TEditState::Modified)
            return;
        // A refusal stays told until the user does something about it;
        // typing on does not make it go away.
        if (edit.State == TEditState::Refused || edit.State == TEditState::HeldBack ||
            edit.State == TEditState::ChangedOnServer)
            return;
        edit.State = TEditState::Modified;
    } else {
        // Undone back to the text last fetched or stored: whatever was told
        // of a later text no longer holds.
        if (edit.State == TEditState::Stored || edit.State == TEditState::Opened)
            return;
        // StoredAt tells which state to return to, and At must go back with it, because "stored
        // %1" shows At. Stored at 10:42:07 and refused at 10:50:00, an entry whose text is undone
        // reads "stored 10:42:07" again, not 10:50:00.
        edit.State = edit.StoredAt.empty() ? TEditState::Opened : TEditState::Stored;
        edit.Why.clear();
        edit.At = edit.StoredAt;
    }
    emit Changed();
}

// Replaces the reason each time, so a store without one clears that of an earlier refusal. An
// unknown key is ignored, as when the entry was removed before the result came.
void TOpenEdits::Report(int key, TEditState state, const std::string &why) {
    TOpenEdit *edit = FindMutable(key);
    if (!edit)
        return;
    edit->State = state;
    edit->Why = why;
    edit->At = TimeNow();
    // Noted apart from At, which the next report overwrites.
    if (state == TEditState::Stored)
        edit->StoredAt = edit->At;
    emit Changed();
}

void TOpenEdits::FollowRecords(const TRecordTable &records) {
    bool changed = false;
    for (TOpenEdit &edit : Edits)
        if (const TItem *record = records.Find(edit.Serial); record && record->Path != edit.Path) {
            edit.Path = record->Path;
            changed = true;
        }
    if (changed)
        emit Changed();
}
