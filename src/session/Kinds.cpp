#include "session/Kinds.h"
#include "session/PythonLiteral.h"

#include "lib/StringLib.h"
#include "net/Reasons.h"
#include "net/xmlrpclib.h"
#include "session/Properties.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace {

// Content types and their usual extensions; the first type of an extension
// is the one a local file's name stands for.
struct TTypeExtension {
    const char *Type;
    const char *Extension;
};
constexpr TTypeExtension kTypeExtensions[] = {
    {"text/css", ".css"},
    {"application/javascript", ".js"},
    {"text/javascript", ".js"},   // Zope's own name for .js (mimetypes)
    {"application/json", ".json"},
    {"text/html", ".html"},
    {"application/xml", ".xml"},
    {"text/xml", ".xml"},
    {"image/svg+xml", ".svg"},
    {"text/plain", ".txt"},
};

std::string LowerText(std::string_view text) {
    std::string out;
    for (char c : text)
        out += LowerAscii(c);
    return out;
}

bool ExtensionChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == '+';
}

TKindOutcome FromReading(const TRefusalReading &reading) {
    TKindOutcome out;
    out.Refusal = reading.Refusal;
    out.Why = reading.Why;
    return out;
}

// A creation: the refusals an HTTP status tells, else whatever else keeps
// the answer from being a success by the protocol's rule.
TKindOutcome CallOutcome(const TInvoked &answer) {
    TKindOutcome out = FromReading(ReadRefusal(answer.Status, answer.Body, answer.Fault, true));
    if (out.Refusal == TRefusal::None && !answer.Done()) {
        out.Why = answer.Why;
        out.Refusal = TRefusal::Other;
    }
    out.Created = out.Stored();
    return out;
}

std::string Dispatcher(const std::string &folderPath, const char *product) {
    return folderPath + (folderPath.empty() || folderPath.back() != '/' ? "/" : "") + "manage_addProduct/" + product;
}

std::string ChildOf(const std::string &folderPath, const std::string &id) {
    return folderPath + (folderPath.empty() || folderPath.back() != '/' ? "/" : "") + id;
}

// The second call of a two-step creation: its refusal is the outcome's,
// but the object exists.
TKindOutcome AfterCreation(TKindOutcome second) {
    second.Created = true;
    return second;
}

// A line of a text without its line break; false past the end.
bool NextLine(std::string_view text, size_t &pos, std::string_view &line) {
    if (pos >= text.size())
        return false;
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos)
        end = text.size();
    line = text.substr(pos, end - pos);
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    pos = end + 1;
    return true;
}

std::string_view WithoutIndent(std::string_view line) {
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
        line.remove_prefix(1);
    return line;
}

// As PythonScript.read writes it: "## Errors:", then "##  Line 1: ..."
// lines, all among the header lines before the body.
std::string ScriptDiagnostic(std::string_view text) {
    size_t pos = 0;
    std::string_view line;
    bool errors = false;
    while (NextLine(text, pos, line)) {
        line = WithoutIndent(line);
        if (line.substr(0, 2) != "##")
            break;   // the body begins
        if (errors) {
            std::string error = Trim(line.substr(2));
            // The statement only repeats the body's own line.
            const size_t statement = error.find(" at statement: ");
            return statement == std::string::npos ? error : error.substr(0, statement);
        }
        errors = Trim(line.substr(2)) == "Errors:";
    }
    return {};
}

// As zope/pagetemplate/pagetemplate.py read() writes it: the comment's
// lines "Compilation failed", the exception, and Chameleon's " - Location:"
// among the lines after it.
std::string TemplateDiagnostic(std::string_view text) {
    constexpr std::string_view opener = "<!-- Page Template Diagnostics";
    if (text.substr(0, opener.size()) != opener)
        return {};
    std::string_view comment = text.substr(0, text.find("-->"));
    size_t pos = 0;
    std::string_view line;
    NextLine(comment, pos, line);   // the opener
    std::string first, error, location;
    while (NextLine(comment, pos, line)) {
        const std::string trimmed = Trim(line);
        if (trimmed.empty())
            continue;
        if (first.empty()) {
            first = trimmed;
            continue;
        }
        if (error.empty() && trimmed.rfind("- ", 0) != 0) {
            error = trimmed;
            continue;
        }
        if (trimmed.rfind("- Location:", 0) == 0) {
            location = Trim(std::string_view(trimmed).substr(std::string_view("- Location:").size()));
            break;
        }
    }
    if (error.empty())
        return first;
    constexpr std::string_view module = "chameleon.exc.";
    if (error.rfind(module, 0) == 0)
        error.erase(0, module.size());
    return location.empty() ? error : error + " " + location;
}

}  // namespace

// ---------------------------------------------------------------------------
// Kinds

bool EditableAsText(const std::string &metaType, const std::string &contentType) {
    switch (SourceKindOf(metaType)) {
    case TSourceKind::None: return false;
    case TSourceKind::File: return IsTextContentType(contentType);
    default: return true;
    }
}

std::string IdExtension(const std::string &id) {
    const size_t dot = id.rfind('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == id.size() || id.size() - dot - 1 > 16)
        return {};
    for (size_t i = dot + 1; i < id.size(); ++i)
        if (!ExtensionChar(id[i]))
            return {};
    return id.substr(dot);
}

std::string ContentTypeExtension(const std::string &contentType) {
    const std::string type = BareContentType(contentType);
    for (const TTypeExtension &t : kTypeExtensions)
        if (type == t.Type)
            return t.Extension;
    return {};
}

std::string ContentTypeForFileName(const std::string &fileName) {
    const std::string base = fileName.substr(fileName.find_last_of('/') + 1);
    const std::string extension = LowerText(IdExtension(base));
    if (extension == ".htm")
        return "text/html";
    for (const TTypeExtension &t : kTypeExtensions)
        if (!extension.empty() && extension == t.Extension)
            return t.Type;
    return "text/plain";
}

std::string WorkFileExtension(const std::string &id, const std::string &metaType, const std::string &contentType,
                              const TKindExtensions &configured) {
    const TSourceKind kind = SourceKindOf(metaType);
    if (kind == TSourceKind::Dtml)
        return configured.Dtml;
    if (kind == TSourceKind::None)
        return {};
    const std::string own = IdExtension(id);
    if (!own.empty())
        return own;
    switch (kind) {
    case TSourceKind::PageTemplate: return configured.PageTemplate.empty() ? ".pt" : configured.PageTemplate;
    case TSourceKind::Script: return ".py";
    default: {
        const std::string usual = ContentTypeExtension(contentType);
        return usual.empty() ? ".txt" : usual;
    }
    }
}

std::string PutContentType(const std::string &metaType, const std::string &contentType) {
    switch (SourceKindOf(metaType)) {
    case TSourceKind::Script: return "text/plain";
    case TSourceKind::File:
        // Zope keeps the type a File's PUT names: its own one keeps it.
        return Trim(contentType).empty() ? "text/plain" : contentType;
    default: return "text/html";   // ignored: DTML and Page Templates sniff their type
    }
}

// ---------------------------------------------------------------------------
// Refusals

TRefusalReading ReadRefusal(int status, const std::string &body, TTransferFault fault, bool changing) {
    TRefusalReading out;
    if (fault != TTransferFault::None) {
        out.Refusal = TRefusal::Other;
        out.Why = TransferFaultText(fault);
        return out;
    }
    if (status >= 200 && status < 400)
        return out;
    switch (status) {
    case 0:
        out.Refusal = TRefusal::Other;
        out.Why = "the server did not answer.";
        return out;
    case 401:
        out.Refusal = TRefusal::NotAllowed;
        out.Why = changing ? "this user may not change it (401 Unauthorized)."
                           : "this user may not read it (401 Unauthorized).";
        return out;
    case 423:
        out.Refusal = TRefusal::Locked;
        out.Why = "it is locked through WebDAV, perhaps by a colleague's external editor (423 Locked).";
        return out;
    case 500:
        out.Refusal = TRefusal::ServerError;
        out.Why = "the server failed with an internal error (500 Internal Server Error).";
        return out;
    default: break;
    }
    const std::string message = SiteErrorMessage(body);
    if (status == 400 && message == "data exceeds memory limit") {
        out.Refusal = TRefusal::TooLarge;
        out.Why = "it is larger than the server takes, over 1 MiB (400 data exceeds memory limit).";
        return out;
    }
    out.Refusal = TRefusal::Other;
    out.Why = "the server answered " + IntToText(status) + (message.empty() ? "" : " (" + message + ")") + ".";
    return out;
}

TRefusalReading ReadStoreAnswer(int status, const std::string &body, TTransferFault fault,
                                const std::string &location) {
    // Zope answers a stored PUT 204 (an existing object) or 201 (a new
    // one); 200 is HTTP's plain success.  Anything else stored nothing: a
    // redirect most of all, which a login page or a virtual host in front
    // of the server gives without passing the PUT on.
    if (fault == TTransferFault::None && (status == 200 || status == 201 || status == 204))
        return {};
    if (fault == TTransferFault::None && status >= 300 && status < 400) {
        TRefusalReading out;
        out.Refusal = TRefusal::Other;
        out.Why = "the server did not take it but redirected it (" + IntToText(status) +
                  (location.empty() ? std::string() : " to " + location) + ").";
        return out;
    }
    TRefusalReading out = ReadRefusal(status, body, fault, true);
    if (out.Refusal == TRefusal::None) {
        out.Refusal = TRefusal::Other;
        out.Why = "the server answered " + IntToText(status) + ", which does not say it stored it.";
    }
    return out;
}

// ---------------------------------------------------------------------------
// Reading and storing

namespace {

// What a GET of manage_DAVget answered, as the client holds it.
TTextRead TextReadOf(const THttpClient &http, std::string body) {
    TTextRead out;
    // An empty source comes as 204 without a body, or as a 200 that says
    // its length is 0.  A 200 whose body was to end with the connection
    // and ended before its first byte is no source at all: storing it back
    // would empty the object.
    if (http.Fault == TTransferFault::None && http.Status == 200 && body.empty() && http.Announced < 0) {
        out.Refusal = TRefusal::Other;
        out.Why = "the server's answer ended before any of the source came.";
        return out;
    }
    if (http.Fault == TTransferFault::None && (http.Status == 200 || http.Status == 204)) {
        out.Read = true;
        out.Text = std::move(body);
        return out;
    }
    const TRefusalReading reading = ReadRefusal(http.Status, body, http.Fault, false);
    out.Refusal = reading.Refusal == TRefusal::None ? TRefusal::Other : reading.Refusal;
    out.Why = reading.Why.empty() ? "the server answered " + IntToText(http.Status) + " without the source."
                                  : reading.Why;
    return out;
}

}  // namespace

TTextRead ReadText(TZopeSession &session, const std::string &path) {
    std::string body = session.Get(path + "/manage_DAVget");
    return TextReadOf(session.Http, std::move(body));
}

std::vector<TTextRead> ReadTexts(TZopeSession &session, const std::vector<std::string> &paths,
                                 const std::string &what) {
    std::vector<std::string> gets;
    gets.reserve(paths.size());
    for (const std::string &path : paths)
        gets.push_back(path + "/manage_DAVget");
    std::vector<THTTP> answers = session.GetSeveral(gets, what);
    std::vector<TTextRead> out;
    out.reserve(answers.size());
    for (THTTP &a : answers)
        out.push_back(TextReadOf(a, std::move(a.Response)));
    return out;
}

TKindOutcome PutText(TZopeSession &session, const std::string &path, const std::string &text,
                     const std::string &contentType, const std::vector<std::string> &headers) {
    const std::string answer = session.Put(path, text, contentType, {}, headers);
    const THttpClient &http = session.Http;
    return FromReading(ReadStoreAnswer(http.Status, answer, http.Fault, http.Location));
}

TKindOutcome StoreText(TZopeSession &session, const std::string &path, const std::string &metaType,
                       const std::string &contentType, const std::string &text,
                       const std::vector<std::string> &headers) {
    return PutText(session, path, text, PutContentType(metaType, contentType), headers);
}

bool ParseChangeHistory(std::string_view answer, std::vector<THistoryEntry> &entries) {
    entries.clear();
    // The list's repr, read as Python writes it: each entry a dictionary
    // of its time, user_name, description, tid, size and key (and what
    // the storage adds), so that a note holding the same words cannot
    // pass for an entry.
    TRpcValue list;
    if (!ReadPythonLiteral(answer, list) || list.Kind != TRpcValue::TKind::Array)
        return false;
    for (const TRpcValue &item : list.Items) {
        const TRpcValue *time = item.Member("time"), *key = item.Member("key");
        if (item.Kind != TRpcValue::TKind::Struct || !time || time->Kind != TRpcValue::TKind::DateTime || !key ||
            key->Kind != TRpcValue::TKind::String || key->Text.empty() ||
            key->Text.find_first_not_of("0123456789.") != std::string::npos) {
            entries.clear();
            return false;
        }
        const auto text = [&item](const char *name) {
            const TRpcValue *v = item.Member(name);
            return v && v->Kind == TRpcValue::TKind::String ? v->Text : std::string();
        };
        // ZODB writes the user as the path of its user folder, a blank,
        // and the name (" admin" for the root's).
        std::string user = text("user_name");
        if (const size_t blank = user.rfind(' '); blank != std::string::npos)
            user.erase(0, blank + 1);
        entries.push_back(THistoryEntry{time->Text, std::move(user), text("description"), key->Text});
    }
    return true;
}

bool ParseChangeHistory(std::string_view answer, std::vector<std::string> &keys) {
    keys.clear();
    std::vector<THistoryEntry> entries;
    if (!ParseChangeHistory(answer, entries) || entries.empty())
        return false;
    for (THistoryEntry &e : entries)
        keys.push_back(std::move(e.Key));
    return true;
}

// ---------------------------------------------------------------------------
// Creating

TKindOutcome CreatePageTemplate(TZopeSession &session, const std::string &folderPath, const std::string &id,
                                const std::string &title, const std::string &text) {
    return CallOutcome(session.Invoke(Dispatcher(folderPath, "PageTemplates"), "manage_addPageTemplate",
                                      {{"id", id}, {"title", title}, {"text", text}},
                                      "Adding " + ChildOf(folderPath, id)));
}

TKindOutcome CreateScript(TZopeSession &session, const std::string &folderPath, const std::string &id,
                          const std::string &title, const std::string &body) {
    TZopeSession::TOperation operation(session);
    // Without a body the script keeps Zope's example code, and the add
    // itself takes the title.
    const std::string what = "Adding " + ChildOf(folderPath, id);
    if (body.empty())
        return CallOutcome(session.Invoke(Dispatcher(folderPath, "PythonScripts"), "manage_addPythonScript",
                                          {{"id", id}, {"title", title}}, what));
    TKindOutcome added = CallOutcome(
        session.Invoke(Dispatcher(folderPath, "PythonScripts"), "manage_addPythonScript", {{"id", id}}, what));
    if (!added.Stored())
        return added;
    return AfterCreation(PutText(session, ChildOf(folderPath, id), WithTitleLine(body, title), "text/plain"));
}

TKindOutcome CreateFile(TZopeSession &session, const std::string &folderPath, const std::string &id,
                        const std::string &title, const std::string &data, const std::string &localFileName) {
    TZopeSession::TOperation operation(session);
    // XML-RPC cannot carry a File's data (Zope wants bytes, and its reader
    // gives no method bytes): the File is made empty, then filled.
    // A form's file field would have to be a file part: made empty here
    // too, then filled.
    TKindOutcome added = CallOutcome(session.Invoke(Dispatcher(folderPath, "OFSP"), "manage_addFile",
                                                    {{"id", id}, {"file", ""}, {"title", title}},
                                                    "Adding " + ChildOf(folderPath, id)));
    if (!added.Stored())
        return added;
    return AfterCreation(PutText(session, ChildOf(folderPath, id), data, ContentTypeForFileName(localFileName)));
}

std::string WithTitleLine(const std::string &body, const std::string &title) {
    std::string value = title;
    for (char &c : value)
        if (c == '\r' || c == '\n')
            c = ' ';
    const std::string titleLine = "##title=" + value;
    // As PythonScript.write reads the header: lines beginning with "##" up
    // to the first other line that is not empty; "## ..." (a blank after
    // the marks) is a comment, not a key.
    std::string_view text(body);
    size_t pos = 0;
    std::string_view line;
    for (size_t start = 0; NextLine(text, pos, line); start = pos) {
        const std::string_view bare = WithoutIndent(line);
        if (Trim(bare).empty())
            continue;
        if (bare.substr(0, 2) != "##")
            break;
        const size_t equals = bare.find('=');
        if (bare.size() < 3 || bare[2] == ' ' || equals == std::string_view::npos)
            continue;
        if (LowerText(Trim(bare.substr(2, equals - 2))) == "title") {
            const std::string indent(line.substr(0, line.size() - bare.size()));
            return body.substr(0, start) + indent + titleLine + body.substr(start + line.size());
        }
    }
    return titleLine + "\n" + body;
}

std::string FindDiagnostic(const std::string &metaType, const std::string &text) {
    switch (SourceKindOf(metaType)) {
    case TSourceKind::Script: return ScriptDiagnostic(text);
    case TSourceKind::PageTemplate: return TemplateDiagnostic(text);
    default: return {};
    }
}

namespace {

// The number that text holds at pos, when digits follow there; 0 else.
int NumberAt(std::string_view text, size_t pos) {
    int number = 0;
    size_t end = pos;
    while (end < text.size() && end - pos < 9 && text[end] >= '0' && text[end] <= '9')
        number = number * 10 + (text[end++] - '0');
    return end > pos ? number : 0;
}

// How many lines of a Script's text come before its body: PythonScript.write
// takes the body from the first line that holds more than blanks and does
// not begin with "##".
int ScriptHeaderLines(std::string_view text) {
    size_t pos = 0;
    std::string_view line;
    int lines = 0;
    while (NextLine(text, pos, line)) {
        const std::string bare = Trim(line);
        if (!bare.empty() && bare.compare(0, 2, "##") != 0)
            break;
        ++lines;
    }
    return lines;
}

// How many line breaks the diagnostics comment in front of a Page
// Template's text takes, the one after it included: pagetemplate.py
// write() drops as much of a text it is given.
int TemplateCommentLines(std::string_view text) {
    constexpr std::string_view opener = "<!-- Page Template Diagnostics";
    if (text.substr(0, opener.size()) != opener)
        return 0;
    const size_t close = text.find("-->");
    if (close == std::string_view::npos)
        return 0;
    size_t end = close + 3;
    if (end < text.size() && text[end] == '\n')
        ++end;
    return int(std::count(text.begin(), text.begin() + std::ptrdiff_t(end), '\n'));
}

}  // namespace

int DiagnosticLine(const std::string &metaType, const std::string &diagnostic) {
    switch (SourceKindOf(metaType)) {
    case TSourceKind::Script:
        return diagnostic.rfind("Line ", 0) == 0 ? NumberAt(diagnostic, 5) : 0;
    case TSourceKind::PageTemplate: {
        // Chameleon's location comes last: "(line 1: col 7)".
        const size_t at = diagnostic.rfind("(line ");
        return at == std::string::npos ? 0 : NumberAt(diagnostic, at + 6);
    }
    default: return 0;
    }
}

int TextLineOfZopeLine(const std::string &metaType, const std::string &text, int zopeLine) {
    switch (SourceKindOf(metaType)) {
    case TSourceKind::Script: return zopeLine + ScriptHeaderLines(text);
    case TSourceKind::PageTemplate: return zopeLine + TemplateCommentLines(text);
    default: return zopeLine;
    }
}
