#pragma once
// The kinds of objects whose source Quillet edits as text besides DTML:
// Page Templates, Scripts (Python) and text Files.  Which they are, the
// working file's extension for each, and the calls that read, store and
// create them over plain HTTP (GET manage_DAVget, PUT) and the product
// dispatchers, with the server's refusals and diagnostics in words.
//
// Every call returns its outcome as a value; none keeps a record pointer.

#include "lib/ObjectKinds.h"
#include "session/ZopeSession.h"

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

// Why the server refused, as the caller may want to tell them apart.
enum class TRefusal {
    None,
    NotAllowed,    // 401: this user may not read or change it
    Locked,        // 423: locked through WebDAV, e.g. by a colleague's external editor
    TooLarge,      // 400 "data exceeds memory limit": over the server's 1 MiB
    ServerError,   // 500: the server failed inside
    Other,         // any other failure, the transfer's own among them
};

// A refusal read from an answer: status, body and transfer fault of the
// request.  Why is the end of a sentence ("it is locked through WebDAV
// ... (423 Locked)."), empty for None.  changing: the request was to change
// the object (for the words of a 401).
struct TRefusalReading {
    TRefusal Refusal = TRefusal::None;
    std::string Why;
};
TRefusalReading ReadRefusal(int status, const std::string &body, TTransferFault fault, bool changing);
// The answer to a PUT: only a status that says the text was stored (200,
// 201, 204) counts; a redirect names where it pointed (location, the
// answer's Location), and any other status is a refusal too.
TRefusalReading ReadStoreAnswer(int status, const std::string &body, TTransferFault fault,
                                const std::string &location);

// A source read with GET <path>/manage_DAVget: the bytes as the server
// holds them (a Script's with its header lines, a Page Template's with
// Zope's diagnostics in front when it does not compile).
struct TTextRead {
    bool Read = false;     // also for an empty source (204)
    std::string Text;
    TRefusal Refusal = TRefusal::None;
    std::string Why;
};
TTextRead ReadText(TZopeSession &session, const std::string &path);
// The sources of several objects, read as ReadText reads one, in one call
// (TZopeSession::GetSeveral), in the paths' order.
std::vector<TTextRead> ReadTexts(TZopeSession &session, const std::vector<std::string> &paths,
                                 const std::string &what);

// The transaction keys of a manage_change_history answer as Zope
// publishes it by GET (the list's repr: [{'time': DateTime('...'), ...,
// 'key': '1037.61211.12922.34491'}, ...], newest first); false for any
// other answer, "()" of a storage without history among them, and for an
// empty list.
bool ParseChangeHistory(std::string_view answer, std::vector<std::string> &keys);
// The same answer's entries, with their times, users and notes: false for
// an answer that is no such list; true and none for an empty list or "()".
bool ParseChangeHistory(std::string_view answer, std::vector<THistoryEntry> &entries);

// A call that changes the server: stored (or created) unless Why says why
// not.
struct TKindOutcome {
    TRefusal Refusal = TRefusal::None;
    std::string Why;
    // For the creations that take two calls: whether the object was made,
    // also when its text was then refused.
    bool Created = false;
    bool Stored() const { return Why.empty(); }
};

// PUT of text as the object's new source, with that Content-Type and the
// further header lines given.
TKindOutcome PutText(TZopeSession &session, const std::string &path, const std::string &text,
                     const std::string &contentType, const std::vector<std::string> &headers = {});
// The same with the Content-Type the object's kind needs.
TKindOutcome StoreText(TZopeSession &session, const std::string &path, const std::string &metaType,
                       const std::string &contentType, const std::string &text,
                       const std::vector<std::string> &headers = {});

// Creating, each through its product's dispatcher in the folder at
// folderPath.  A Page Template gets its text at once (empty: Zope's
// default); a Script is added and then gets its body by PUT, with the
// title in its "##title=" line; a File is added empty and then gets its
// data by PUT, typed by the local file's name (text/plain without one).
TKindOutcome CreatePageTemplate(TZopeSession &session, const std::string &folderPath, const std::string &id,
                                const std::string &title, const std::string &text);
TKindOutcome CreateScript(TZopeSession &session, const std::string &folderPath, const std::string &id,
                          const std::string &title, const std::string &body);
TKindOutcome CreateFile(TZopeSession &session, const std::string &folderPath, const std::string &id,
                        const std::string &title, const std::string &data, const std::string &localFileName);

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
