/*
 * Sorts meta types and content types by plain string comparison and derives an id from a file
 * name. Nothing here keeps state; a meta type that matches no rule gives None.
 */
#include "lib/ObjectKinds.h"

#include "lib/StringLib.h"

const char *const kPageTemplate = "Page Template";
const char *const kPythonScript = "Script (Python)";
const char *const kFile = "File";

TSourceKind SourceKindOf(const std::string &metaType) {
    if (metaType == "DTML Method" || metaType == "DTML Document")
        return TSourceKind::Dtml;
    if (metaType == kPageTemplate)
        return TSourceKind::PageTemplate;
    if (metaType == kPythonScript)
        return TSourceKind::Script;
    if (metaType == kFile)
        return TSourceKind::File;
    return TSourceKind::None;
}

std::string BareContentType(const std::string &contentType) {
    // Without a semicolon find gives npos, and substr then takes the whole text.
    std::string bare;
    for (char c : Trim(contentType.substr(0, contentType.find(';'))))
        bare += LowerAscii(c);
    return bare;
}

bool IsTextContentType(const std::string &contentType) {
    const std::string type = BareContentType(contentType);
    return type.rfind("text/", 0) == 0 || type == "application/javascript" || type == "application/json" ||
           type == "application/xml" || type == "image/svg+xml";
}

std::string IdFromFileName(const std::string &fileName, const std::string &kind) {
    // The last component, whichever separator a browser or a desktop used.
    const size_t cut = fileName.find_last_of("/\\:");
    // "C:\docs\index.dtml" is cut after the last backslash to "index.dtml", and for any kind but
    // File becomes "index" below.
    std::string name = cut == std::string::npos ? fileName : fileName.substr(cut + 1);
    if (kind == kFile)
        return name;
    const size_t dot = name.rfind('.');
    // A dot in first place is no extension, so ".profile" stays whole, while "a.tar.gz" loses only
    // ".gz".
    if (dot != std::string::npos && dot > 0)
        name.erase(dot);
    return name;
}
