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

}  // namespace

// ---------------------------------------------------------------------------
// Python

void TPythonHighlighter::highlightBlock(const QString &text) {
    // State: 1 or 2 inside a string of three ' or three ", 4 once the body
    // has begun (the header lines come before it).
    const THighlightColors &c = Colors();
    // Negative on the first line, which has no line before it; that counts as no string and no
    // body yet.
    const int previous = previousBlockState();
    int inString = previous < 0 ? 0 : previous & 3;
    bool body = previous >= 0 && (previous & 4);
    const int n = int(text.size());
    if (!body && inString == 0) {
        // As PythonScript.write reads them: "##" lines, and empty lines
        // among them, up to the first other line.
        const QString trimmed = text.trimmed();
        // State 0 keeps the next line in the header too. Once the body has begun this test is
        // skipped, and a "##" line is painted as an ordinary comment.
        if (trimmed.startsWith(u"##")) {
            Paint(0, n, c.Header, false, true);
            setCurrentBlockState(0);
            return;
        }
        // An empty line leaves the header open; any other begins the body, and is itself read as
        // code below.
        body = !trimmed.isEmpty();
    }
    int i = 0;
    // Paints from i, but looks for the closing quotes from the given position: 0 in a string
    // carried over from the line before, i + 3 after opening quotes, which would otherwise be
    // found as their own end. Without a closing the rest of the line is painted, i becomes n and
    // false is returned.
    auto closeTriple = [&](int from, const QString &quotes) {
        const int end = text.indexOf(quotes, from);
        const int stop = end < 0 ? n : end + 3;
        Paint(i, stop - i, c.String);
        i = stop;
        return end >= 0;
    };
    if (inString) {
        if (closeTriple(0, inString == 1 ? QStringLiteral("'''") : QStringLiteral("\"\"\"")))
            inString = 0;
    }
    bool nameFollows = false;   // after def or class
    while (i < n && !inString) {
        const QChar ch = text[i];
        if (ch == u'#') {
            Paint(i, n - i, c.Comment, false, true);
            break;
        }
        if (ch == u'"' || ch == u'\'') {
            const QString triple(3, ch);
            // Tested before the single quote: otherwise three quotes would read as an empty string
            // and the start of another.
            if (text.mid(i, 3) == triple) {
                if (!closeTriple(i + 3, triple))
                    inString = ch == u'\'' ? 1 : 2;
                continue;
            }
            // A string not closed on its line is painted to the end and leaves no state behind, so
            // the next line begins as code.
            const int end = StringEnd(text, i);
            const int stop = end < 0 ? n : end;
            Paint(i, stop - i, c.String);
            i = stop;
            continue;
        }
        if (NumberStart(text, i) && (i == 0 || !IdentChar(text[i - 1]))) {
            const int end = NumberEnd(text, i);
            Paint(i, end - i, c.Number);
            i = end;
            continue;
        }
        if (IdentStart(ch)) {
            int e = i;
            while (e < n && IdentChar(text[e]))
                ++e;
            const QString word = text.mid(i, e - i);
            // A string's prefix: r"...", b'...', f"...", rb'...'.
            if (e < n && (text[e] == u'"' || text[e] == u'\'') && IsOneOf(word.toLower(), kStringPrefixes)) {
                // Only the prefix is painted here. i stops at the quote, and the next round reads
                // the string itself, of one quote or three.
                Paint(i, e - i, c.String);
                i = e;
                continue;
            }
            // In "def write(self)" def is painted as a keyword and sets the flag, write takes the
            // name's colour and clears it, and self stays plain.
            if (nameFollows) {
                Paint(i, e - i, c.Tag, true);
                nameFollows = false;
            } else if (IsOneOf(word, kPythonKeywords)) {
                Paint(i, e - i, c.Keyword, true);
                nameFollows = word == u"def" || word == u"class";
            }
            i = e;
            continue;
        }
        ++i;
    }
    // Body code outside a string gives 4, and inside a string of three " it gives 2 + 4 = 6. When
    // the state of a line changes, Qt highlights the next line again, which carries an edit's
    // effect down the text.
    setCurrentBlockState(inString | (body ? 4 : 0));
}

// ---------------------------------------------------------------------------
// CSS

void TCssHighlighter::highlightBlock(const QString &text) {
    // State: 1 in a comment, 2 in a declaration block, 4 where a property
    // name is due, 8 after an at-rule's name, and from 16 on how many
    // at-rule blocks (@media { ... }) are open.
    const THighlightColors &c = Colors();
    // The -1 of a first line must become 0: it has every bit set and would turn on all the flags
    // read below.
    const int previous = std::max(previousBlockState(), 0);
    bool comment = previous & 1, block = previous & 2, property = previous & 4, atRule = previous & 8;
    int atBlocks = previous >> 4;
    const int n = int(text.size());
    int i = 0;
    while (i < n) {
        if (comment) {
            const int end = text.indexOf(u"*/", i);
            const int stop = end < 0 ? n : end + 2;
            Paint(i, stop - i, c.Comment, false, true);
            i = stop;
            comment = end < 0;
            continue;
        }
        const QChar ch = text[i];
        if (ch == u'/' && i + 1 < n && text[i + 1] == u'*') {
            // i stays at the slash, so the branch above paints the comment with its opening.
            comment = true;
            continue;
        }
        if (ch == u'"' || ch == u'\'') {
            const int end = StringEnd(text, i);
            const int stop = end < 0 ? n : end;
            Paint(i, stop - i, c.String);
            i = stop;
            continue;
        }
        if (ch == u'{') {
            // An at-rule's brace opens a block of further rules, any other a block of
            // declarations. In "@media print { p { color: red } }" the first brace raises atBlocks
            // to 1, and the second sets block, with a property name due.
            if (atRule)
                ++atBlocks;
            else
                block = property = true;
            atRule = false;
        } else if (ch == u'}') {
            // The declaration block is the inner one and closes first. A brace too many changes
            // nothing, so the count never falls below zero.
            if (block)
                block = property = false;
            else if (atBlocks > 0)
                --atBlocks;
        } else if (ch == u';') {
            // Ends an at-rule that has no block, such as @import; within a block the next property
            // name is due.
            atRule = false;
            property = block;
        } else if (ch == u':' && block) {
            // The value begins here. Outside a block the colon falls through to the selectors
            // below, as the start of a pseudo-class.
            property = false;
        } else if (ch == u'@' ||
                   (ch == u'!' && text.mid(i + 1, 9).compare(u"important", Qt::CaseInsensitive) == 0)) {
            int e = i + 1;
            while (e < n && (IdentChar(text[e]) || text[e] == u'-'))
                ++e;
            Paint(i, e - i, c.Keyword, true);
            atRule = ch == u'@';
            i = e;
            continue;
        } else if (block && !property &&
                   (NumberStart(text, i) || (ch == u'#' && i + 1 < n && text[i + 1].isLetterOrNumber()))) {
            // Takes the unit along with the number: 1.5em, 50% and #fff are each painted whole.
            // Only values come here, so #main in a selector is not taken for a colour.
            int e = i + 1;
            while (e < n && (text[e].isLetterOrNumber() || text[e] == u'.' || text[e] == u'%'))
                ++e;
            Paint(i, e - i, c.Number);
            i = e;
            continue;
        } else if (IdentStart(ch) || ch == u'-' || ((ch == u'.' || ch == u'#' || ch == u':') && !block)) {
            // The word is consumed whole, hyphens and digits included, so margin-top is one name
            // and the digit in h1 starts no number. Words in a value or after an at-rule's name
            // are passed over unpainted.
            int e = i + 1;
            while (e < n && (IdentChar(text[e]) || text[e] == u'-'))
                ++e;
            if (block) {
                if (property)
                    Paint(i, e - i, c.Attribute);
            } else if (!atRule) {
                // Selectors: elements, .classes and #ids, :pseudo-classes.
                Paint(i, e - i, ch == u':' ? c.Keyword : (ch == u'.' || ch == u'#') ? c.Attribute : c.Tag);
            }
            i = e;
            continue;
        }
        ++i;
    }
    // A line ending after "p {" gives 2 + 4 = 6, and inside one @media block 16 + 6 = 22. Nesting
    // deeper than seven is carried over as seven, which keeps the state at 127 or less.
    setCurrentBlockState(int(comment) | int(block) << 1 | int(property) << 2 | int(atRule) << 3 |
                         std::min(atBlocks, 7) << 4);
}

// ---------------------------------------------------------------------------
// JavaScript

void TJavaScriptHighlighter::highlightBlock(const QString &text) {
    // State: 1 in a block comment, 2 in a template literal.
    const THighlightColors &c = Colors();
    int state = std::max(previousBlockState(), 0);
    const int n = int(text.size());
    int i = 0;
    // A template literal's text with its ${...} parts, from i up to its
    // closing backquote or the end of the line.
    auto templateText = [&]() {
        // i marks the start of what is not yet painted and j runs ahead of it. In `a${b}c` with i
        // at 1, the a is painted as string, positions 2 to 5 as expression, then the c with the
        // closing backquote, and i ends at 8.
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
        // The step over a backslash at the end of the line can carry j past n.
        j = std::min(j, n);
        const bool closed = j < n;
        Paint(i, (closed ? j + 1 : n) - i, c.String);
        i = closed ? j + 1 : n;
        state = closed ? 0 : 2;
    };
    // Finishes a literal left open by the line before, ahead of the loop, which reads code. If it
    // does not close here either, i is already n.
    if (state == 2)
        templateText();
    while (i < n) {
        if (state == 1) {
            const int end = text.indexOf(u"*/", i);
            const int stop = end < 0 ? n : end + 2;
            Paint(i, stop - i, c.Comment, false, true);
            i = stop;
            // Without an end the state stays 1, and the next line begins inside the comment.
            if (end >= 0)
                state = 0;
            continue;
        }
        if (state == 2)
            break;
        const QChar ch = text[i];
        if (ch == u'/' && i + 1 < n && text[i + 1] == u'/') {
            Paint(i, n - i, c.Comment, false, true);
            break;
        }
        if (ch == u'/' && i + 1 < n && text[i + 1] == u'*') {
            state = 1;
            continue;
        }
        if (ch == u'`') {
            // Steps past the opening backquote first; templateText would take it for the closing
            // one.
            ++i;
            Paint(i - 1, 1, c.String);
            templateText();
            continue;
        }
        if (ch == u'"' || ch == u'\'') {
            const int end = StringEnd(text, i);
            const int stop = end < 0 ? n : end;
            Paint(i, stop - i, c.String);
            i = stop;
            continue;
        }
        if (NumberStart(text, i) && (i == 0 || !IdentChar(text[i - 1]))) {
            const int end = NumberEnd(text, i);
            Paint(i, end - i, c.Number);
            i = end;
            continue;
        }
        // The dollar sign counts as part of a name, so $for is read whole and not painted as the
        // keyword for.
        if (IdentStart(ch) || ch == u'$') {
            int e = i + 1;
            while (e < n && (IdentChar(text[e]) || text[e] == u'$'))
                ++e;
            if (IsOneOf(text.mid(i, e - i), kJavaScriptKeywords))
                Paint(i, e - i, c.Keyword, true);
            i = e;
            continue;
        }
        ++i;
    }
    setCurrentBlockState(state);
}
