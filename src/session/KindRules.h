#pragma once
// The rules of the kinds of objects whose source Quillet edits as text
// besides DTML (Page Templates, Scripts (Python) and text Files), without
// a request: which they are, the working file's extension for each, the
// Content-Type their text goes with, and what the server's answers and
// sources say (its history, its diagnostics).  The requests that read,
// store and create them are in session/Kinds.

#include "lib/ObjectKinds.h"
#include "session/Outcomes.h"

#include <string>
#include <string_view>
#include <vector>

// Whether Quillet edits the object's source as text: DTML, Page Templates,
// Scripts, and Files of a text type (a File whose type is not known is
// not taken for text).
bool EditableAsText(const std::string &metaType, const std::string &contentType);

// The extension an id ends in (".css" of "style.css"), or "" when it has
// none: a dot after the id's first character, followed by one to sixteen
// letters, digits, "_", "-" or "+".
std::string IdExtension(const std::string &id);
// The usual extension of a content type (text/css ".css",
// application/javascript ".js", application/json ".json", text/html
// ".html", application/xml and text/xml ".xml", image/svg+xml ".svg",
// text/plain ".txt"), or "" for any other.
std::string ContentTypeExtension(const std::string &contentType);
// The content type a local file's name stands for, by the same table read
// backwards (".htm" too); text/plain for any other name.
std::string ContentTypeForFileName(const std::string &fileName);

// The extensions the settings give: DTML's default one, and the Page
// Templates' own.
struct TKindExtensions {
    std::string Dtml;
    std::string PageTemplate = ".pt";
};
// The working file's extension for an object: DTML keeps the configured
// one; the other kinds take the id's own extension when it has one, else
// the configured one for Page Templates, ".py" for Scripts, and the
// content type's usual one for Files (".txt" when it has none).
std::string WorkFileExtension(const std::string &id, const std::string &metaType, const std::string &contentType,
                              const TKindExtensions &configured = {});

// The Content-Type a PUT of the object's text goes with: Zope needs one
// (without it the body is read as a form) though only Files keep it.
std::string PutContentType(const std::string &metaType, const std::string &contentType);

// The transaction keys of a manage_change_history answer as Zope
// publishes it by GET (the list's repr: [{'time': DateTime('...'), ...,
// 'key': '1037.61211.12922.34491'}, ...], newest first); false for any
// other answer, "()" of a storage without history among them, and for an
// empty list.
bool ParseChangeHistory(std::string_view answer, std::vector<std::string> &keys);
// The same answer's entries, with their times, users and notes: false for
// an answer that is no such list; true and none for an empty list or "()".
bool ParseChangeHistory(std::string_view answer, std::vector<THistoryEntry> &entries);

// A Script's body with its title in the "##title=" header line: one in
// the header lines is replaced, else one goes in front.  Line breaks in
// the title become blanks.
std::string WithTitleLine(const std::string &body, const std::string &title);

// Zope's own complaint in a source it sent back, or "": the first error of
// a Script ("Line 1: SyntaxError: '(' was never closed"), the error of a
// Page Template's diagnostics comment ("CompilationError: Bad attribute
// for namespace '...' (line 1: col 7)").
std::string FindDiagnostic(const std::string &metaType, const std::string &text);

// The line number a diagnostic of FindDiagnostic names, as Zope counts:
// "Line 7: ..." of a Script, "(line 1: col 7)" of a Page Template; 0 when
// it names none.
int DiagnosticLine(const std::string &metaType, const std::string &diagnostic);
// The line of the source text (counted from 1, as an editor counts its
// lines) that Zope means by its line number.  Zope counts a Script's lines
// from the first line of its body, past the "##" header lines and the blank
// lines among them, as PythonScript.write finds the body; a Page
// Template's from the first line after the diagnostics comment that Zope
// puts in front of it.  The lines of other kinds are the text's own.
int TextLineOfZopeLine(const std::string &metaType, const std::string &text, int zopeLine);
