// The markup highlighter: HTML and XML, with DTML's tags and entities or
// the Page Templates' TAL, METAL and i18n attributes and ${...}.  It reads
// each line from the state the one before ended in, so comments, tags and
// quoted values may run across lines.

#include "forms/Highlighters.h"

#include <QString>

#include <algorithm>

namespace {

enum TMode { Text = 0, Comment = 1, InTag = 2, InDouble = 3, InSingle = 4 };
enum TTagKind { Html = 0, DtmlTag = 1, TalTag = 2 };

// A block's state: the mode, the kind of tag it is in, and whether the
// value being read is a TAL expression.
int State(int mode, int tagKind, bool expression) { return mode | (tagKind << 4) | (expression ? 64 : 0); }

bool NameChar(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u':' || c == u'.' || c == u'-'; }

// tal:..., metal:..., i18n:... (an attribute or an element of the TAL
// languages).
bool IsTalName(const QString &name) {
    return name.startsWith(u"tal:", Qt::CaseInsensitive) || name.startsWith(u"metal:", Qt::CaseInsensitive) ||
           name.startsWith(u"i18n:", Qt::CaseInsensitive);
}

bool IsDtmlName(const QString &name) { return name.startsWith(u"dtml-", Qt::CaseInsensitive); }

// The end of an entity or character reference beginning at i ("&amp;",
// "&#233;", "&#xE9;", "&dtml-title;"), or -1.
int EntityEnd(const QString &text, int i) {
    const int n = int(text.size());
    int e = i + 1;
    if (e < n && text[e] == u'#') {
        ++e;
        if (e < n && (text[e] == u'x' || text[e] == u'X'))
            ++e;
    }
    const int start = e;
    while (e < n && (text[e].isLetterOrNumber() || text[e] == u'-' || text[e] == u'.' || text[e] == u'_'))
        ++e;
    return e > start && e < n && text[e] == u';' ? e + 1 : -1;
}

}  // namespace

TMarkupHighlighter::TMarkupHighlighter(QTextDocument *document, const THighlightColors &colors,
                                       THighlightKind kind)
    : TSourceHighlighter(document, colors), Dtml(kind == THighlightKind::Dtml),
      Tal(kind == THighlightKind::PageTemplate) {}

void TMarkupHighlighter::ValueSpans(const QString &text, int start, int length, bool expression) {
    const THighlightColors &c = Colors();
    Paint(start, length, expression ? c.Expression : c.String);
    const int end = start + length;
    for (int i = start; i < end; ++i) {
        if (text[i] == u'&') {
            const int e = EntityEnd(text, i);
            if (e > 0 && e <= end) {
                const bool dtml = Dtml && IsDtmlName(text.mid(i + 1, 5));
                Paint(i, e - i, dtml ? c.Dtml : c.Entity, dtml);
                i = e - 1;
            }
        } else if (Dtml && text[i] == u'<') {
            // DTML tags stand inside attribute values too.
            const int nameAt = i + 1 < end && text[i + 1] == u'/' ? i + 2 : i + 1;
            if (IsDtmlName(text.mid(nameAt, 5))) {
                const int close = text.indexOf(u'>', i);
                const int stop = close < 0 || close >= end ? end : close + 1;
                Paint(i, stop - i, c.Dtml, true);
                i = stop - 1;
            }
        } else if (Tal && text[i] == u'$' && i + 1 < end && text[i + 1] == u'{') {
            const int close = text.indexOf(u'}', i);
            const int stop = close < 0 || close >= end ? end : close + 1;
            Paint(i, stop - i, c.Expression, true);
            i = stop - 1;
        }
    }
}

// A line being read: the text, the position, and the state that runs on
// into the next line.
struct TMarkupHighlighter::TLine {
    const QString &Chars;
    int N;
    int I = 0;
    int Mode = Text;
    int TagKind = Html;
    bool Expression = false;
};

void TMarkupHighlighter::highlightBlock(const QString &text) {
    const int previous = std::max(previousBlockState(), 0);
    TLine line{text, int(text.size())};
    line.Mode = previous & 15;
    line.TagKind = (previous >> 4) & 3;
    line.Expression = (previous & 64) != 0;
    while (line.I < line.N) {
        switch (line.Mode) {
        case Comment: InComment(line); break;
        case InDouble:
        case InSingle: InOpenValue(line); break;
        case InTag: InsideTag(line); break;
        default: BetweenTags(line); break;
        }
    }
    setCurrentBlockState(State(line.Mode, line.TagKind, line.Expression));
}

const QColor &TMarkupHighlighter::TagColor(int tagKind) const {
    const THighlightColors &c = Colors();
    return tagKind == DtmlTag ? c.Dtml : tagKind == TalTag ? c.Tal : c.Tag;
}

// A comment, up to its "-->" or the line's end.
void TMarkupHighlighter::InComment(TLine &line) {
    const int end = line.Chars.indexOf(u"-->", line.I);
    const int stop = end < 0 ? line.N : end + 3;
    Paint(line.I, stop - line.I, Colors().Comment, false, true);
    line.I = stop;
    if (end >= 0)
        line.Mode = Text;
}

// The rest of a quoted value that began on an earlier line.
void TMarkupHighlighter::InOpenValue(TLine &line) {
    const int end = line.Chars.indexOf(line.Mode == InDouble ? u'"' : u'\'', line.I);
    const int stop = end < 0 ? line.N : end + 1;
    ValueSpans(line.Chars, line.I, stop - line.I, line.Expression);
    line.I = stop;
    if (end >= 0)
        line.Mode = InTag;
}

// Inside a tag: blanks, its end, a quoted value, or an attribute.
void TMarkupHighlighter::InsideTag(TLine &line) {
    const QString &text = line.Chars;
    const int i = line.I;
    const QChar ch = text[i];
    if (ch.isSpace() || ch == u'=') {
        ++line.I;
    } else if (ch == u'>' || ((ch == u'/' || ch == u'?') && i + 1 < line.N && text[i + 1] == u'>')) {
        const int length = ch == u'>' ? 1 : 2;
        Paint(i, length, TagColor(line.TagKind), line.TagKind != Html);
        line.I += length;
        line.Mode = Text;
    } else if (ch == u'"' || ch == u'\'') {
        const int end = text.indexOf(ch, i + 1);
        const int stop = end < 0 ? line.N : end + 1;
        ValueSpans(text, i, stop - i, line.Expression);
        line.I = stop;
        if (end < 0)
            line.Mode = ch == u'"' ? InDouble : InSingle;
    } else {
        Attribute(line);
    }
}

// An attribute's name, and a value without quotes after it.
void TMarkupHighlighter::Attribute(TLine &line) {
    const QString &text = line.Chars;
    const int n = line.N;
    const int i = line.I;
    int j = i;
    while (j < n && !text[j].isSpace() && text[j] != u'=' && text[j] != u'>' && text[j] != u'"' &&
           text[j] != u'\'' && !(text[j] == u'/' && j + 1 < n && text[j + 1] == u'>'))
        ++j;
    if (j == i)
        j = i + 1;
    const bool tal = Tal && IsTalName(text.mid(i, j - i));
    Paint(i, j - i, tal ? Colors().Tal : Colors().Attribute, tal);
    line.Expression = tal;
    line.I = j;
    int k = j;
    while (k < n && text[k].isSpace())
        ++k;
    if (k >= n || text[k] != u'=')
        return;
    ++k;
    while (k < n && text[k].isSpace())
        ++k;
    if (k < n && text[k] != u'"' && text[k] != u'\'') {
        int e = k;
        while (e < n && !text[e].isSpace() && text[e] != u'>')
            ++e;
        ValueSpans(text, k, e - k, line.Expression);
        k = e;
    }
    line.I = k;
}

// Text between tags: a tag's or a comment's start, an entity, ${...}, or
// a character of plain text.
void TMarkupHighlighter::BetweenTags(TLine &line) {
    const THighlightColors &c = Colors();
    const QString &text = line.Chars;
    const int n = line.N;
    const int i = line.I;
    const QChar ch = text[i];
    if (ch == u'<') {
        if (text.mid(i, 4) == u"<!--") {
            line.Mode = Comment;
            return;
        }
        int j = i + 1;
        if (j < n && (text[j] == u'/' || text[j] == u'!' || text[j] == u'?'))
            ++j;
        if (j < n && (text[j].isLetter() || text[j] == u'_')) {
            int e = j;
            while (e < n && NameChar(text[e]))
                ++e;
            const QString name = text.mid(j, e - j);
            line.TagKind = Dtml && IsDtmlName(name) ? DtmlTag : Tal && IsTalName(name) ? TalTag : Html;
            Paint(i, e - i, TagColor(line.TagKind), line.TagKind != Html);
            line.I = e;
            line.Mode = InTag;
            line.Expression = false;
            return;
        }
    } else if (ch == u'&') {
        const int e = EntityEnd(text, i);
        if (e > 0) {
            const bool dtml = Dtml && IsDtmlName(text.mid(i + 1, 5));
            Paint(i, e - i, dtml ? c.Dtml : c.Entity, dtml);
            line.I = e;
            return;
        }
    } else if (Tal && ch == u'$' && i + 1 < n && text[i + 1] == u'{') {
        const int end = text.indexOf(u'}', i + 2);
        const int stop = end < 0 ? n : end + 1;
        Paint(i, stop - i, c.Expression, true);
        line.I = stop;
        return;
    }
    ++line.I;
}
