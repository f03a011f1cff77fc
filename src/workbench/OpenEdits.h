#pragma once
// TOpenEdits: every source open for editing, in a TheEditor window or in a
// working file of the user's own editor, with what became of it: stored
// (when), modified, refused (why), held back, changed on the server.  The
// workbench sets the states where it decides them (a store, the watcher's
// round, the background look at the server's copies), the editor windows
// say when their text changes; the open-edits
// panel and the editor windows both read them here, so they never tell
// two stories.

#include <QObject>

#include <cstdint>
#include <string>
#include <vector>

class TRecordTable;

enum class TEditState {
    Opened,           // as fetched, unchanged
    Modified,         // the editor's text differs from what was fetched or stored
    Stored,           // the server took it (At says when)
    Refused,          // the server or Quillet refused it (Why says why)
    HeldBack,         // not sent: the user stopped it or kept it back
    ChangedOnServer,  // not sent: someone changed the server's copy meanwhile
};

struct TOpenEdit {
    int Key = 0;                 // the entry's own number, never used twice in a run
    bool Outside = false;        // a working file in the user's editor; else a TheEditor window
    int32_t Window = 0;          // the TheEditor window's number
    std::string WorkFile;        // the working file's name in the working directory
    uint64_t Serial = 0;         // the object's record
    std::string Path;            // the object's path (following its record)
    std::string MetaType;
    TEditState State = TEditState::Opened;
    std::string Why;             // for Refused: the end of a sentence
    std::string At;              // hh:mm:ss of the state's change
    std::string StoredAt;        // hh:mm:ss of the last store, empty before the first
};

// What a row says of its state, in a few words: "unchanged", "stored
// 10:42:07", "modified", "refused: it is locked ...", "held back", "changed on the
// server".
std::string EditStateText(const TOpenEdit &edit);

class TOpenEdits : public QObject {
    Q_OBJECT
public:
    // A TheEditor window opened (or a working file handed out) for the
    // object; a working file handed out again keeps its entry.
    int AddWindow(int32_t window, uint64_t serial, const std::string &path, const std::string &metaType);
    int AddWorkFile(const std::string &name, uint64_t serial, const std::string &path, const std::string &metaType);
    void RemoveWindow(int32_t window);
    void Remove(int key);

    const TOpenEdit *Find(int key) const;
    const TOpenEdit *OfWindow(int32_t window) const;
    const TOpenEdit *OfWorkFile(const std::string &name) const;
    const std::vector<TOpenEdit> &All() const { return Edits; }

    // A TheEditor window's text differs from what it last fetched or
    // stored, or no longer does.  A refusal or a held-back store stays
    // told until the text changes again.
    void SetWindowModified(int32_t window, bool modified);
    // What a store made of the entry; Stored takes the time now.
    void Report(int key, TEditState state, const std::string &why = {});
    // The paths follow the records (after a rename or a move).
    void FollowRecords(const TRecordTable &records);

signals:
    // An entry came, went or changed its state or path.
    void Changed();

private:
    TOpenEdit *FindMutable(int key);
    int Add(TOpenEdit edit);
    std::vector<TOpenEdit> Edits;
    int NextKey = 1;
};
