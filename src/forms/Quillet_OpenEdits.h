#pragma once
// TOpenEditsPanel: the dock that lists every source open for editing, one
// row each: the object's path, its kind, the editor (TheEditor or the
// user's own), the state (stored hh:mm:ss, modified, refused: why, held
// back, changed on the server) and the working file.  The panel only
// shows the rows it is given and says which row the user acts on; the
// actions themselves are its owner's.

#include <QDockWidget>

#include <functional>
#include <string>
#include <vector>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// One row as the panel shows it.
struct TOpenEditRow {
    int Key = 0;
    std::string Path, Kind, Editor, State, WorkFile;
    bool Attention = false;   // refused, held back or changed on the server: shown marked
};

class TOpenEditsPanel : public QDockWidget {
    Q_OBJECT
public:
    explicit TOpenEditsPanel(QWidget *parent = nullptr);

    // Columns: object, kind, editor, state, working file.
    QTreeWidget *EditsList = nullptr;
    QPushButton *StoreNowButton = nullptr;
    QPushButton *DiffButton = nullptr;
    QPushButton *OpenButton = nullptr;
    QPushButton *ForgetButton = nullptr;

    // Shows these rows, the selected one (by its key) staying selected.
    void SetRows(const std::vector<TOpenEditRow> &rows);
    // The selected row's key, 0 when none is.
    int SelectedKey() const;
    void SelectKey(int key);

    // What the buttons, Return and a double click ask for the selected row.
    std::function<void(int)> OnStoreNow, OnDiff, OnOpen, OnForget;

private:
    void Act(const std::function<void(int)> &action);
    void EnableButtons();
};
