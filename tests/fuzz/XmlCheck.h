#pragma once
// What the XML-RPC fuzz targets check a request text with: strict UTF-8,
// XML 1.0's characters, the texts the store sends, and a small
// well-formedness checker, itself checked once.

#include "FuzzCheck.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fuzzxml {

// One character of strict UTF-8 at s[i], i moved past it; false for an
// ill-formed sequence (overlong, a surrogate, above U+10FFFF, cut off).
inline bool DecodeUtf8(std::string_view s, size_t &i, uint32_t &cp) {
    const unsigned char b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) {
        cp = b0;
        ++i;
        return true;
    }
    size_t length;
    uint32_t least;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        length = 2, cp = b0 & 0x1F, least = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        length = 3, cp = b0 & 0x0F, least = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        length = 4, cp = b0 & 0x07, least = 0x10000;
    } else {
        return false;
    }
    if (s.size() - i < length)
        return false;
    for (size_t k = 1; k < length; ++k) {
        const unsigned char b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80)
            return false;
        cp = (cp << 6) | (b & 0x3F);
    }
    if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return false;
    i += length;
    return true;
}

// XML 1.0's Char production.
inline bool IsXmlChar(uint32_t cp) {
    return cp == 0x9 || cp == 0xA || cp == 0xD || (cp >= 0x20 && cp <= 0xD7FF) || (cp >= 0xE000 && cp <= 0xFFFD) ||
           (cp >= 0x10000 && cp <= 0x10FFFF);
}

// A text the store sends: valid UTF-8 of XML characters, and no control
// character (C0, DEL, C1) other than tab, LF and CR.
inline bool IsSendableText(std::string_view s) {
    for (size_t i = 0; i < s.size();) {
        uint32_t cp = 0;
        if (!DecodeUtf8(s, i, cp) || !IsXmlChar(cp) || (cp >= 0x7F && cp <= 0x9F))
            return false;
    }
    return true;
}

inline bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
inline bool IsNameStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':'; }
inline bool IsNameChar(char c) { return IsNameStart(c) || (c >= '0' && c <= '9') || c == '.' || c == '-'; }

// A small XML 1.0 well-formedness checker, enough for a method call: an
// optional XML declaration, comments, one root element, elements that nest
// and close (attributes in quotes), character data of XML characters with no
// raw "<", no "]]>" and every "&" beginning one of the five entities or a
// numeric reference to an XML character.  Names are ASCII; anything else
// beginning with "<!" or "<?" (DOCTYPE, processing instructions, CDATA) is
// refused.  Empty when the document is well-formed, otherwise the first
// problem and its position.
class TXmlCheck {
public:
    explicit TXmlCheck(std::string_view doc) : Doc(doc) {}

    std::string Problem() {
        for (size_t i = 0; i < Doc.size();) {
            Pos = i;
            uint32_t cp = 0;
            if (!DecodeUtf8(Doc, i, cp) || !IsXmlChar(cp))
                return Fail("not an XML character");
        }
        Pos = 0;
        if (At("<?xml") && Pos + 5 < Doc.size() && IsBlank(Doc[Pos + 5])) {
            const size_t end = Doc.find("?>", Pos);
            if (end == std::string_view::npos)
                return Fail("unclosed XML declaration");
            Pos = end + 2;
        }
        if (!Misc())
            return Fail("bad comment");
        if (!At("<") || At("<!") || At("<?") || At("</"))
            return Fail("no root element");
        std::vector<std::string_view> open;
        for (;;) {
            if (Pos >= Doc.size())
                return open.empty() ? std::string() : Fail("unclosed element");
            const char c = Doc[Pos];
            if (c == '&') {
                if (!Reference())
                    return Fail("not one of the five entities or a character reference");
            } else if (c != '<') {
                if (At("]]>"))
                    return Fail("]]> in character data");
                ++Pos;
            } else if (At("</")) {
                Pos += 2;
                std::string_view name;
                if (!Name(name))
                    return Fail("bad end tag name");
                SkipBlanks();
                if (!At(">"))
                    return Fail("end tag not closed");
                ++Pos;
                if (open.back() != name)
                    return Fail("end tag does not match its element");
                open.pop_back();
            } else if (At("<!--")) {
                if (!Comment())
                    return Fail("bad comment");
            } else if (At("<!") || At("<?")) {
                return Fail("declaration, CDATA or processing instruction");
            } else {
                ++Pos;
                std::string_view name;
                if (!Name(name))
                    return Fail("bad element name");
                bool empty = false;
                if (!Attributes(empty))
                    return Fail("bad attribute or unclosed start tag");
                if (!empty)
                    open.push_back(name);
            }
            if (open.empty()) {
                // The root element closed: only blanks and comments follow.
                if (!Misc())
                    return Fail("bad comment");
                return Pos == Doc.size() ? std::string() : Fail("content after the root element");
            }
        }
    }

private:
    std::string_view Doc;
    size_t Pos = 0;

    std::string Fail(const char *what) const { return std::string(what) + " at byte " + std::to_string(Pos); }
    bool At(std::string_view s) const { return Doc.substr(Pos, s.size()) == s; }
    void SkipBlanks() {
        while (Pos < Doc.size() && IsBlank(Doc[Pos]))
            ++Pos;
    }
    bool Name(std::string_view &name) {
        const size_t begin = Pos;
        if (Pos >= Doc.size() || !IsNameStart(Doc[Pos]))
            return false;
        while (Pos < Doc.size() && IsNameChar(Doc[Pos]))
            ++Pos;
        name = Doc.substr(begin, Pos - begin);
        return true;
    }
    // At "<!--": a comment holds no "--" and ends in "-->".
    bool Comment() {
        const size_t end = Doc.find("--", Pos + 4);
        if (end == std::string_view::npos || Doc.substr(end, 3) != "-->")
            return false;
        Pos = end + 3;
        return true;
    }
    // Blanks and comments.
    bool Misc() {
        for (;;) {
            SkipBlanks();
            if (!At("<!--"))
                return true;
            if (!Comment())
                return false;
        }
    }
    // At "&": "&lt;", "&gt;", "&amp;", "&quot;", "&apos;", "&#N;", "&#xH;"
    // naming an XML character.
    bool Reference() {
        const size_t semi = Doc.find(';', Pos);
        if (semi == std::string_view::npos)
            return false;
        const std::string_view ref = Doc.substr(Pos + 1, semi - Pos - 1);
        if (ref == "lt" || ref == "gt" || ref == "amp" || ref == "quot" || ref == "apos") {
            Pos = semi + 1;
            return true;
        }
        if (ref.size() < 2 || ref[0] != '#')
            return false;
        const bool hex = ref[1] == 'x';
        size_t i = hex ? 2 : 1;
        if (i == ref.size())
            return false;
        uint32_t value = 0;
        for (; i < ref.size(); ++i) {
            const char c = ref[i];
            uint32_t d;
            if (c >= '0' && c <= '9')
                d = uint32_t(c - '0');
            else if (hex && c >= 'a' && c <= 'f')
                d = uint32_t(c - 'a' + 10);
            else if (hex && c >= 'A' && c <= 'F')
                d = uint32_t(c - 'A' + 10);
            else
                return false;
            value = value * (hex ? 16 : 10) + d;
            if (value > 0x10FFFF)
                return false;
        }
        if (!IsXmlChar(value))
            return false;
        Pos = semi + 1;
        return true;
    }
    // After a start tag's name: attributes, then ">" or "/>" (empty true).
    bool Attributes(bool &empty) {
        for (;;) {
            const bool blank = Pos < Doc.size() && IsBlank(Doc[Pos]);
            SkipBlanks();
            if (At(">")) {
                ++Pos;
                empty = false;
                return true;
            }
            if (At("/>")) {
                Pos += 2;
                empty = true;
                return true;
            }
            std::string_view name;
            if (!blank || !Name(name))
                return false;
            SkipBlanks();
            if (!At("="))
                return false;
            ++Pos;
            SkipBlanks();
            if (Pos >= Doc.size() || (Doc[Pos] != '"' && Doc[Pos] != '\''))
                return false;
            const char quote = Doc[Pos++];
            while (Pos < Doc.size() && Doc[Pos] != quote) {
                if (Doc[Pos] == '<')
                    return false;
                if (Doc[Pos] == '&') {
                    if (!Reference())
                        return false;
                } else {
                    ++Pos;
                }
            }
            if (Pos >= Doc.size())
                return false;
            ++Pos;
        }
    }
};

inline std::string XmlProblem(std::string_view doc) { return TXmlCheck(doc).Problem(); }

// The checker itself is checked once, so that a checker that accepts
// everything cannot pass for a fault-free reader.
inline void CheckTheChecker() {
    const char *const good[] = {
        "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<methodResponse>\n<params>\n<param>\n"
        "<value><string>a &amp; &lt;b&gt; \"q\" &#13; &#x10FFFF;</string></value>\n</param>\n</params>\n"
        "</methodResponse>\n",
        "<a x='1' y=\"&lt;\"><b/><!-- c --></a>",
        "<a>\xC3\xBC \xF0\x9F\x98\x80</a>",
    };
    const char *const bad[] = {
        "<a>&</a>", "<a>&foo;</a>", "<a><b></a></b>", "<a>x", "<a>\x01</a>", "<a>&#0;</a>", "<a>&#xD800;</a>",
        "<a>]]></a>", "<a></a><b></b>", "text", "<a>\xC0\x80</a>", "<a>\xEF\xBF\xBF</a>", "<a>&#X41;</a>",
        "<a><![CDATA[x]]></a>", "<a b=c></a>", "<a>&lt</a>",
    };
    for (const char *doc : good)
        FUZZ_CHECK(XmlProblem(doc).empty(), "the checker refuses " + Shown(doc) + ": " + XmlProblem(doc));
    for (const char *doc : bad)
        FUZZ_CHECK(!XmlProblem(doc).empty(), "the checker accepts " + Shown(doc));
}

}  // namespace fuzzxml
