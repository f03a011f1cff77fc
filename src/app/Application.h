#pragma once
// The application object and the program's start.

#include <QApplication>
#include <QLocale>
#include <string>

// Prepares the process before the QApplication exists: libcurl, the web
// view's sandbox (off only for root), a private runtime directory when
// XDG_RUNTIME_DIR is unset, quieter web engine logging.
void PrepareProcess();

// The error box's text: the message with "." appended when its last
// character comes after "." in character order.
std::string ErrorBoxText(const std::string &message);

// Catches every exception that reaches the event loop: it ends only the
// current action, and its message is shown in the error box.
class TQuilletApplication : public QApplication {
    Q_OBJECT
public:
    TQuilletApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
    // The handler itself, for code that catches on its own behalf.
    static void ShowException(const std::exception &e);
};

// Installs the translations of the windows for locale: Quillet's own
// catalogue and, with it, Qt's own (its dialogs and standard buttons).
// Nothing is installed for a language Quillet has no catalogue for, so the
// windows speak one language. True when Quillet's catalogue was installed.
// The program's start does it for the system's locale, except under
// QUILLET_TEST=1, where the windows keep the texts the tests compare.
bool InstallTranslations(const QLocale &locale);
// Removes what InstallTranslations installed.
void RemoveTranslations();

// Creates the settings file, then the windows in their order: MainForm,
// Settings, FormObject (shown), NewObject, MoveCopyDialog.
void CreateWindows(const std::string &settingsPath);
// Destroys them (the main window last closes its session) and the file.
void DestroyWindows();

// The program: creates the windows and runs the loop.
int RunQuillet(int argc, char **argv);
