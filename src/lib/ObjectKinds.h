#pragma once
// The kinds of objects whose source Quillet edits as text, told apart by
// meta type and, for Files, content type.  One rule for the session, which
// reads and stores them, and the editor window, which highlights them.

#include <string>

extern const char *const kPageTemplate;   // "Page Template"
extern const char *const kPythonScript;   // "Script (Python)"
extern const char *const kFile;           // "File"

enum class TSourceKind {
    None,           // no text source: folders, images, anything else
    Dtml,           // DTML Method and DTML Document, edited through XML-RPC
    PageTemplate,
    Script,
    File,
};

// The id proposed for a new object of the kind whose text comes from a
// local file: a File takes the file's name, as Zope's own File form does
// (OFS.Image.cookId); the other kinds take the name without its last
// extension ("index.dtml" gives "index").  Empty for no file.
std::string IdFromFileName(const std::string &fileName, const std::string &kind);

// The kind of a meta type; a File counts whatever its content type.
TSourceKind SourceKindOf(const std::string &metaType);
// A content type without its parameters, in lower case ("text/css" of
// "Text/CSS; charset=utf-8").
std::string BareContentType(const std::string &contentType);
// Whether a File of this content type holds text: text/*, and
// application/javascript, application/json, application/xml and
// image/svg+xml.  Parameters ("; charset=...") and case do not matter.
bool IsTextContentType(const std::string &contentType);
