#pragma once
// TTheEditor: Quillet's own editor window for one object's source.

#include <QColor>
#include <QMainWindow>
#include <cstdint>
#include <string>
#include <vector>

class QMenu;
class QMenuBar;
class QAction;
class QPlainTextEdit;
class QStatusBar;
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
    QAction *Save = nullptr;
    QAction *Exit = nullptr;
    QStatusBar *StatusBar1 = nullptr;
    QPlainTextEdit *Memo = nullptr;
    QAction *CallFontDialog = nullptr;

    bool Modified = false;
    std::string ObjectPath;
    int32_t EditorIndex = 0;
    uint64_t NodeSerial = 0;  // the edited object's record; 0 after connecting anew to the same server
    std::string MetaType;     // the edited object's
    bool Orphaned = false;    // its connection was replaced by one to another server

    // A window for a source that is not UTF-8 text: shown read-only, since
    // turning its bytes into text and back would change them.
    bool ReadOnlySource = false;
    // A window showing the server's text beside the user's: never stored.
    bool TheirsOnly = false;

    void SetEditorObject(const std::string &path);
    // Loads a source as the server gave it.
    void LoadSource(const std::string &bytes);
    // What a save stores: the loaded bytes while the box shows them
    // unchanged, otherwise the box's text.
    std::string SourceText() const;
    void LoadEditorText(const std::vector<std::string> &lines);
    // The text box's lines.  An empty box has no lines; a text that ends in
    // a line break ends with an empty line, so that joining the lines (each
    // followed by CR LF) gives back what the box shows.
    std::vector<std::string> EditorLines() const;
    // The text box's font and background colours.
    void SetEditorColors(const QColor &text, const QColor &background);

    void FormCreate();
    void MemoChange();
    void CallFontDialogClick();
    void SaveClick();
    void ExitClick();

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    std::string LoadedBytes;
    QString LoadedText;
    // The closing question; true when the window may close.
    bool CloseQuery();
    TEditorHost *Host;
    bool Closing = false;
};
