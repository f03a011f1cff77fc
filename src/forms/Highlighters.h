#pragma once
// Syntax highlighting for TheEditor: one highlighter for each kind of
// source (DTML, Page Templates, HTML and XML, Scripts (Python), CSS,
// JavaScript), all painting with colours derived from the text box's
// background, so that they stay readable on a dark one as on a light one.

#include <QColor>
#include <QSyntaxHighlighter>

#include <string>

class QTextDocument;

enum class THighlightKind {
    Plain,          // no highlighting
    Dtml,           // HTML with DTML tags and entities
    PageTemplate,   // HTML with TAL, METAL and i18n attributes and ${...}
    Markup,         // HTML, XML, SVG
    Python,         // a Script (Python), its "##" header lines included
    Css,
    JavaScript,
};

// The highlighter for an object: by its meta type, and for a File by its
// content type (text/css, application/javascript, HTML, XML and SVG).
THighlightKind HighlightKindFor(const std::string &metaType, const std::string &contentType = {});

// The colours of the parts a highlighter tells apart.
struct THighlightColors {
    QColor Text;         // plain text, and all the rest
    QColor Tag;          // markup tags; CSS selectors
    QColor Attribute;    // markup attributes; CSS properties
    QColor String;       // attribute values, string literals
    QColor Entity;       // &amp; and character references
    QColor Comment;
    QColor Dtml;         // DTML tags and &dtml-...; entities
    QColor Tal;          // tal:, metal: and i18n: attributes and elements
    QColor Expression;   // ${...}, TAL expressions
    QColor Keyword;      // Python and JavaScript keywords, CSS at-rules
    QColor Number;
    QColor Header;       // a Script's "##" header lines
};
// Colours for text on this background: each part a hue of its own, light
// on a dark background and dark on a light one, and each with a contrast of
// at least 4.5 to the background wherever the background allows it.  Plain
// text keeps the colour asked for (by default black or white) when it reads
// so; one too close to the background is made darker or lighter by the
// same rule.
THighlightColors HighlightColorsFor(const QColor &background, const QColor &text = QColor());
// The contrast of two colours as WCAG 2 defines it (1 to 21).
double ContrastRatio(const QColor &a, const QColor &b);

// What every highlighter shares: its colours and the painting of a span.
class TSourceHighlighter : public QSyntaxHighlighter {
    Q_OBJECT
public:
    TSourceHighlighter(QTextDocument *document, const THighlightColors &colors);
    const THighlightColors &Colors() const { return Palette; }
    // New colours, and every block painted again.
    void SetColors(const THighlightColors &colors);

protected:
    void Paint(int start, int length, const QColor &color, bool bold = false, bool italic = false);
    // The spans the code highlighters share, each painted from i on, and
    // i moved past it: a string in ' or " up to its closing quote or the
    // line's end; a number; a block comment up to its "*/" or the line's
    // end (whether the comment ended).
    void PaintQuoted(const QString &text, int &i);
    void PaintNumber(const QString &text, int &i);
    bool PaintBlockComment(const QString &text, int &i);

private:
    THighlightColors Palette;
};

// A new highlighter of that kind on the document; nullptr for Plain.
TSourceHighlighter *MakeHighlighter(THighlightKind kind, QTextDocument *document, const THighlightColors &colors);

// Markup: tags, attributes, values, entities and comments; DTML tags and
// entities, or TAL/METAL/i18n attributes and ${...}, as the kind has them.
class TMarkupHighlighter : public TSourceHighlighter {
    Q_OBJECT
public:
    TMarkupHighlighter(QTextDocument *document, const THighlightColors &colors, THighlightKind kind);

protected:
    void highlightBlock(const QString &text) override;

private:
    // An attribute value: as a string, or as a TAL expression; the DTML
    // tags, entities and ${...} inside it in their own colours.
    void ValueSpans(const QString &text, int start, int length, bool expression);
    // A line is read a step at a time, each by where the reading stands.
    struct TLine;
    void InComment(TLine &line);
    void InOpenValue(TLine &line);
    void InsideTag(TLine &line);
    void Attribute(TLine &line);
    void BetweenTags(TLine &line);
    const QColor &TagColor(int tagKind) const;
    bool Dtml, Tal;
};

// A Script (Python): keywords, strings (triple-quoted ones across lines),
// numbers, comments, and the "##" header lines before the body.
class TPythonHighlighter : public TSourceHighlighter {
    Q_OBJECT
public:
    using TSourceHighlighter::TSourceHighlighter;

protected:
    void highlightBlock(const QString &text) override;

private:
    // A line is read a step at a time.
    struct TLine;
    bool CloseTriple(TLine &line, int from, const QString &quotes);
    void Step(TLine &line);
    void Word(TLine &line);
};

// CSS: comments, strings, at-rules, selectors, properties and numbers.
class TCssHighlighter : public TSourceHighlighter {
    Q_OBJECT
public:
    using TSourceHighlighter::TSourceHighlighter;

protected:
    void highlightBlock(const QString &text) override;

private:
    // A line is read a step at a time.
    struct TLine;
    void Step(TLine &line);
    void Name(TLine &line);
};

// JavaScript: keywords, strings and template literals, numbers, comments.
class TJavaScriptHighlighter : public TSourceHighlighter {
    Q_OBJECT
public:
    using TSourceHighlighter::TSourceHighlighter;

protected:
    void highlightBlock(const QString &text) override;

private:
    // A line is read a step at a time.
    struct TLine;
    void TemplateText(TLine &line);
    void Step(TLine &line);
};
