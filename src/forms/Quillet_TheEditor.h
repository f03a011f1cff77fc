#pragma once
// TTheEditor: Quillet's own editor window for one object's source, with
// syntax highlighting for the object's kind, line numbers in the margin, a
// find and replace bar and a go-to-line bar.

#include <QColor>
#include <QMainWindow>
#include <cstdint>
#include <string>
#include <vector>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;
class QToolBar;
class TSourceHighlighter;
class TTheEditor;

// What an editor window needs of the main window.
class TEditorHost {
public:
    virtual ~TEditorHost() = default;
    // Stores the window's text; false when the server did not take it (the
    // host has told the user why).
    virtual bool EditorSave(TTheEditor *window) = 0;
    // Forgets the window; the host destroys it once the window's own
    // handler has returned.
    virtual void EditorClosed(TTheEditor *window) = 0;
};

class TTheEditor : public QMainWindow {
    Q_OBJECT
public:
    TTheEditor(TEditorHost *host, QWidget *parent = nullptr);

    QMenuBar *MainMenu = nullptr;
    QMenu *MainMenuOptions = nullptr;
    QAction *Save = nullptr;   // Ctrl+S
    QAction *Exit = nullptr;
    QStatusBar *StatusBar1 = nullptr;
    QLabel *SavedStatus = nullptr;   // "Saved hh:mm:ss" after a store the server took
    QPlainTextEdit *Memo = nullptr;
    QWidget *LineNumbers = nullptr;  // the margin left of the text; a click selects its line
    QAction *CallFontDialog = nullptr;

    // Finding: Ctrl+F opens the bar, F3 and Shift+F3 (or Return and
    // Shift+Return in its field) go to the next and the previous match,
    // past the end round to the start; Esc closes it.
    QMenu *MainMenuSearch = nullptr;
    QAction *Find = nullptr;
    QAction *FindNext = nullptr;
    QAction *FindPrevious = nullptr;
    QAction *CloseFind = nullptr;
    QToolBar *FindBar = nullptr;
    QLineEdit *FindText = nullptr;
    QPushButton *FindNextButton = nullptr;
    QPushButton *FindPreviousButton = nullptr;
    QPushButton *FindCloseButton = nullptr;
    QLabel *FindStatus = nullptr;   // "", "1 match", "Wrapped around", "Not found", "Replaced 3"
    QCheckBox *FindMatchCase = nullptr;
    // Replacing: Ctrl+H opens the bar with the replace field; Replace takes
    // the selected match and goes to the next (Return in the field does the
    // same), Replace all replaces every match as one step to undo.
    QAction *Replace = nullptr;
    QToolBar *ReplaceBar = nullptr;
    QLineEdit *ReplaceText = nullptr;
    QPushButton *ReplaceButton = nullptr;
    QPushButton *ReplaceAllButton = nullptr;

    // Going to a line: Ctrl+G opens the bar, Return or Go goes to the line
    // of that number as the margin counts them; Esc closes it.
    QAction *GoToLine = nullptr;
    QToolBar *GoToBar = nullptr;
    QLineEdit *GoToLineText = nullptr;
    QPushButton *GoToLineButton = nullptr;
    QLabel *GoToStatus = nullptr;
    // Going to the line Zope's diagnostic in the text names (F8, or the
    // button in the status bar while there is one): Zope counts a Script's
    // lines from its body, a Page Template's from after its diagnostics.
    QAction *GoToDiagnostic = nullptr;
    QPushButton *DiagnosticLineButton = nullptr;

    // The highlighter of the text box; none for plain text.
    TSourceHighlighter *Highlighter = nullptr;

    // The text differs from what was last fetched or stored (undoing back to
    // it counts as unchanged); the caption shows a "*" meanwhile.
    bool Modified = false;
    std::string ObjectPath;
    int32_t EditorIndex = 0;
    uint64_t NodeSerial = 0;  // the edited object's record; 0 after connecting anew to the same server
    std::string MetaType;     // the edited object's
    std::string ContentType;  // a File's
    bool Orphaned = false;    // its connection was replaced by one to another server

    // A window for a source that is not UTF-8 text: shown read-only, since
    // turning its bytes into text and back would change them.
    bool ReadOnlySource = false;
    // A window showing the server's text beside the user's: never stored.
    bool TheirsOnly = false;
    // Someone else holds a WebDAV lock on the object (their owner text, as
    // the lock discovery gives it): the window shows it read-only.  Set
    // before LoadSource.
    std::string LockedBy;
    // Whether the window may store its text.
    bool ReadOnly() const { return ReadOnlySource || TheirsOnly || !LockedBy.empty(); }

    void SetEditorObject(const std::string &path);
    // Loads a source as the server gave it.
    void LoadSource(const std::string &bytes);
    // What a save stores: the loaded bytes while the box shows them
    // unchanged, otherwise the box's text.
    std::string SourceText() const;
    // After a store: the text as the server holds it, cursor and scroll
    // position kept; it counts as saved.
    void ShowStoredText(const std::string &bytes);
    void LoadEditorText(const std::vector<std::string> &lines);
    // The text box's lines.  An empty box has no lines; a text that ends in
    // a line break ends with an empty line, so that joining the lines (each
    // followed by CR LF) gives back what the box shows.
    std::vector<std::string> EditorLines() const;
    // The text box's font and background colours; the highlighting's
    // colours follow the background.
    void SetEditorColors(const QColor &text, const QColor &background);
    // Highlights the text as the object's kind has it: by its meta type,
    // and for a File by its content type.  A new window highlights DTML.
    void SetSourceKind(const std::string &metaType, const std::string &contentType = {});

    void FormCreate();
    void MemoChange();
    void CallFontDialogClick();
    void SaveClick();
    void ExitClick();
    void FindClick();
    // The next or previous match of the find field's text from the
    // selection; false when there is none.
    bool FindNextClick();
    bool FindPreviousClick();
    // Closes the find bar or the go-to-line bar, whichever is open.
    void CloseFindClick();
    void ReplaceClick();
    // Replaces the selection when it is a match, then selects the next
    // match; false when there is none.
    bool ReplaceNextClick();
    // How many matches were replaced.
    int ReplaceAllClick();
    void GoToLineClick();
    // Puts the cursor at the start of that line (counted from 1); false
    // past the text's lines.
    bool GoToTextLine(int line);
    void GoToDiagnosticClick();

signals:
    // The text came to differ from what was last fetched or stored, or
    // came back to it.
    void ModifiedChanged(bool modified);

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::string LoadedBytes;
    QString LoadedText;
    // The closing question; true when the window may close.
    bool CloseQuery();
    // The host's store of the text, its messages shown over this window;
    // true when the server took it.
    bool StoreThroughHost();
    void MakeFindBar();
    // A bar at the window's foot with its label and field (named
    // fieldName, its keys watched by the window); a button on such a bar.
    QToolBar *FootBar(const char *name, const char *title, const char *label, QLineEdit *&field,
                      const char *fieldName);
    QPushButton *BarButton(QToolBar *bar, const char *name, const char *text);
    void MakeGoToBar();
    // The find bar, with or without its replacing part.
    void ShowFindBar(bool replacing);
    void EnableCloseBar();
    // Selects the match from the selection on (backwards: before it); from
    // its start when the field's text grows, so the match grows with it.
    bool Search(bool backwards, bool fromSelectionStart);
    int CountMatches(int upTo) const;
    bool SelectionIsMatch() const;
    void GoToEnteredLine();
    // Reads Zope's complaint from the text (after a fetch or a store), and
    // the line it names as Zope counts it.
    void ReadDiagnostic();
    void ShowModified();
    bool ToldModified = false;
    TEditorHost *Host;
    bool Closing = false;
    QColor Background = Qt::white;
    QColor TextColor = Qt::black;
    int DiagnosticZopeLine = 0;   // 0: no complaint that names a line
};
