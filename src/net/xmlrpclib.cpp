#include "net/xmlrpclib.h"

#include "lib/StringLib.h"
#include "net/httplib.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

const std::string &TXMLRPC::Post(const std::string &path, const std::string &request) {
    Request = request;
    Path = path;
    return Send("POST", Request);
}

std::string BuildMethodCall(const std::vector<std::string> &list) {
    if (list.empty())
        return std::string();
    size_t size = 100 + list[0].size();
    for (size_t i = 1; i < list.size(); ++i)
        size += 48 + list[i].size();
    std::string out;
    out.reserve(size);
    out += "<?xml version=\"1.0\"?><methodCall><methodName>";
    out += list[0];
    out += "</methodName><params>";
    for (size_t i = 1; i < list.size(); ++i) {
        out += "<param><value><string>";
        out += list[i];
        out += "</string></value></param>";
    }
    out += "</params></methodCall>";
    return out;
}

namespace {

// Which bytes EscapeMarkup writes as entities, and how long each becomes.
struct TEscapeTable {
    unsigned char Extra[256] = {};
    TEscapeTable() {
        Extra[static_cast<unsigned char>('&')] = 4;
        Extra[static_cast<unsigned char>('<')] = 3;
        Extra[static_cast<unsigned char>('>')] = 3;
    }
};
const TEscapeTable kEscape;

}  // namespace

std::string EscapeMarkup(const std::string &text) {
    // Counted first, so that the text is written once into a buffer of
    // its final size, the runs between entities in one copy each.
    const auto *in = reinterpret_cast<const unsigned char *>(text.data());
    const size_t n = text.size();
    size_t extra = 0;
    for (size_t i = 0; i < n; ++i)
        extra += kEscape.Extra[in[i]];
    if (extra == 0)
        return text;
    std::string out(n + extra, '\0');
    char *o = out.data();
    size_t run = 0;
    for (size_t i = 0; i < n; ++i) {
        if (!kEscape.Extra[in[i]])
            continue;
        std::memcpy(o, text.data() + run, i - run);
        o += i - run;
        run = i + 1;
        switch (in[i]) {
        case '&': std::memcpy(o, "&amp;", 5); o += 5; break;
        case '<': std::memcpy(o, "&lt;", 4); o += 4; break;
        default: std::memcpy(o, "&gt;", 4); o += 4; break;
        }
    }
    std::memcpy(o, text.data() + run, n - run);
    return out;
}

namespace {

// Writes the character's UTF-8 at out; returns the end.
char *AppendUtf8(char *out, uint32_t cp) {
    if (cp < 0x80) {
        *out++ = char(cp);
    } else if (cp < 0x800) {
        *out++ = char(0xC0 | (cp >> 6));
        *out++ = char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        *out++ = char(0xE0 | (cp >> 12));
        *out++ = char(0x80 | ((cp >> 6) & 0x3F));
        *out++ = char(0x80 | (cp & 0x3F));
    } else {
        *out++ = char(0xF0 | (cp >> 18));
        *out++ = char(0x80 | ((cp >> 12) & 0x3F));
        *out++ = char(0x80 | ((cp >> 6) & 0x3F));
        *out++ = char(0x80 | (cp & 0x3F));
    }
    return out;
}

// The character a numeric reference ("#65", "#x41") stands for; false when
// it is not a well-formed reference to a character that may stand in text.
bool NumericReference(std::string_view name, uint32_t &cp) {
    if (name.size() < 2 || name[0] != '#')
        return false;
    size_t i = 1;
    int base = 10;
    if (name[1] == 'x' || name[1] == 'X') {
        base = 16;
        i = 2;
    }
    if (i == name.size())
        return false;
    uint32_t value = 0;
    for (; i < name.size(); ++i) {
        const char c = name[i];
        uint32_t d;
        if (c >= '0' && c <= '9')
            d = uint32_t(c - '0');
        else if (base == 16 && c >= 'a' && c <= 'f')
            d = uint32_t(c - 'a' + 10);
        else if (base == 16 && c >= 'A' && c <= 'F')
            d = uint32_t(c - 'A' + 10);
        else
            return false;
        value = value * uint32_t(base) + d;
        if (value > 0x10FFFF)
            return false;
    }
    if (value == 0 || (value >= 0xD800 && value <= 0xDFFF))
        return false;
    cp = value;
    return true;
}

}  // namespace

namespace {

// The longest entity decoded is "&#x10FFFF;" or "&#1114111;": what an "&"
// stands for is decided by it and the nine bytes after it.
constexpr size_t kLongestEntity = 10;

// Copies in[i, n) to o up to the first "&"; returns where that is (n when
// there is none), o moved past the copy.  o has room for n - i bytes.
inline size_t CopyToAmpersand(const char *in, size_t n, size_t i, char *&o) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    // Eight bytes a step, each step copied whole: what stands from the "&"
    // on is written over by what it decodes to and what follows.  A byte
    // equal to "&" is a zero byte of x; the lowest bit the test sets marks
    // the first of them (borrows only ever set bits above a zero byte).
    constexpr uint64_t kOnes = 0x0101010101010101u, kHighs = 0x8080808080808080u,
                       kAmpersands = 0x2626262626262626u;
    while (n - i >= 8) {
        uint64_t w;
        std::memcpy(&w, in + i, 8);
        std::memcpy(o, &w, 8);
        const uint64_t x = w ^ kAmpersands;
        const uint64_t zero = (x - kOnes) & ~x & kHighs;
        if (zero) {
            const size_t k = size_t(__builtin_ctzll(zero)) >> 3;
            o += k;
            return i + k;
        }
        i += 8;
        o += 8;
    }
#endif
    const void *found = std::memchr(in + i, '&', n - i);
    const size_t amp = found ? size_t(static_cast<const char *>(found) - in) : n;
    std::memcpy(o, in + i, amp - i);
    o += amp - i;
    return amp;
}

// Unescaping's one pass, over text that may go on in a later piece: decodes
// in[0, n) to out, which has room for n bytes, moves out past what it wrote
// and returns how many bytes of in it took.  That is all of them when the
// text ends here (last); otherwise it stops before an "&" with fewer than
// kLongestEntity bytes left, so that the next piece decides it as the whole
// text would.  No entity decodes to more bytes than it takes.
size_t UnescapeRun(const char *in, size_t n, bool last, char *&out) {
    const std::string_view all(in, n);
    char *o = out;
    size_t i = 0;
    while (i < n) {
        const size_t amp = CopyToAmpersand(in, n, i, o);
        i = amp;
        if (amp == n)
            break;
        const size_t left = n - amp;
        if (!last && left < kLongestEntity)
            break;
        // The three that escaping writes, as they stand on the wire,
        // without the general search below.
        if (left >= 4 && all[amp + 3] == ';') {
            const char a = char(all[amp + 1] | 0x20), b = char(all[amp + 2] | 0x20);
            if (b == 't' && (a == 'l' || a == 'g')) {
                *o++ = a == 'l' ? '<' : '>';
                i = amp + 4;
                continue;
            }
        }
        if (left >= 5 && all.compare(amp + 1, 4, "amp;") == 0) {
            *o++ = '&';
            i = amp + 5;
            continue;
        }
        const size_t semi = all.substr(0, amp + kLongestEntity).find(';', amp + 1);
        // Not an entity: the ampersand stands for itself, and scanning goes
        // on right after it, so "&&lt;" still yields "&<".
        i = amp + 1;
        if (semi == std::string_view::npos) {
            *o++ = '&';
            continue;
        }
        const std::string_view name = all.substr(amp + 1, semi - amp - 1);
        uint32_t cp = 0;
        if (SameText(name, "lt"))
            *o++ = '<';
        else if (SameText(name, "gt"))
            *o++ = '>';
        else if (name == "amp")
            *o++ = '&';
        else if (name == "quot")
            *o++ = '"';
        else if (name == "apos")
            *o++ = '\'';
        else if (NumericReference(name, cp))
            o = AppendUtf8(o, cp);
        else {
            *o++ = '&';
            continue;
        }
        i = semi + 1;
    }
    out = o;
    return i;
}

}  // namespace

std::string UnescapeMarkup(const std::string &text) {
    // The text's length is room enough: one buffer, written through once.
    std::string out(text.size(), '\0');
    char *o = out.data();
    UnescapeRun(text.data(), text.size(), true, o);
    out.resize(size_t(o - out.data()));
    return out;
}

int32_t TakeTag(std::string_view &rest, std::string_view &tag) {
    if (rest.empty())
        return -1;
    if (rest.front() == '\n') {
        rest.remove_prefix(1);
        if (rest.empty())
            return -1;
    }
    if (rest.front() != '<')
        return -2;
    const size_t close = rest.find('>');
    if (close == std::string_view::npos)
        return -2;
    tag = rest.substr(0, close + 1);
    rest.remove_prefix(close + 1);
    return 0;
}

int32_t TakeText(std::string_view &rest, std::string_view &text) {
    if (rest.empty())
        return -1;
    const size_t open = rest.find('<');
    if (open == std::string_view::npos) {
        text = std::string_view();
        return 0;
    }
    text = rest.substr(0, open);
    rest.remove_prefix(open);
    return 0;
}

bool IsValueTag(std::string_view tag) {
    // A tag taken begins with "<" and ends at its first ">", so it occurs in
    // this text exactly when it is one of the seven opening tags.
    constexpr std::string_view kValueTags = "<i4><int><boolean><string><double><dateTime.iso8601><base64>";
    return kValueTags.find(tag) != std::string_view::npos;
}

namespace {

// The length of the character at text[i] if XML may carry it, or 0: no
// control character but tab, LF and CR, well-formed UTF-8, not one of the
// two non-characters XML excludes.
size_t XmlCharAt(std::string_view text, size_t i) {
    uint32_t cp = 0;
    const size_t n = Utf8CharAt(text, i, cp);
    if (n == 0 || cp == 0xFFFE || cp == 0xFFFF)
        return 0;
    if (cp < 0x20 && cp != '\t' && cp != '\n' && cp != '\r')
        return 0;
    return n;
}

}  // namespace

bool FindUnsendableByte(std::string_view text, size_t &line, size_t &column) {
    line = 1;
    size_t lineStart = 0;
    for (size_t i = 0; i < text.size();) {
        // Printable ASCII needs no decoding.
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x7F) {
            ++i;
            continue;
        }
        const size_t n = XmlCharAt(text, i);
        if (n == 0) {
            column = i - lineStart + 1;
            return true;
        }
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))) {
            ++line;
            lineStart = i + 1;
        }
        i += n;
    }
    return false;
}

std::string XmlLineEnds(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const size_t cr = text.find('\r', i);
        if (cr == std::string_view::npos) {
            out.append(text.substr(i));
            break;
        }
        out.append(text.substr(i, cr - i));
        out += '\n';
        i = cr + 1;
        if (i < text.size() && text[i] == '\n')
            ++i;
    }
    return out;
}

bool IsCompleteAnswer(std::string_view answer) {
    const size_t open = answer.find("<methodResponse>");
    return open != std::string_view::npos && answer.find("</methodResponse>", open) != std::string_view::npos;
}

bool IsHtmlPage(std::string_view answer) {
    return StartsWithNoCase(answer, "<HTML") || StartsWithNoCase(answer, "<!DOCTYPE HTML");
}

int32_t ParsRawToParams(std::string &response, std::vector<std::string> &params,
                        const std::function<void(const std::string &)> &showMessage) {
    params.clear();
    int32_t result = xrOk;
    if (response.empty())
        return xrNoAnswer;
    if (IsHtmlPage(response))
        return xrNoAnswer;
    if (response.find("<name>faultCode</name>") != std::string::npos)
        result = xrFault;

    std::string_view rest(response);
    std::string_view tag, text;
    while (TakeTag(rest, tag) == 0) {
        if (!IsValueTag(tag))
            continue;
        if (TakeText(rest, text) == 0) {
            params.emplace_back(text);
        } else {
            result = xrCutOff;
            if (showMessage)
                showMessage("func ParsRawToParams: error parsing \n" + std::string(rest));
        }
    }
    // Values count only inside a whole answer: one that never closes its
    // methodResponse was cut off on the way, and text that never opened
    // one is no answer at all.
    if (result != xrFault && !IsCompleteAnswer(response)) {
        params.clear();
        if (result == xrOk)
            result = response.find("<methodResponse>") != std::string::npos ? xrCutOff : xrNoAnswer;
    }
    // The unread rest replaces the answer in one step; rest points into
    // response, so copy it out first.
    std::string unread(rest);
    response = std::move(unread);
    return result;
}

namespace {

// How much of an answer is held back, at most, while a tag before the first
// value is split between pieces; an answer whose tags run longer is read
// whole.
constexpr size_t kPendingLimit = 64 * 1024;

}  // namespace

void TAnswerStream::Begin() {
    Phase = TPhase::Head;
    Taken = 0;
    Pending.clear();
    ValueStart = ValueEnd = 0;
    Text.clear();
    Written = 0;
    Carry.clear();
    CutOut = false;
}

void TAnswerStream::Take(std::string_view piece, int64_t announced) {
    const size_t at = Taken;
    Taken += piece.size();
    if (Phase == TPhase::Head) {
        if (Pending.empty()) {
            ScanHead(piece, at, announced);
        } else {
            const std::string joined = std::move(Pending.append(piece));
            Pending.clear();
            ScanHead(joined, Taken - joined.size(), announced);
        }
    } else if (Phase == TPhase::Value) {
        ReadValue(piece, at);
    }
}

// Takes tags from rest, which begins at byte at of the answer, as
// ParsRawToParams takes them from the whole answer, up to the first value.
void TAnswerStream::ScanHead(std::string_view rest, size_t at, int64_t announced) {
    const size_t end = at + rest.size();
    // Once the tag's ">" is here, TakeTag decides on these bytes as it does
    // on the whole answer.
    while (rest.find('>') != std::string_view::npos) {
        std::string_view tag;
        if (TakeTag(rest, tag) != 0) {
            Phase = TPhase::Whole;   // the reader stops before any value
            return;
        }
        if (IsValueTag(tag)) {
            ValueStart = end - rest.size();
            Phase = TPhase::Value;
            // Room for the rest of the announced answer at once; unescaped,
            // the text is no longer.  It is filled piece by piece.
            Text.clear();
            if (announced > int64_t(ValueStart))
                Text.reserve(size_t(announced) - ValueStart);
            ReadValue(rest, ValueStart);
            return;
        }
    }
    if (rest.size() > kPendingLimit)
        Phase = TPhase::Whole;
    else
        Pending.assign(rest);
}

// A piece of the first value's text, beginning at byte at of the answer.
void TAnswerStream::ReadValue(std::string_view piece, size_t at) {
    // The text ends at the next "<", where TakeText ends it.
    const size_t lt = piece.find('<');
    if (lt == std::string_view::npos) {
        Unescape(piece, false);
        return;
    }
    Unescape(piece.substr(0, lt), true);
    Text.resize(Written);
    ValueEnd = at + lt;
    Phase = TPhase::Tail;
}

void TAnswerStream::Unescape(std::string_view text, bool last) {
    // Room for every byte that may be written: the carry and the piece.
    const size_t need = Written + Carry.size() + text.size();
    if (Text.size() < need)
        Text.resize(need);
    char *o = Text.data() + Written;
    if (!Carry.empty()) {
        // The carried "&" (fewer than kLongestEntity bytes with what
        // followed it) and enough of this piece to decide it.
        const size_t carried = Carry.size();
        const size_t added = std::min(text.size(), 2 * kLongestEntity);
        Carry.append(text.data(), added);
        const size_t took = UnescapeRun(Carry.data(), Carry.size(), last && added == text.size(), o);
        if (took < carried) {
            // Still undecided: then this short piece is all in the carry.
            Carry.erase(0, took);
            Written = size_t(o - Text.data());
            return;
        }
        text.remove_prefix(took - carried);
        Carry.clear();
    }
    const size_t took = UnescapeRun(text.data(), text.size(), last, o);
    Carry.assign(text.data() + took, text.size() - took);
    Written = size_t(o - Text.data());
}

std::string TAnswerStream::ReaderInput(const std::string &answer) {
    // The transport returns nothing for an answer it did not keep, and
    // what it returns is what came in pieces: the same length tells.  An
    // HTML page the reader does not read at all.
    CutOut = Phase == TPhase::Tail && !answer.empty() && answer.size() == Taken && !IsHtmlPage(answer);
    if (!CutOut) {
        std::string().swap(Text);
        return answer;
    }
    // The answer up to the first value's text, and from the "<" after it
    // on.  The reader takes the same tags up to it and the same ones after
    // it, reads the value as empty and leaves the same rest unread.  What it
    // searches the whole answer for (the fault's name, the methodResponse
    // tags) begins with "<", so it cannot begin in the text, which holds
    // none; and none of it goes on after a ">" that could end a value's
    // opening tag, so it cannot run from that tag into the text, nor, once
    // the text is out, into what follows.
    std::string input;
    input.reserve(ValueStart + answer.size() - ValueEnd);
    input.append(answer, 0, ValueStart);
    input.append(answer, ValueEnd, std::string::npos);
    return input;
}
