#pragma once
// Small helpers shared by the main window's units.

#include "lib/StringLib.h"
#include "net/xmlrpclib.h"

#include <QString>
#include <string>

namespace mainform {

inline QString Q(const std::string &s) { return QString::fromStdString(s); }
inline std::string S(const QString &s) { return s.toStdString(); }

inline const char *const kEditorTag = "TheEditor_";

inline bool IsEditorTag(const std::string &editFile) { return editFile.rfind(kEditorTag, 0) == 0; }

// A real XML-RPC answer, not an error page or a plain text.
inline bool IsXmlRpcAnswer(const std::string &answer) {
    return answer.find("<methodResponse>") != std::string::npos;
}

// Sets a flag for as long as it lives, also when an exception ends the scope.
struct TFlagGuard {
    bool &Flag;
    explicit TFlagGuard(bool &flag) : Flag(flag) { Flag = true; }
    ~TFlagGuard() { Flag = false; }
};

}  // namespace mainform
