// The highlighters for code: Scripts (Python), CSS and JavaScript.  Each
// reads a line from the state the one before ended in, so that strings
// and comments may run across lines.

#include "forms/Highlighters.h"

#include <QString>

#include <algorithm>
#include <cstddef>

namespace {

// The array's length is deduced, so words can be added to a list without a count to keep in step.
template <size_t N>
bool IsOneOf(const QString &word, const char16_t *const (&words)[N]) {
    for (const char16_t *w : words)
        if (word == QStringView(w))
            return true;
    return false;
}

constexpr const char16_t *kPythonKeywords[] = {
    u"False", u"None",  u"True",    u"and",      u"as",     u"assert", u"async", u"await",
    u"break", u"class", u"continue", u"def",     u"del",    u"elif",   u"else",  u"except",
    u"finally", u"for", u"from",    u"global",   u"if",     u"import", u"in",    u"is",
    u"lambda", u"nonlocal", u"not", u"or",       u"pass",   u"raise",  u"return", u"try",
    u"while", u"with",  u"yield"};

constexpr const char16_t *kJavaScriptKeywords[] = {
    u"async",    u"await",   u"break",  u"case",     u"catch",  u"class",     u"const",  u"continue",
    u"debugger", u"default", u"delete", u"do",       u"else",   u"export",    u"extends", u"false",
    u"finally",  u"for",     u"function", u"if",     u"import", u"in",        u"instanceof", u"let",
    u"new",      u"null",    u"of",     u"return",   u"static", u"super",     u"switch", u"this",
    u"throw",    u"true",    u"try",    u"typeof",   u"undefined", u"var",    u"void",   u"while",
    u"with",     u"yield"};

// In lower case only: the word is lowered before it is looked up, so RB"..." matches too.
constexpr const char16_t *kStringPrefixes[] = {u"r", u"b", u"u", u"f", u"rb", u"br", u"fr", u"rf"};

bool IdentStart(QChar c) { return c.isLetter() || c == u'_'; }
bool IdentChar(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

// The end of a quoted string that begins at i (its quote there), past the
// closing quote; -1 when the line ends first.  A backslash escapes.
int StringEnd(const QString &text, int i) {
    // In "a\"b" the backslash at 2 skips the quote at 3, the quote at 5 closes, and 6 is returned.
    // A backslash at the very end of the line steps past it and gives -1.
    const QChar quote = text[i];
    for (int j = i + 1; j < text.size(); ++j) {
        if (text[j] == u'\\')
            ++j;
        else if (text[j] == quote)
            return j + 1;
    }
    return -1;
}

// The end of a number beginning at i: digits, a point, an exponent, the
// letters of hexadecimal and other bases, "_" between digits.
int NumberEnd(const QString &text, int i) {
    // A sign is taken only right after an e or E: 1e-5 is one number, while 3-2 ends before the
    // minus.
    int j = i;
    while (j < text.size()) {
        const QChar c = text[j];
        if (c.isLetterOrNumber() || c == u'.' || c == u'_' ||
            ((c == u'+' || c == u'-') && j > i && (text[j - 1] == u'e' || text[j - 1] == u'E')))
            ++j;
        else
            break;
    }
    return j;
}

// A point begins a number only with a digit after it, as in .5; the length is checked before that
// digit is read.
bool NumberStart(const QString &text, int i) {
    return text[i].isDigit() || (text[i] == u'.' && i + 1 < text.size() && text[i + 1].isDigit());
}

// The end of a word whose first character stands before from: letters,
// digits, "_" and also (the "-" of CSS, the "$" of JavaScript).
int WordEnd(const QString &text, int from, QChar also) {
    int e = from;
    while (e < text.size() && (IdentChar(text[e]) || text[e] == also))
        ++e;
    return e;
}

}  // namespace

// ---------------------------------------------------------------------------
// What the code highlighters share

void TSourceHighlighter::PaintQuoted(const QString &text, int &i) {
    const int end = StringEnd(text, i);
    const int stop = end < 0 ? int(text.size()) : end;
    Paint(i, stop - i, Colors().String);
    i = stop;
}

void TSourceHighlighter::PaintNumber(const QString &text, int &i) {
    const int end = NumberEnd(text, i);
    Paint(i, end - i, Colors().Number);
    i = end;
}

bool TSourceHighlighter::PaintBlockComment(const QString &text, int &i) {
    const int end = text.indexOf(u"*/", i);
    const int stop = end < 0 ? int(text.size()) : end + 2;
    Paint(i, stop - i, Colors().Comment, false, true);
    i = stop;
    return end >= 0;
}

// ---------------------------------------------------------------------------
// Python

// A line being read: the text, the position, and the string of three
// quotes (1 for ', 2 for ") that runs on into the next line.
struct TPythonHighlighter::TLine {
    const QString &Chars;
    int N;
    int I = 0;
    int InString = 0;
    bool NameFollows = false;   // after def or class
};

void TPythonHighlighter::highlightBlock(const QString &text) {
    // State: 1 or 2 inside a string of three ' or three ", 4 once the body
    // has begun (the header lines come before it).
    const int previous = previousBlockState();
    TLine line{text, int(text.size())};
    line.InString = previous < 0 ? 0 : previous & 3;
    bool body = previous >= 0 && (previous & 4);
    if (!body && line.InString == 0) {
        // As PythonScript.write reads them: "##" lines, and empty lines
        // among them, up to the first other line.
        const QString trimmed = text.trimmed();
        if (trimmed.startsWith(u"##")) {
            Paint(0, line.N, Colors().Header, false, true);
            setCurrentBlockState(0);
            return;
        }
        body = !trimmed.isEmpty();
    }
    if (line.InString) {
        if (CloseTriple(line, 0, line.InString == 1 ? QStringLiteral("'''") : QStringLiteral("\"\"\"")))
            line.InString = 0;
    }
    while (line.I < line.N && !line.InString)
        Step(line);
    setCurrentBlockState(line.InString | (body ? 4 : 0));
}

// A string of three quotes from the position on, up to its closing
// quotes (searched from from) or the line's end; whether it closed.
bool TPythonHighlighter::CloseTriple(TLine &line, int from, const QString &quotes) {
    const int end = line.Chars.indexOf(quotes, from);
    const int stop = end < 0 ? line.N : end + 3;
    Paint(line.I, stop - line.I, Colors().String);
    line.I = stop;
    return end >= 0;
}

// A comment, a string, a number, a word, or a character of plain text.
void TPythonHighlighter::Step(TLine &line) {
    const QString &text = line.Chars;
    const int i = line.I;
    const QChar ch = text[i];
    if (ch == u'#') {
        Paint(i, line.N - i, Colors().Comment, false, true);
        line.I = line.N;
    } else if (ch == u'"' || ch == u'\'') {
        const QString triple(3, ch);
        if (text.mid(i, 3) == triple) {
            if (!CloseTriple(line, i + 3, triple))
                line.InString = ch == u'\'' ? 1 : 2;
        } else {
            PaintQuoted(text, line.I);
        }
    } else if (NumberStart(text, i) && (i == 0 || !IdentChar(text[i - 1]))) {
        PaintNumber(text, line.I);
    } else if (IdentStart(ch)) {
        Word(line);
    } else {
        ++line.I;
    }
}

// A keyword, the name a def or class gives, or a string's prefix.
void TPythonHighlighter::Word(TLine &line) {
    const QString &text = line.Chars;
    const int n = line.N;
    const int i = line.I;
    const int e = WordEnd(text, i + 1, u'_');
    const QString word = text.mid(i, e - i);
    line.I = e;
    // A string's prefix: r"...", b'...', f"...", rb'...'.
    if (e < n && (text[e] == u'"' || text[e] == u'\'') && IsOneOf(word.toLower(), kStringPrefixes)) {
        Paint(i, e - i, Colors().String);
        return;
    }
    if (line.NameFollows) {
        Paint(i, e - i, Colors().Tag, true);
        line.NameFollows = false;
    } else if (IsOneOf(word, kPythonKeywords)) {
        Paint(i, e - i, Colors().Keyword, true);
        line.NameFollows = word == u"def" || word == u"class";
    }
}

// ---------------------------------------------------------------------------
// CSS

// A line being read: the text, the position, and the state that runs on
// into the next line.
struct TCssHighlighter::TLine {
    const QString &Chars;
    int N;
    int I = 0;
    bool Comment = false;
    bool Block = false;      // in a declaration block
    bool Property = false;   // where a property name is due
    bool AtRule = false;     // after an at-rule's name
    int AtBlocks = 0;        // at-rule blocks (@media { ... }) open
};

void TCssHighlighter::highlightBlock(const QString &text) {
    // State: 1 in a comment, 2 in a declaration block, 4 where a property
    // name is due, 8 after an at-rule's name, and from 16 on how many
    // at-rule blocks (@media { ... }) are open.
    const int previous = std::max(previousBlockState(), 0);
    TLine line{text, int(text.size())};
    line.Comment = previous & 1;
    line.Block = previous & 2;
    line.Property = previous & 4;
    line.AtRule = previous & 8;
    line.AtBlocks = previous >> 4;
    while (line.I < line.N) {
        if (line.Comment)
            line.Comment = !PaintBlockComment(text, line.I);
        else
            Step(line);
    }
    setCurrentBlockState(int(line.Comment) | int(line.Block) << 1 | int(line.Property) << 2 |
                         int(line.AtRule) << 3 | std::min(line.AtBlocks, 7) << 4);
}

// A comment's start, a string, a block's bounds, an at-rule, a number or
// colour, a name, or a character of plain text.
void TCssHighlighter::Step(TLine &line) {
    const QString &text = line.Chars;
    const int n = line.N;
    const int i = line.I;
    const QChar ch = text[i];
    if (ch == u'/' && i + 1 < n && text[i + 1] == u'*') {
        line.Comment = true;
        return;
    }
    if (ch == u'"' || ch == u'\'') {
        PaintQuoted(text, line.I);
        return;
    }
    if (ch == u'{') {
        if (line.AtRule)
            ++line.AtBlocks;
        else
            line.Block = line.Property = true;
        line.AtRule = false;
    } else if (ch == u'}') {
        if (line.Block)
            line.Block = line.Property = false;
        else if (line.AtBlocks > 0)
            --line.AtBlocks;
    } else if (ch == u';') {
        line.AtRule = false;
        line.Property = line.Block;
    } else if (ch == u':' && line.Block) {
        line.Property = false;
    } else if (ch == u'@' ||
               (ch == u'!' && text.mid(i + 1, 9).compare(u"important", Qt::CaseInsensitive) == 0)) {
        const int e = WordEnd(text, i + 1, u'-');
        Paint(i, e - i, Colors().Keyword, true);
        line.AtRule = ch == u'@';
        line.I = e;
        return;
    } else if (line.Block && !line.Property &&
               (NumberStart(text, i) || (ch == u'#' && i + 1 < n && text[i + 1].isLetterOrNumber()))) {
        int e = i + 1;
        while (e < n && (text[e].isLetterOrNumber() || text[e] == u'.' || text[e] == u'%'))
            ++e;
        Paint(i, e - i, Colors().Number);
        line.I = e;
        return;
    } else if (IdentStart(ch) || ch == u'-' || ((ch == u'.' || ch == u'#' || ch == u':') && !line.Block)) {
        Name(line);
        return;
    }
    ++line.I;
}

// A property's name in a block; outside one a selector's part.
void TCssHighlighter::Name(TLine &line) {
    const THighlightColors &c = Colors();
    const int i = line.I;
    const QChar ch = line.Chars[i];
    const int e = WordEnd(line.Chars, i + 1, u'-');
    if (line.Block) {
        if (line.Property)
            Paint(i, e - i, c.Attribute);
    } else if (!line.AtRule) {
        // Selectors: elements, .classes and #ids, :pseudo-classes.
        Paint(i, e - i, ch == u':' ? c.Keyword : (ch == u'.' || ch == u'#') ? c.Attribute : c.Tag);
    }
    line.I = e;
}

// ---------------------------------------------------------------------------
// JavaScript

// A line being read: the text, the position, and the state that runs on
// into the next line: 1 in a block comment, 2 in a template literal.
struct TJavaScriptHighlighter::TLine {
    const QString &Chars;
    int N;
    int I = 0;
    int State = 0;
};

void TJavaScriptHighlighter::highlightBlock(const QString &text) {
    TLine line{text, int(text.size())};
    line.State = std::max(previousBlockState(), 0);
    if (line.State == 2)
        TemplateText(line);
    while (line.I < line.N) {
        if (line.State == 1) {
            if (PaintBlockComment(text, line.I))
                line.State = 0;
        } else if (line.State == 2) {
            break;
        } else {
            Step(line);
        }
    }
    setCurrentBlockState(line.State);
}

// A template literal's text with its ${...} parts, from the position up
// to its closing backquote or the end of the line.
void TJavaScriptHighlighter::TemplateText(TLine &line) {
    const THighlightColors &c = Colors();
    const QString &text = line.Chars;
    const int n = line.N;
    int &i = line.I;
    int j = i;
    while (j < n && text[j] != u'`') {
        if (text[j] == u'\\') {
            j += 2;
        } else if (text[j] == u'$' && j + 1 < n && text[j + 1] == u'{') {
            Paint(i, j - i, c.String);
            const int close = text.indexOf(u'}', j);
            const int stop = close < 0 ? n : close + 1;
            Paint(j, stop - j, c.Expression);
            i = j = stop;
        } else {
            ++j;
        }
    }
    j = std::min(j, n);
    const bool closed = j < n;
    Paint(i, (closed ? j + 1 : n) - i, c.String);
    i = closed ? j + 1 : n;
    line.State = closed ? 0 : 2;
}

// A comment, a template literal, a string, a number, a word, or a
// character of plain text.
void TJavaScriptHighlighter::Step(TLine &line) {
    const QString &text = line.Chars;
    const int n = line.N;
    const int i = line.I;
    const QChar ch = text[i];
    if (ch == u'/' && i + 1 < n && text[i + 1] == u'/') {
        Paint(i, n - i, Colors().Comment, false, true);
        line.I = n;
    } else if (ch == u'/' && i + 1 < n && text[i + 1] == u'*') {
        line.State = 1;
    } else if (ch == u'`') {
        ++line.I;
        Paint(i, 1, Colors().String);
        TemplateText(line);
    } else if (ch == u'"' || ch == u'\'') {
        PaintQuoted(text, line.I);
    } else if (NumberStart(text, i) && (i == 0 || !IdentChar(text[i - 1]))) {
        PaintNumber(text, line.I);
    } else if (IdentStart(ch) || ch == u'$') {
        const int e = WordEnd(text, i + 1, u'$');
        if (IsOneOf(text.mid(i, e - i), kJavaScriptKeywords))
            Paint(i, e - i, Colors().Keyword, true);
        line.I = e;
    } else {
        ++line.I;
    }
}
