#pragma once
// What a server's answer says when it is not the answer that was wanted:
// an error page, a fault, no answer at all.  One reading for every caller,
// in words the user is shown.

#include "net/httplib.h"

#include <string>

// A real XML-RPC answer, not an error page or a plain text.
bool IsXmlRpcAnswer(const std::string &answer);

// The text between the first open and close marks after from, or "".
std::string TextBetween(const std::string &text, const std::string &open, const std::string &close,
                        size_t from = 0);

// Markup removed, entities decoded and blanks folded: a readable line
// from an error page.
std::string PlainText(const std::string &html);

// The message of Zope's Site Error page (a 400 from a BadRequest, say), as
// plain text; "" when the page is none.
std::string SiteErrorMessage(const std::string &page);

// Why an answer to a call that changes the server is no success, as the
// end of a sentence ("the server reported a fault (...)."); empty when it
// is a readable XML-RPC answer without a fault.  status: the answer's HTTP
// status (0 when none came); fault: why the transfer gave no answer, and
// faultReason libcurl's words for it.
std::string AnswerFailure(const std::string &answer, int status, TTransferFault fault = TTransferFault::None,
                          const std::string &faultReason = std::string());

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
