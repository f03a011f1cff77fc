#include "app/Application.h"

#include "app/CommandLine.h"
#include "app/Quillet_Main.h"
#include "forms/Prompts.h"
#include "forms/Quillet_MoveCopyDialog.h"
#include "forms/Quillet_NewObject.h"
#include "forms/Quillet_ObjectInfo.h"
#include "forms/Quillet_Settings.h"
#include "lib/inifilelib.h"
#include "net/httplib.h"

#include <QFileInfo>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

void PrepareProcess() {
    // Chromium refuses to start as root with its sandbox; ordinary users
    // keep it.
    if (geteuid() == 0)
        setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
    if (!std::getenv("QT_LOGGING_RULES"))
        setenv("QT_LOGGING_RULES", "qt.webenginecontext.info=false", 0);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    HttpGlobalInit();
}

std::string ErrorBoxText(const std::string &message) {
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.')
        return message + ".";
    return message;
}

TQuilletApplication::TQuilletApplication(int &argc, char **argv) : QApplication(argc, argv) {
    setApplicationName(QStringLiteral("Quillet"));
}

bool TQuilletApplication::notify(QObject *receiver, QEvent *event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &e) {
        ShowException(e);
    } catch (...) {
        ShowErrorBox("Unknown error.");
    }
    return false;
}

void TQuilletApplication::ShowException(const std::exception &e) { ShowErrorBox(ErrorBoxText(e.what())); }

void CreateWindows(const std::string &settingsPath) {
    SettingsFile = new TSettingsFile(settingsPath);
    MainForm = new TMainForm;
    Settings = new TSettings(MainForm);
    FormObject = new TFormObject(MainForm);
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
    const TCommandLine command = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    const std::string program = ProgramName(argc > 0 ? argv[0] : nullptr);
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

    CreateWindows(ResolveSettingsPath(exeDir, command.SettingsFile));
    MainForm->show();
    int rc = app.exec();
    DestroyWindows();
    return rc;
}
