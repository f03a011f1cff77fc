#include "app/Application.h"

#include "app/CommandLine.h"
#include "app/Quillet_Main.h"
#include "app/PropertyHost.h"
#include "forms/Prompts.h"
#include "lib/Errors.h"
#include "forms/Quillet_MoveCopyDialog.h"
#include "forms/Quillet_NewObject.h"
#include "forms/Quillet_ObjectInfo.h"
#include "forms/Quillet_Settings.h"
#include "lib/inifilelib.h"
#include "lib/StringLib.h"
#include "workbench/Language.h"

#include <QFileInfo>
#include <QLibraryInfo>
#include <QLoggingCategory>
#include <QTranslator>
#include <cerrno>
#include <memory>
#include <optional>
#include <cstdio>
#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The installed translators (children of the application).
QTranslator *OwnTranslator = nullptr;
QTranslator *QtTranslator = nullptr;

bool QuietSandboxNote = false;
QtMessageHandler NextMessageHandler = nullptr;

// Passes every message on except the web engine's "Sandboxing disabled by
// user." when it was not the user but Quillet (running as root) that
// switched the sandbox off.
void FilterMessages(QtMsgType type, const QMessageLogContext &context, const QString &message) {
    if (QuietSandboxNote && type == QtInfoMsg && message == QLatin1String("Sandboxing disabled by user."))
        return;
    NextMessageHandler(type, context, message);
}

bool IsPrivateDir(const std::string &path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid() &&
           (st.st_mode & 0777) == 0700;
}

// Without XDG_RUNTIME_DIR (su, a bare X server, a container) Qt falls back
// to $TMPDIR/runtime-<user> with a warning on every start. Quillet takes
// the session's /run/user/<uid> when it is there and private, otherwise
// that same fallback, created 0700 and checked as Qt checks it; when
// neither is usable the variable stays unset and Qt says why.
void EnsureRuntimeDir() {
    if (const char *dir = std::getenv("XDG_RUNTIME_DIR"); dir && *dir)
        return;
    const uid_t uid = geteuid();
    std::string session = "/run/user/" + std::to_string(uid);
    if (IsPrivateDir(session)) {
        setenv("XDG_RUNTIME_DIR", session.c_str(), 1);
        return;
    }
    const char *tmp = std::getenv("TMPDIR");
    std::string base = tmp && *tmp ? tmp : "/tmp";
    while (base.size() > 1 && base.back() == '/')
        base.pop_back();
    const passwd *user = getpwuid(uid);
    const std::string dir = base + "/runtime-" + (user && user->pw_name ? user->pw_name : std::to_string(uid));
    if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST)
        return;
    struct stat st {};
    if (lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != uid)
        return;
    if ((st.st_mode & 0777) != 0700 && chmod(dir.c_str(), 0700) != 0)
        return;
    setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
}

}  // namespace

void PrepareProcess() {
    // Chromium refuses to start as root with its sandbox; ordinary users
    // keep it.
    if (geteuid() == 0 && !std::getenv("QTWEBENGINE_DISABLE_SANDBOX")) {
        setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 1);
        QuietSandboxNote = true;
        NextMessageHandler = qInstallMessageHandler(FilterMessages);
    }
    EnsureRuntimeDir();
    // The web engine reports its whole set-up at info level on every start.
    // The rule is set in code because the environment is read before main
    // (a Qt library's static initialiser creates a logging category); rules
    // in QT_LOGGING_RULES still take precedence over it.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false"));
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

std::string ErrorBoxText(const std::string &message) {
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.')
        return message + ".";
    return message;
}

TQuilletApplication::TQuilletApplication(int &argc, char **argv) : QApplication(argc, argv) {
    setApplicationName(QStringLiteral("Quillet"));
    // The installed desktop entry (data/io.github.quillet.Quillet.desktop):
    // desktops find the program's name and icon through it.
    setDesktopFileName(QStringLiteral("io.github.quillet.Quillet"));
    if (GetEnvVar("QUILLET_TEST") != "1")
        InstallTranslations(QLocale::system());
}

bool InstallTranslations(const QLocale &locale) {
    RemoveTranslations();
    auto own = std::make_unique<QTranslator>(qApp);
    if (!own->load(locale, QStringLiteral("quillet"), QStringLiteral("_"), QStringLiteral(":/i18n")))
        return false;
    OwnTranslator = own.release();
    QCoreApplication::installTranslator(OwnTranslator);
    auto qt = std::make_unique<QTranslator>(qApp);
    if (qt->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QtTranslator = qt.release();
        QCoreApplication::installTranslator(QtTranslator);
    }
    return true;
}

void RemoveTranslations() {
    for (QTranslator **t : {&OwnTranslator, &QtTranslator}) {
        if (*t) {
            QCoreApplication::removeTranslator(*t);
            delete *t;
            *t = nullptr;
        }
    }
}

bool TQuilletApplication::notify(QObject *receiver, QEvent *event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &e) {
        ShowException(e);
    } catch (...) {
        ShowErrorBox(QCoreApplication::translate("TQuilletApplication", "Unknown error.").toStdString());
    }
    return false;
}

void TQuilletApplication::ShowException(const std::exception &e) { ShowErrorBox(ErrorBoxText(ReasonText(e.what()))); }

void CreateWindows(const std::string &settingsPath) {
    SettingsFile = new TSettingsFile(settingsPath);
    MainForm = new TMainForm;
    Settings = new TSettings(MainForm);
    MainForm->Bench.Settings = Settings->Value();
    FormObject = new TFormObject(MainForm);
    FormObject->SetPropertyHost(std::make_unique<TSessionPropertyHost>(MainForm->Session));
    FormObject->SetLockHost(MainForm->MakeLockHost());
    FormObject->show();
    NewObject = new TNewObject(MainForm);
    MoveCopyDialog = new TMoveCopyDialog(MainForm);
}

void DestroyWindows() {
    delete MainForm;  // the other windows are its children
    MainForm = nullptr;
    Settings = nullptr;
    FormObject = nullptr;
    NewObject = nullptr;
    MoveCopyDialog = nullptr;
    delete SettingsFile;
    SettingsFile = nullptr;
}

int RunQuillet(int argc, char **argv) {
    // The command line is read before the QApplication exists: help, the
    // version and usage errors need neither a display nor the web engine.
    const std::vector<std::string> args(argv + 1, argv + argc);
    TCommandLine command = ParseCommandLine(args);
    const std::string program = ProgramName(argc > 0 ? argv[0] : nullptr);
    // What goes to the terminal speaks the desktop's language too: a core
    // application (no display) holds the catalogues while it is written.
    std::optional<QCoreApplication> terminal;
    if (command.Action != TCommandLine::Run) {
        terminal.emplace(argc, argv);
        if (GetEnvVar("QUILLET_TEST") != "1" && InstallTranslations(QLocale::system()))
            command = ParseCommandLine(args);
    }
    switch (command.Action) {
    case TCommandLine::Help:
        std::fputs(HelpText(program).c_str(), stdout);
        return 0;
    case TCommandLine::Version:
        std::fputs(VersionText(ExecutablePath()).c_str(), stdout);
        return 0;
    case TCommandLine::Usage:
        std::fprintf(stderr, "%s: %s\n\n%s", program.c_str(), command.Error.c_str(), HelpText(program).c_str());
        return 2;
    case TCommandLine::Run:
        break;
    }

    if (command.NoSandbox)
        setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 1);
    PrepareProcess();
    TQuilletApplication app(argc, argv);
    const std::string exeDir = QFileInfo(QCoreApplication::applicationFilePath()).absolutePath().toStdString();

    try {
        CreateWindows(ResolveSettingsPath(exeDir, command.SettingsFile));
    } catch (const EQuilletError &e) {
        // Without its private working directory Quillet does not start.
        TQuilletApplication::ShowException(e);
        DestroyWindows();
        return 1;
    }
    MainForm->ConnectAtStart = command.Connect;
    MainForm->show();
    int rc = app.exec();
    DestroyWindows();
    return rc;
}
