/*
 * Keeps window geometry, splitter state and editor size in an INI file between runs.
 * WindowPlacesFile picks the path, which the caller passes to the other functions; with an empty
 * path they neither read nor write. Each call opens its own QSettings object, which writes pending
 * changes when it is destroyed.
 */
#include "app/WindowPlaces.h"

#include "lib/Protect.h"
#include "lib/StringLib.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QSettings>
#include <QSplitter>

namespace {

QSettings Places(const std::string &file) { return QSettings(QString::fromStdString(file), QSettings::IniFormat); }

}  // namespace

std::string WindowPlacesFile(const std::string &settingsPath) {
    // Only here does settingsPath matter: /tmp/t/settings.ini gives /tmp/t/windows.ini.
    if (GetEnvVar("QUILLET_TEST") == "1")
        return QFileInfo(QString::fromStdString(settingsPath)).absolutePath().toStdString() + "/windows.ini";
    return UserConfigDir() + "/windows.ini";
}

void RestoreMainPlace(const std::string &file, QMainWindow *window, QSplitter *splitter) {
    if (file.empty())
        return;
    QSettings places = Places(file);
    const QByteArray geometry = places.value(QStringLiteral("MainWindow/Geometry")).toByteArray();
    if (!geometry.isEmpty()) {
        // Taken before restoreGeometry changes the frame, as the fallback. Only the centre is
        // tested below, so a window partly off the screen keeps its restored place.
        const QRect before = window->geometry();
        window->restoreGeometry(geometry);
        // A frame left on a screen that is gone: the window stays where it
        // would start.
        if (!QGuiApplication::screenAt(window->geometry().center()))
            window->setGeometry(before);
    }
    const QByteArray state = places.value(QStringLiteral("MainWindow/Splitter")).toByteArray();
    if (!state.isEmpty())
        splitter->restoreState(state);
}

void SaveMainPlace(const std::string &file, const QMainWindow *window, const QSplitter *splitter) {
    if (file.empty())
        return;
    QSettings places = Places(file);
    places.setValue(QStringLiteral("MainWindow/Geometry"), window->saveGeometry());
    places.setValue(QStringLiteral("MainWindow/Splitter"), splitter->saveState());
}

std::optional<QSize> SavedEditorSize(const std::string &file) {
    if (file.empty())
        return std::nullopt;
    const QSize size = Places(file).value(QStringLiteral("TheEditor/Size")).toSize();
    // A missing entry reads as an invalid size, and a stored 0 by 400 counts as empty; both give
    // nullopt, so a returned size has both sides above 0.
    if (!size.isValid() || size.isEmpty())
        return std::nullopt;
    return size;
}

void SaveEditorSize(const std::string &file, const QSize &size) {
    // An invalid size leaves the stored one as it was.
    if (file.empty() || !size.isValid())
        return;
    Places(file).setValue(QStringLiteral("TheEditor/Size"), size);
}
