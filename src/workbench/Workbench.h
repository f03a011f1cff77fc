#pragma once
// TWorkbench: what the program works on, without any window: the
// connection (session/ZopeSession) and the settings in use.  The windows
// show it and hand it what the user chose.

#include "session/SettingsValue.h"
#include "session/ZopeSession.h"

class TWorkbench {
public:
    TZopeSession Session;
    // The settings in use: the settings window edits a copy, and what it
    // gives back replaces them.
    TSettingsValue Settings;
};
