#pragma once
// The settings window's controls as named settings: each control's
// objectName is its key, visited in the window's component order.  Line
// edits are text (the password box sealed), check boxes and radio buttons
// booleans; a control whose "Tag" property is set is not saved (the
// password box: not asked to keep the password).

class QObject;
class QWidget;
class TSettingsFile;

void LoadControl(TSettingsFile &file, QObject *component);
void SaveComponent(TSettingsFile &file, QObject *component);
// Loads nothing when the file has no settings yet: the window keeps its
// defaults.
void LoadForm(TSettingsFile &file, QWidget *window);
void SaveForm(TSettingsFile &file, QWidget *window);
