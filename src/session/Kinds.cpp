#include "session/Kinds.h"

#include "lib/StringLib.h"
#include "net/Reasons.h"
#include "lib/ObjectPath.h"

#include <string>
#include <vector>

namespace {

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
    return ChildPath(ChildPath(folderPath, "manage_addProduct"), product);
}

// The second call of a two-step creation: its refusal is the outcome's,
// but the object exists.
TKindOutcome AfterCreation(TKindOutcome second) {
    second.Created = true;
    return second;
}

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

// ---------------------------------------------------------------------------
// Reading and storing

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

TKindOutcome PutSource(TZopeSession &session, const std::string &path, const std::string &text,
                       const std::string &metaType, const std::string &contentType,
                       const std::vector<std::string> &headers) {
    return PutText(session, path, text, PutContentType(metaType, contentType), headers);
}

// ---------------------------------------------------------------------------
// Creating

TKindOutcome CreatePageTemplate(TZopeSession &session, const std::string &folderPath, const std::string &id,
                                const std::string &title, const std::string &text) {
    return CallOutcome(session.Invoke(Dispatcher(folderPath, "PageTemplates"), "manage_addPageTemplate",
                                      {{"id", id}, {"title", title}, {"text", text}},
                                      "Adding " + ChildPath(folderPath, id)));
}

TKindOutcome CreateScript(TZopeSession &session, const std::string &folderPath, const std::string &id,
                          const std::string &title, const std::string &body) {
    TZopeSession::TOperation operation(session);
    // Without a body the script keeps Zope's example code, and the add
    // itself takes the title.
    const std::string what = "Adding " + ChildPath(folderPath, id);
    if (body.empty())
        return CallOutcome(session.Invoke(Dispatcher(folderPath, "PythonScripts"), "manage_addPythonScript",
                                          {{"id", id}, {"title", title}}, what));
    TKindOutcome added = CallOutcome(
        session.Invoke(Dispatcher(folderPath, "PythonScripts"), "manage_addPythonScript", {{"id", id}}, what));
    if (!added.Stored())
        return added;
    return AfterCreation(PutText(session, ChildPath(folderPath, id), WithTitleLine(body, title), "text/plain"));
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
                                                    "Adding " + ChildPath(folderPath, id)));
    if (!added.Stored())
        return added;
    return AfterCreation(PutText(session, ChildPath(folderPath, id), data, ContentTypeForFileName(localFileName)));
}
