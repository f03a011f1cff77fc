#pragma once
// The windows that set two versions of a source side by side in a diff
// view (forms/DiffView.h):
// - THistoryDialog, "History…" of an object: the server's revisions of it
//   (when, who, what the server noted), the one selected against the
//   present source, and "Restore this revision";
// - TTheirsDialog, the conflict question's "Show theirs": the server's
//   text against the user's, with "Take theirs", "Keep mine" and "Merge by
//   hand" (the user's text stays in the editor, theirs beside it here).
// Neither talks to the server itself: what they show and do comes through
// their owner's functions.

#include "forms/DiffView.h"
#include "session/ZopeSession.h"

#include <QDialog>

#include <functional>
#include <string>
#include <vector>

class QLabel;
class QPushButton;
class QTreeWidget;

class THistoryDialog : public QDialog {
    Q_OBJECT
public:
    THistoryDialog(QWidget *parent, const std::string &path);

    QLabel *Heading = nullptr;
    // Columns: time, user, what the server says.
    QTreeWidget *Revisions = nullptr;
    TDiffView *Diff = nullptr;
    QPushButton *RestoreButton = nullptr;
    QPushButton *CloseButton = nullptr;

    // The object's history as the server gives it.
    std::function<THistory()> ReadHistory;
    // The source of a revision by its key; an empty key: the present one.
    std::function<TSource(const std::string &key)> ReadRevision;
    // Restores the revision (asking first); true once the server took it.
    std::function<bool(const THistoryEntry &entry)> Restore;

    const std::string &ObjectPath() const { return Path; }
    // Reads the history (and, when it has revisions, the present source)
    // anew and lists it; false when it could not be read (said in the
    // heading).
    bool Reload();
    // Selects the row of the revision (0: the newest) and shows it against
    // the present source.
    void SelectRevision(int row);
    const std::vector<THistoryEntry> &Entries() const { return Listed; }
    // The revision shown, or nullptr.
    const THistoryEntry *Shown() const;
    void RestoreClick();

private:
    std::string Path;
    std::vector<THistoryEntry> Listed;
    bool HavePresent = false;
    std::string Present;   // the present source, read with the history
    int ShownRow = -1;
    void ShowRow(int row);
};

class TTheirsDialog : public QDialog {
    Q_OBJECT
public:
    // canTake: the user's text is in an editor window or a working file,
    // which can take theirs or be merged into by hand.
    TTheirsDialog(QWidget *parent, const std::string &path, const std::string &theirs, const std::string &mine,
                  bool canTake);

    QLabel *Heading = nullptr;
    TDiffView *Diff = nullptr;
    QPushButton *TakeTheirsButton = nullptr;
    QPushButton *KeepMineButton = nullptr;
    QPushButton *MergeButton = nullptr;

    // The editor is to show theirs, and the dialog closes; false: nothing
    // was taken (the user thought better of it), and it stays.
    std::function<bool()> OnTakeTheirs;
    // The user merges by hand: their text stays in the editor, the
    // dialog stays open beside it.
    std::function<void()> OnMerge;

    const std::string &ObjectPath() const { return Path; }
    bool Merging() const { return InMerge; }
    void TakeTheirsClick();
    void KeepMineClick();
    void MergeClick();

private:
    std::string Path;
    bool InMerge = false;
};
