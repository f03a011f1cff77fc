/*
 * Turns the status, body and transfer fault of a server's answer into a reason worded as the end
 * of a sentence. Callers take one of two paths: AnswerFailure judges XML-RPC answers and gives an
 * empty string for success, while ReadStoreAnswer judges PUTs and hands what it cannot settle to
 * ReadRefusal, where success is TRefusal::None. Both draw on the same helpers to pull a readable
 * message out of an HTML error page. Nothing is kept between calls, but the order of the tests
 * matters, since the first one that matches decides the wording.
 */
#include "net/Reasons.h"

#include "lib/StringLib.h"
#include "net/xmlrpclib.h"

#include <string_view>
#include <vector>

bool IsXmlRpcAnswer(const std::string &answer) { return answer.find("<methodResponse>") != std::string::npos; }

// A missing close mark gives "" just as a missing open mark does, so a cut-off text yields nothing
// rather than its tail. A from of npos finds nothing either, which lets callers pass the result of
// a find unchecked.
std::string TextBetween(const std::string &text, const std::string &open, const std::string &close, size_t from) {
    size_t a = text.find(open, from);
    if (a == std::string::npos)
        return {};
    a += open.size();
    size_t b = text.find(close, a);
    return b == std::string::npos ? std::string() : text.substr(a, b - a);
}

// Each ">" leaves a blank, so words parted only by tags stay apart: "<b>Not</b><i>found</i>"
// becomes "Not found". A "<" that is never closed drops the rest of the text.
std::string PlainText(const std::string &html) {
    std::string out;
    bool inTag = false;
    for (char c : html) {
        if (c == '<')
            inTag = true;
        else if (c == '>') {
            inTag = false;
            out += ' ';
        } else if (!inTag)
            out += (c == '\r' || c == '\n' || c == '\t') ? ' ' : c;
    }
    std::string folded;
    for (char c : out)
        if (!(c == ' ' && (folded.empty() || folded.back() == ' ')))
            folded += c;
    // Entities are decoded only after the tags are gone; otherwise an escaped "&lt;name&gt;" in a
    // message would be taken for a tag and lost.
    return Trim(UnescapeMarkup(folded));
}

std::string SiteErrorMessage(const std::string &page) {
    // zExceptions' page: the message follows the first bold paragraph
    // ("Sorry, a site error occurred.", "Resource not found") and ends at
    // the rule above the troubleshooting suggestions.
    if (!IsHtmlPage(page))
        return {};
    const size_t start = page.find("</strong></p>");
    if (start == std::string::npos)
        return {};
    // Without a rule the message runs to the end of the page. The cut still begins with the
    // closing tags that were searched for; PlainText strips them.
    const size_t end = page.find("<hr", start);
    return PlainText(page.substr(start, end == std::string::npos ? std::string::npos : end - start));
}

std::string AnswerFailure(const std::string &answer, int status, TTransferFault fault,
                          const std::string &faultReason) {
    // A transfer fault outranks the body, which may be empty or partial then.
    if (fault != TTransferFault::None)
        return TransferFaultText(fault, faultReason);
    if (answer.empty()) {
        if (status == 401)
            return "the server refused the login (401 Unauthorized).";
        if (status != 0)
            return "the server answered " + IntToText(status) + " without a body.";
        return "the server did not answer (no connection, or the login was refused).";
    }
    if (IsHtmlPage(answer)) {
        // From the most telling text to the least: the error value, the site's message, then the
        // page title.
        std::string detail = PlainText(TextBetween(answer, "Error Value:", "</"));
        if (detail.empty())
            detail = SiteErrorMessage(answer);
        if (detail.empty())
            detail = PlainText(TextBetween(answer, "<title>", "</title>"));
        return "the server answered with an error page" + (detail.empty() ? "" : " (" + detail + ")") + ".";
    }
    // A fault is itself a methodResponse, so IsXmlRpcAnswer below would let it pass. The search
    // starts at faultString so that no earlier string is quoted.
    if (answer.find("<name>faultCode</name>") != std::string::npos)
        return "the server reported a fault (" +
               UnescapeMarkup(
                   TextBetween(answer, "<string>", "</string>", answer.find("<name>faultString</name>"))) +
               ").";
    // Zope answers an error that is not one of HTTP's (a refused paste, a
    // name a Script may not have) with waitress's bare 500 page, which
    // names nothing; the transaction is aborted.
    if (status == 500 && !IsXmlRpcAnswer(answer))
        return "the server failed with an internal error (500 Internal Server Error).";
    if (!IsXmlRpcAnswer(answer))
        return "the server's answer is not XML-RPC (" + Trim(answer.substr(0, answer.find('\n'))) + ").";
    if (!IsCompleteAnswer(answer))
        return "the server's answer was incomplete.";
    // The parsed values are dropped; only whether the parsing succeeds counts here.
    std::string rest = answer;
    std::vector<std::string> values;
    if (ParsRawToParams(rest, values, nullptr) != xrOk)
        return "the server's answer could not be read.";
    return {};
}

TRefusalReading ReadRefusal(int status, const std::string &body, TTransferFault fault, bool changing) {
    TRefusalReading out;
    if (fault != TTransferFault::None) {
        out.Refusal = TRefusal::Other;
        out.Why = TransferFaultText(fault);
        return out;
    }
    // Redirects count as no refusal here, so a caller for whom a 3xx is a failure must test for it
    // first, as ReadStoreAnswer does.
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
    // The whole message must match; a 400 with any other text falls through to Other, which quotes
    // it.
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
    // Reached by a success status that promises no storing, such as 202, which ReadRefusal lets
    // pass.
    if (out.Refusal == TRefusal::None) {
        out.Refusal = TRefusal::Other;
        out.Why = "the server answered " + IntToText(status) + ", which does not say it stored it.";
    }
    return out;
}
