#include "app/Application.h"

#include "app/Quillet_Main.h"
#include "forms/Prompts.h"
#include "forms/Quillet_MoveCopyDialog.h"
#include "forms/Quillet_NewObject.h"
#include "forms/Quillet_ObjectInfo.h"
#include "forms/Quillet_Settings.h"
#include "lib/inifilelib.h"
#include "net/httplib.h"

#include <QFileInfo>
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
    PrepareProcess();
    TQuilletApplication app(argc, argv);

    std::string settingsFile;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QStringLiteral("--settings") && i + 1 < args.size())
            settingsFile = args[++i].toStdString();
        else if (args[i].startsWith(QStringLiteral("--settings=")))
            settingsFile = args[i].mid(11).toStdString();
    }
    const std::string exeDir = QFileInfo(QCoreApplication::applicationFilePath()).absolutePath().toStdString();

    CreateWindows(ResolveSettingsPath(exeDir, settingsFile));
    MainForm->show();
    int rc = app.exec();
    DestroyWindows();
    return rc;
}
