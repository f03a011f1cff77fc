#pragma once
// Where the user left the windows: the main window's frame and its
// splitter, and TheEditor's size.  They are no settings of a connection
// and do not go into settings.ini (which may lie beside the program, for
// every user of it, and whose [SETTINGS] keys are fixed): they are kept in
// a file of their own, windows.ini in the user's Quillet directory
// (~/.config/Quillet).  In the tests (QUILLET_TEST=1) that file lies beside
// the settings file in use, a temporary one, so that no test writes the
// user's own.

#include <QSize>

#include <optional>
#include <string>

class QMainWindow;
class QSplitter;

// The file, for the settings file in use.
std::string WindowPlacesFile(const std::string &settingsPath);

// The main window's frame and the splitter's sizes as they were left;
// nothing changes when the file has none, or a frame no screen shows.
void RestoreMainPlace(const std::string &file, QMainWindow *window, QSplitter *splitter);
void SaveMainPlace(const std::string &file, const QMainWindow *window, const QSplitter *splitter);

// TheEditor's size as it was left, when there is one.
std::optional<QSize> SavedEditorSize(const std::string &file);
void SaveEditorSize(const std::string &file, const QSize &size);
