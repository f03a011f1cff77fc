#pragma once
// TFindInFolder: the small window of the find in a folder.  A text field,
// "Match case" and "Whole word", and the list of what was found: the
// object's path, the line's number and the line with each match marked.
// Return in the field finds; Return or a double click on a row opens it.
// The window only gathers and shows: the search itself is its owner's
// (OnFind), and so is opening a row (OnOpen).

#include <QWidget>

#include <functional>
#include <string>
#include <utility>
#include <vector>

class QCheckBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class TFindInFolder : public QWidget {
    Q_OBJECT
public:
    explicit TFindInFolder(QWidget *parent = nullptr);

    QLineEdit *FindText = nullptr;
    QCheckBox *MatchCase = nullptr;
    QCheckBox *WholeWord = nullptr;
    QPushButton *FindButton = nullptr;
    // Columns: path, line, the line's text (marked, see MarkedRole).
    QTreeWidget *Results = nullptr;
    QLabel *Status = nullptr;

    // The role of the results' text column that holds the line as markup,
    // each match in bold.
    static constexpr int MarkedRole = Qt::UserRole + 1;

    // The folder searched: its path, shown in the caption.
    void SetFolder(const std::string &path);
    const std::string &Folder() const { return FolderPath; }

    // The search the user asked for: the list has been emptied.
    std::function<void()> OnFind;
    // A row to open: the object's path and the line.
    std::function<void(const std::string &, int)> OnOpen;

    // A line found: a row at the end of the list, shown at once.
    void AddResult(const std::string &path, int line, const std::string &text,
                   const std::vector<std::pair<size_t, size_t>> &marks);
    // What the search came to, in the window's status line.
    void SetStatus(const std::string &text);
    // Whether a search runs (the Find button waits meanwhile).
    void SetRunning(bool running);
    bool Running() const { return IsRunning; }

    void FindClick();
    void OpenRow(QTreeWidgetItem *row);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    std::string FolderPath;
    bool IsRunning = false;
};
