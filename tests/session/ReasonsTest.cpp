// What the user is told when an answer is not the one wanted.

#include "net/Reasons.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(AnswerFailure, NamesWhatTheServerSaid) {
    // A complete answer with an empty value, which must give no reason at all. A later case cuts
    // off its last five characters, leaving "</methodRespo" at the end, so it has to end with the
    // closing tag and one line break.
    const std::string ok = "<?xml version='1.0'?>\n<methodResponse>\n<params>\n<param>\n<value><string></string>"
                           "</value>\n</param>\n</params>\n</methodResponse>\n";
    // The escaped ampersand in the fault's text must arrive as "Bad & wrong"; the fault code does
    // not appear in the reason.
    const std::string fault =
        "<?xml version='1.0'?>\n<methodResponse>\n<fault>\n<value><struct>\n<member>\n<name>faultCode</name>\n"
        "<value><int>-1</int></value>\n</member>\n<member>\n<name>faultString</name>\n<value><string>Bad &amp; "
        "wrong</string></value>\n</member>\n</struct></value>\n</fault>\n</methodResponse>\n";
    // The last two members have defaults, so a row about the answer itself can stop after why.
    struct Case {
        std::string answer;
        int status;
        std::string why;
        TTransferFault fault = TTransferFault::None;
        std::string faultReason = "";
    };
    // An empty answer is told apart by its status and then by the transfer fault: with status 0 it
    // reads as no answer, as a timeout or as an untrusted certificate. For an error page, the
    // Error Value wins over the Error Type, and the title serves when the page has nothing better.
    // Of a plain answer only the first line is quoted.
    const std::vector<Case> cases = {
        {ok, 200, ""},
        {"", 401, "the server refused the login (401 Unauthorized)."},
        {"", 500, "the server answered 500 without a body."},
        {"", 0, "the server did not answer (no connection, or the login was refused)."},
        {fault, 200, "the server reported a fault (Bad & wrong)."},
        {"<!DOCTYPE html><html><body><p>Error Type: BadRequest</p>\n<p>Error Value: "
         "The id &quot;x&quot; is invalid</p></body></html>",
         400, "the server answered with an error page (The id \"x\" is invalid)."},
        // A real Zope 5.13 answering manage_delProperties for an id it does not hold.
        {"<!DOCTYPE html>\n<html>\n<head>\n<title>Site Error</title>\n</head>\n<body>\n<h2>Site Error</h2>\n"
         "<p>An error was encountered while publishing this resource.\n</p>\n"
         "<p><strong>Sorry, a site error occurred.</strong></p>\n\nThe property <em>nope</em> does not exist\n"
         "<hr noshade=\"noshade\"/>\n\n<p>Troubleshooting Suggestions</p>\n</body></html>",
         400, "the server answered with an error page (The property nope does not exist)."},
        {"<html><head><title>Site Error</title></head></html>", 500,
         "the server answered with an error page (Site Error)."},
        {"plain words\nmore", 200, "the server's answer is not XML-RPC (plain words)."},
        {"<methodResponse><params><param><value><string>", 200, "the server's answer was incomplete."},
        {ok.substr(0, ok.size() - 5), 200, "the server's answer was incomplete."},
        {"", 200, "the server's answer was incomplete (the connection broke off).", TTransferFault::Incomplete},
        {"", 0, "the server did not answer in time.", TTransferFault::TimedOut},
        {"", 0, "the server's certificate is not trusted (SSL certificate problem: self-signed certificate).",
         TTransferFault::Untrusted, "SSL certificate problem: self-signed certificate"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(AnswerFailure(c.answer, c.status, c.fault, c.faultReason), c.why) << c.answer;
}

TEST(AnswerFailure, ErrorPagesReadAsPlainText) {
    // Escaped brackets survive because they are not taken for tags, and the line break, tab and
    // blank together become one blank.
    EXPECT_EQ(PlainText("<p>a &lt;b&gt;\n\t c</p>"), "a <b> c");
    EXPECT_EQ(TextBetween("x [a] [b]", "[", "]"), "a");
    // The search starts at index 4, past the first opening bracket at 2, and so finds the one at
    // 6.
    EXPECT_EQ(TextBetween("x [a] [b]", "[", "]", 4), "b");
    // Without the closing mark the result is empty, not the rest of the text.
    EXPECT_EQ(TextBetween("x [a", "[", "]"), "");
}
