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
