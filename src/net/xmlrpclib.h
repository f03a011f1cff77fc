#pragma once
// XML-RPC for Quillet: TXMLRPC posts a request text to an object's path;
// BuildMethodCall writes the request; EscapeMarkup / UnescapeMarkup convert
// texts for the wire; ParsRawToParams reads an answer's values, and
// TAnswerStream takes a long first value out of an answer while it arrives.

#include "net/httplib.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class TXMLRPC : public THttpClient {
public:
    std::string Request;    // body of the last request

    const std::string &Post(const std::string &path, const std::string &request);
};

// The first text is the method name, each further one a string parameter,
// inserted unchanged (callers escape).  An empty list gives the empty text.
std::string BuildMethodCall(const std::vector<std::string> &list);

// "&", "<" and ">" as entities, so that any text is well-formed inside a
// string element.
std::string EscapeMarkup(const std::string &text);
// The XML entities (any case for &lt; and &gt;) and character references
// decoded; anything else is left as it stands.
std::string UnescapeMarkup(const std::string &text);

// Whether an answer is an HTML page ("<html" or "<!DOCTYPE html" at its
// start, any case) rather than XML-RPC.
bool IsHtmlPage(std::string_view answer);

// Whether an answer holds a whole methodResponse, its closing tag included.
bool IsCompleteAnswer(std::string_view answer);

// Where a text holds a byte that an XML 1.0 document cannot carry: NUL and
// the other control characters but tab, LF and CR, and byte sequences that
// are not UTF-8.  False when there is none; otherwise line and column
// (both from 1, the column counted in bytes) of the first such byte.
bool FindUnsendableByte(std::string_view text, size_t &line, size_t &column);

// The text as an XML parser reads it: CR LF and a lone CR become LF.  The
// server stores a source sent in a string so.
std::string XmlLineEnds(std::string_view text);

// Result codes of the reader.
enum : int32_t {
    xrOk = 0,
    xrFault = -1,      // the answer holds "<name>faultCode</name>"
    xrCutOff = -2,     // the answer ended directly after a value's opening tag, or before
                       // its methodResponse closed
    xrNoAnswer = -3,   // empty, an HTML page, or no methodResponse at all
};

// Reads an answer's typed values into params, in order, each as received
// between its type tag and the next "<"; an answer that never closes its
// methodResponse gives no values.
// response is consumed: afterwards it holds the part that was not read.
// showMessage is called with the text of the "error parsing" message.
// Linear in the answer's length.
int32_t ParsRawToParams(std::string &response, std::vector<std::string> &params,
                        const std::function<void(const std::string &)> &showMessage);

// The reader's two scanners; rest is shortened in place.
int32_t TakeTag(std::string_view &rest, std::string_view &tag);
int32_t TakeText(std::string_view &rest, std::string_view &text);
// Whether a tag TakeTag took opens a typed value ("<string>", "<int>" ...).
bool IsValueTag(std::string_view tag);

// Reads an answer while it arrives (a TBodyReader for the transport), for
// calls that answer with one long text, a source: the first value's text is
// unescaped piece by piece on the request's thread, and then cut out of what
// ParsRawToParams reads, so that after the last byte only the few bytes
// around it are left to read.
//
// It finds the value with the reader's own scanner, tag by tag from the
// answer's start, and its end at the next "<", where the reader ends a
// value's text; the text comes out exactly as UnescapeMarkup gives it whole.
// Reading the answer without that text gives the same result, messages and
// values, but for the first value, which reads as empty.  Any answer in
// which the reader would not reach a value's text that ends before a "<"
// (a fault, an HTML page, one cut off inside the value, an answer the
// transport did not keep) is read whole, as ever.
class TAnswerStream final : public TBodyReader {
public:
    void Begin() override;
    void Take(std::string_view piece, int64_t announced) override;

    // After the request: what ParsRawToParams is to read, given the answer
    // the request returned.  That is the answer without its first value's
    // text when it was read on the way and the answer is the one read,
    // else the answer itself.
    std::string ReaderInput(const std::string &answer);
    // Whether ReaderInput cut the first value's text out; Text holds it
    // then, unescaped.
    bool Cut() const { return CutOut; }
    std::string Text;

private:
    void ScanHead(std::string_view rest, size_t at, int64_t announced);
    void ReadValue(std::string_view piece, size_t at);
    void Unescape(std::string_view text, bool last);

    enum class TPhase { Head, Value, Tail, Whole };
    TPhase Phase = TPhase::Head;
    size_t Taken = 0;                // bytes of the answer so far
    std::string Pending;             // Head: the bytes after the last tag taken, when a tag is split
    size_t ValueStart = 0;           // where the first value's text begins in the answer
    size_t ValueEnd = 0;             // Tail: where it ended, at a "<"
    size_t Written = 0;              // of Text
    std::string Carry;               // an "&" the next piece decides, and what follows it
    bool CutOut = false;
};
