#pragma once
// The requests for the kinds of objects whose source Quillet edits as text
// besides DTML (Page Templates, Scripts (Python) and text Files): the
// calls that read, store and create them over plain HTTP (GET
// manage_DAVget, PUT) and the product dispatchers, with the server's
// refusals in words.  Their rules without a request are in
// session/KindRules, which this header brings along.
//
// Every call returns its outcome as a value; none keeps a record pointer.

#include "lib/ObjectKinds.h"
#include "net/Reasons.h"
#include "session/KindRules.h"
#include "session/ZopeSession.h"

#include <string>
#include <string_view>
#include <vector>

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
TKindOutcome PutSource(TZopeSession &session, const std::string &path, const std::string &text,
                       const std::string &metaType, const std::string &contentType,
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
