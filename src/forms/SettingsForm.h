#pragma once
// The settings window's controls as named settings: each control's
// objectName is its key, visited in the window's component order.  Line
// edits are text, check boxes and radio buttons booleans, a combo box the
// data of its current item (matched without case on reading; a value that
// names no item, a missing key included, chooses the first item).  A
// control whose "Tag" property is set is not saved (the password box: not
// asked to keep the password).  The password box's value is the keyring's
// mark when the desktop's Secret Service keeps the password (lib/Keyring),
// otherwise the password sealed (lib/Protect).

#include <string>

class QObject;
class QWidget;
class TSettingsFile;

// Returns why the control could not be given its saved value (the password
// box, when the keyring cannot give the password), otherwise nothing.
std::string LoadControl(TSettingsFile &file, QObject *component);
void SaveComponent(TSettingsFile &file, QObject *component);
// Loads nothing when the file has no settings yet: the window keeps its
// defaults.  Returns what LoadControl said, if anything.
std::string LoadForm(TSettingsFile &file, QWidget *window);
void SaveForm(TSettingsFile &file, QWidget *window);
