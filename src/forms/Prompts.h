#pragma once
// Every message box, question and small system dialog of Quillet goes
// through TPrompts, so that tests can answer them.  The desktop
// implementation shows the real Qt dialogs; tests install their own.

#include <QColor>
#include <QFont>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class QWidget;

// Modal results, numbered as the desktop's message boxes number them.
enum TModalResult : int {
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrYes = 6,
    mrNo = 7,
    mrConnect = 16,  // the settings window's Connect
    mrCopy = 13,     // the drag-and-drop dialog
    mrMove = 14,
    mrTrust = 17,    // "Trust this certificate"
    // A store that would overwrite a change made on the server meanwhile.
    mrOverwriteTheirs = 20,
    mrKeepMine = 21,
    mrShowTheirs = 22,
};

enum class TMsgIcon { None, Information, Warning, Error, Question };

// Texts are shown as they stand, never read as markup: they carry server
// names and what servers said.
struct TMessageRequest {
    std::string Text;
    TMsgIcon Icon = TMsgIcon::None;
    std::vector<int> Buttons{mrOk};  // in the order shown
    int DefaultButton = mrOk;
    int EscapeButton = mrOk;  // what Esc or the close box answers
    // Captions for buttons that are none of the standard ones, in the
    // order of Buttons (empty: the standard captions).
    std::vector<std::string> Captions;
};

struct TLoginRequest {
    std::string Host;   // "host:port"
    std::string Realm;
};
struct TLoginAnswer {
    std::string UserName;
    std::string Password;
};

class TPrompts {
public:
    virtual ~TPrompts() = default;
    // Shows a message box captioned with the application's title; returns
    // the result of the button pressed.  The text is shown as plain text:
    // it may hold what a server said.
    virtual int Message(QWidget *parent, const TMessageRequest &request) = 0;
    // A file-open dialog; nothing when cancelled.  filter as Qt writes it.
    virtual std::optional<std::string> OpenFileName(QWidget *parent, const std::string &title,
                                                    const std::string &directory,
                                                    const std::string &filter) = 0;
    // A file-save dialog starting at suggested (a path, or a bare name in
    // the current directory); nothing when cancelled.  It asks before a
    // file of that name is replaced.
    virtual std::optional<std::string> SaveFileName(QWidget *parent, const std::string &title,
                                                    const std::string &suggested,
                                                    const std::string &filter) = 0;
    virtual std::optional<QFont> ChooseFont(QWidget *parent, const QFont &initial) = 0;
    virtual std::optional<QColor> ChooseColor(QWidget *parent, const QColor &initial,
                                              const std::string &title) = 0;
    // The browser view's question for credentials of another server.
    virtual std::optional<TLoginAnswer> Login(QWidget *parent, const TLoginRequest &request) = 0;
};

// The prompts in use; the desktop's by default.
TPrompts &Prompts();
// Installs other prompts (tests); nullptr restores the desktop's.
void SetPrompts(TPrompts *prompts);

// While one lives, the message boxes and dialogs asked for with no parent,
// or over a window other than this one, are shown over this window: a
// window that asks its host to act for it keeps the host's messages about
// that in front of itself, instead of going behind the host's window.
class TPromptOwner {
public:
    explicit TPromptOwner(QWidget *window);
    ~TPromptOwner();
    TPromptOwner(const TPromptOwner &) = delete;
    TPromptOwner &operator=(const TPromptOwner &) = delete;

private:
    QWidget *Previous;
};
// The window a prompt asked for over parent is shown over: the owner's
// while there is one, else parent.
QWidget *PromptParent(QWidget *parent);

// The application's title, the caption of every message box.
std::string AppTitle();

// Conveniences over Prompts().Message.
void ShowMessage(const std::string &text);                    // OK, no icon
int AskYesNo(const std::string &text, int defaultButton = mrYes);  // Esc answers No
void ShowErrorBox(const std::string &text);                   // error icon, OK
