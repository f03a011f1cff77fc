#pragma once
// Small helpers shared by the main window's units.

#include "forms/QtText.h"
#include "workbench/Language.h"
#include "lib/StringLib.h"
#include "net/xmlrpclib.h"

#include <string>

namespace mainform {

inline const char *const kEditorTag = "TheEditor_";

inline bool IsEditorTag(const std::string &editFile) { return editFile.rfind(kEditorTag, 0) == 0; }

// Sets a flag for as long as it lives, also when an exception ends the scope.
struct TFlagGuard {
    bool &Flag;
    explicit TFlagGuard(bool &flag) : Flag(flag) { Flag = true; }
    ~TFlagGuard() { Flag = false; }
};

}  // namespace mainform
