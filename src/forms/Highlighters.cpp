/*
 * Chooses the highlighter for an object's source, builds it, and works out its colours.
 * HighlightKindFor yields the kind that MakeHighlighter turns into an object, while
 * HighlightColorsFor derives a palette from the background through Readable and ContrastRatio. The
 * highlighter keeps its own copy of that palette, and its subclasses read it through Colors() and
 * colour their spans through Paint. A change of background therefore needs a new palette handed to
 * SetColors.
 */
#include "forms/Highlighters.h"

#include "lib/ObjectKinds.h"

#include <QTextCharFormat>
#include <QTextDocument>

#include <algorithm>
#include <cmath>

namespace {

// Undoes the sRGB gamma for one channel, mapping 0..255 to 0..1: linear near black, a power curve
// above.
double Channel(int value) {
    const double c = value / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// The weights sum to 1, so black gives 0 and white gives 1.
double Luminance(const QColor &color) {
    const QColor c = color.toRgb();
    return 0.2126 * Channel(c.red()) + 0.7152 * Channel(c.green()) + 0.0722 * Channel(c.blue());
}

constexpr double kReadable = 4.5;   // WCAG 2 AA for ordinary text

// A hue at the lightness that reads on the background: starting from a
// lightness (by default a tone near the middle), darker (or lighter) until
// the contrast suffices.
QColor Readable(int hue, int saturation, const QColor &background, bool darker, int lightness = -1) {
    if (lightness < 0)
        lightness = darker ? 110 : 160;
    QColor c = QColor::fromHsl(hue, saturation, lightness);
    // The lightness bound ends the loop at black or white even if the contrast is still too low.
    // With the direction HighlightColorsFor picks, that end does suffice: the better of black and
    // white reaches at least about 4.58 on any opaque background.
    while (ContrastRatio(c, background) < kReadable && (darker ? lightness > 0 : lightness < 255)) {
        lightness = darker ? std::max(0, lightness - 5) : std::min(255, lightness + 5);
        c = QColor::fromHsl(hue, saturation, lightness);
    }
    return c;
}

}  // namespace

THighlightKind HighlightKindFor(const std::string &metaType, const std::string &contentType) {
    switch (SourceKindOf(metaType)) {
    case TSourceKind::Dtml: return THighlightKind::Dtml;
    case TSourceKind::PageTemplate: return THighlightKind::PageTemplate;
    case TSourceKind::Script: return THighlightKind::Python;
    // Only a File goes on to the content type; for None it is ignored.
    case TSourceKind::File: break;
    case TSourceKind::None: return THighlightKind::Plain;
    }
    const std::string type = BareContentType(contentType);
    if (type == "text/css")
        return THighlightKind::Css;
    if (type == "application/javascript" || type == "text/javascript")
        return THighlightKind::JavaScript;
    if (type == "text/html" || type == "text/xml" || type == "application/xml" || type == "image/svg+xml" ||
        type == "application/xhtml+xml")
        return THighlightKind::Markup;
    return THighlightKind::Plain;
}

double ContrastRatio(const QColor &a, const QColor &b) {
    const double la = Luminance(a), lb = Luminance(b);
    // The order of the arguments doesn't matter. Black on white gives 1.05 / 0.05 = 21, and equal
    // colours give 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

THighlightColors HighlightColorsFor(const QColor &background, const QColor &text) {
    // Dark colours wherever black reads better than white on the
    // background, light ones elsewhere.
    const bool darker = ContrastRatio(Qt::black, background) >= ContrastRatio(Qt::white, background);
    auto tone = [&](int hue, int saturation) { return Readable(hue, saturation, background, darker); };
    THighlightColors c;
    // The text's own colour while it reads; else its hue made darker or
    // lighter until it does.
    if (!text.isValid())
        c.Text = darker ? QColor(Qt::black) : QColor(Qt::white);
    else if (ContrastRatio(text, background) >= kReadable)
        c.Text = text.toRgb();
    else
        c.Text = Readable(std::max(0, text.hslHue()), text.hslSaturation(), background, darker, text.lightness());
    c.Tag = tone(220, 200);
    c.Attribute = tone(25, 200);
    c.String = tone(125, 180);
    c.Entity = tone(330, 170);
    // With saturation 0 the hue has no effect, so comments come out grey.
    c.Comment = tone(0, 0);
    c.Dtml = tone(355, 210);
    c.Tal = tone(185, 230);
    c.Expression = tone(50, 230);
    c.Keyword = tone(265, 170);
    c.Number = tone(295, 190);
    c.Header = tone(200, 60);
    return c;
}

TSourceHighlighter::TSourceHighlighter(QTextDocument *document, const THighlightColors &colors)
    : QSyntaxHighlighter(document), Palette(colors) {}

void TSourceHighlighter::SetColors(const THighlightColors &colors) {
    // The palette must be replaced first, since rehighlight() runs highlightBlock at once and that
    // reads Colors().
    Palette = colors;
    rehighlight();
}

void TSourceHighlighter::Paint(int start, int length, const QColor &color, bool bold, bool italic) {
    if (length <= 0)
        return;
    QTextCharFormat format;
    format.setForeground(color);
    if (bold)
        format.setFontWeight(QFont::Bold);
    if (italic)
        format.setFontItalic(true);
    // setFormat replaces the span's earlier format rather than merging with it, so the last Paint
    // wins. ValueSpans relies on this when it paints a whole value and then the entities inside
    // it.
    setFormat(start, length, format);
}

// The document becomes the highlighter's QObject parent and deletes it along with itself.
TSourceHighlighter *MakeHighlighter(THighlightKind kind, QTextDocument *document, const THighlightColors &colors) {
    switch (kind) {
    case THighlightKind::Plain: return nullptr;
    case THighlightKind::Dtml:
    case THighlightKind::PageTemplate:
    case THighlightKind::Markup: return new TMarkupHighlighter(document, colors, kind);
    case THighlightKind::Python: return new TPythonHighlighter(document, colors);
    case THighlightKind::Css: return new TCssHighlighter(document, colors);
    case THighlightKind::JavaScript: return new TJavaScriptHighlighter(document, colors);
    }
    return nullptr;
}
