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

void TMarkupHighlighter::highlightBlock(const QString &text) {
    const THighlightColors &c = Colors();
    const int previous = std::max(previousBlockState(), 0);
    int mode = previous & 15;
    int tagKind = (previous >> 4) & 3;
    bool expression = (previous & 64) != 0;
    auto tagColor = [&](int kind) { return kind == DtmlTag ? c.Dtml : kind == TalTag ? c.Tal : c.Tag; };
    const int n = int(text.size());
    int i = 0;
    while (i < n) {
        if (mode == Comment) {
            const int end = text.indexOf(u"-->", i);
            const int stop = end < 0 ? n : end + 3;
            Paint(i, stop - i, c.Comment, false, true);
            i = stop;
            if (end >= 0)
                mode = Text;
            continue;
        }
        if (mode == InDouble || mode == InSingle) {
            const int end = text.indexOf(mode == InDouble ? u'"' : u'\'', i);
            const int stop = end < 0 ? n : end + 1;
            ValueSpans(text, i, stop - i, expression);
            i = stop;
            if (end >= 0)
                mode = InTag;
            continue;
        }
        const QChar ch = text[i];
        if (mode == InTag) {
            if (ch.isSpace() || ch == u'=') {
                ++i;
            } else if (ch == u'>' || ((ch == u'/' || ch == u'?') && i + 1 < n && text[i + 1] == u'>')) {
                const int length = ch == u'>' ? 1 : 2;
                Paint(i, length, tagColor(tagKind), tagKind != Html);
                i += length;
                mode = Text;
            } else if (ch == u'"' || ch == u'\'') {
                const int end = text.indexOf(ch, i + 1);
                const int stop = end < 0 ? n : end + 1;
                ValueSpans(text, i, stop - i, expression);
                i = stop;
                if (end < 0)
                    mode = ch == u'"' ? InDouble : InSingle;
            } else {
                // An attribute's name, and a value without quotes after it.
                int j = i;
                while (j < n && !text[j].isSpace() && text[j] != u'=' && text[j] != u'>' && text[j] != u'"' &&
                       text[j] != u'\'' && !(text[j] == u'/' && j + 1 < n && text[j + 1] == u'>'))
                    ++j;
                if (j == i)
                    j = i + 1;
                const bool tal = Tal && IsTalName(text.mid(i, j - i));
                Paint(i, j - i, tal ? c.Tal : c.Attribute, tal);
                expression = tal;
                i = j;
                int k = i;
                while (k < n && text[k].isSpace())
                    ++k;
                if (k < n && text[k] == u'=') {
                    ++k;
                    while (k < n && text[k].isSpace())
                        ++k;
                    if (k < n && text[k] != u'"' && text[k] != u'\'') {
                        int e = k;
                        while (e < n && !text[e].isSpace() && text[e] != u'>')
                            ++e;
                        ValueSpans(text, k, e - k, expression);
                        k = e;
                    }
                    i = k;
                }
            }
            continue;
        }
        // Text between tags.
        if (ch == u'<') {
            if (text.mid(i, 4) == u"<!--") {
                mode = Comment;
                continue;
            }
            int j = i + 1;
            if (j < n && (text[j] == u'/' || text[j] == u'!' || text[j] == u'?'))
                ++j;
            if (j < n && (text[j].isLetter() || text[j] == u'_')) {
                int e = j;
                while (e < n && NameChar(text[e]))
                    ++e;
                const QString name = text.mid(j, e - j);
                tagKind = Dtml && IsDtmlName(name) ? DtmlTag : Tal && IsTalName(name) ? TalTag : Html;
                Paint(i, e - i, tagColor(tagKind), tagKind != Html);
                i = e;
                mode = InTag;
                expression = false;
                continue;
            }
        } else if (ch == u'&') {
            const int e = EntityEnd(text, i);
            if (e > 0) {
                const bool dtml = Dtml && IsDtmlName(text.mid(i + 1, 5));
                Paint(i, e - i, dtml ? c.Dtml : c.Entity, dtml);
                i = e;
                continue;
            }
        } else if (Tal && ch == u'$' && i + 1 < n && text[i + 1] == u'{') {
            const int end = text.indexOf(u'}', i + 2);
            const int stop = end < 0 ? n : end + 1;
            Paint(i, stop - i, c.Expression, true);
            i = stop;
            continue;
        }
        ++i;
    }
    setCurrentBlockState(State(mode, tagKind, expression));
}
