#include "net/xmlrpclib.h"

#include "lib/StringLib.h"
#include "net/httplib.h"

#include <cstdint>

std::string TXMLRPC::Post(const std::string &path, const std::string &request) {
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

std::string EscapeMarkup(const std::string &text) {
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        default: out += c; break;
        }
    }
    return out;
}

namespace {

void AppendUtf8(std::string &out, uint32_t cp) {
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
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

std::string UnescapeMarkup(const std::string &text) {
    // The longest entity decoded is "&#x10FFFF;" or "&#1114111;".
    constexpr size_t kLongest = 10;
    std::string out;
    out.reserve(text.size());
    const std::string_view all(text);
    size_t i = 0;
    while (i < all.size()) {
        const size_t amp = all.find('&', i);
        if (amp == std::string_view::npos) {
            out.append(all.substr(i));
            break;
        }
        out.append(all.substr(i, amp - i));
        const size_t semi = all.substr(0, amp + kLongest).find(';', amp + 1);
        if (semi == std::string_view::npos) {
            out += '&';
            i = amp + 1;
            continue;
        }
        const std::string_view name = all.substr(amp + 1, semi - amp - 1);
        uint32_t cp = 0;
        if (SameText(name, "lt"))
            out += '<';
        else if (SameText(name, "gt"))
            out += '>';
        else if (name == "amp")
            out += '&';
        else if (name == "quot")
            out += '"';
        else if (name == "apos")
            out += '\'';
        else if (NumericReference(name, cp))
            AppendUtf8(out, cp);
        else {
            // Not an entity: the ampersand stands for itself, and scanning
            // goes on right after it, so "&&lt;" still yields "&<".
            out += '&';
            i = amp + 1;
            continue;
        }
        i = semi + 1;
    }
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

namespace {

// A tag taken begins with "<" and ends at its first ">", so it occurs in this
// text exactly when it is one of the seven opening tags of a typed value.
constexpr std::string_view kValueTags =
    "<i4><int><boolean><string><double><dateTime.iso8601><base64>";

}  // namespace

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
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r') {
            out += text[i];
            continue;
        }
        out += '\n';
        if (i + 1 < text.size() && text[i + 1] == '\n')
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
        if (kValueTags.find(tag) == std::string_view::npos)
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
