// TheEditor's syntax highlighting: which highlighter each kind gets, what
// each paints in which colour, across lines too, and colours that read on
// light and dark backgrounds alike.

#include "forms/Highlighters.h"
#include "forms/Quillet_TheEditor.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The editor needs a host, but nothing is saved or closed here, so this one reports success and
// does nothing else.
class TNoHost : public TEditorHost {
public:
    bool EditorSave(TTheEditor *) override { return true; }
    void EditorClosed(TTheEditor *) override {}
};

// The colour painted at a line's column; invalid where nothing is.
QColor PaintedAt(const TTheEditor &editor, int line, int column) {
    // The colours are read from the block's layout, where Qt's syntax highlighter puts them, and
    // not from the text's own formats. Lines count from 0, and the line must exist, as a block
    // that is not there has no layout to ask.
    const QTextBlock block = editor.Memo->document()->findBlockByNumber(line);
    // A range covers its start but not its end: one starting at 3 with length 11 paints columns 3
    // to 13. The first range that covers the column decides.
    for (const QTextLayout::FormatRange &range : block.layout()->formats())
        if (column >= range.start && column < range.start + range.length)
            return range.format.foreground().color();
    return QColor();
}

using TRole = QColor THighlightColors::*;

// One place in a sample and the colour expected there. Part is looked up by its first occurrence
// on the line, so it must be long enough not to match earlier: "p {" finds the selector in the
// @media line, where "p" alone would find "print".
struct TCase {
    const char *MetaType;
    const char *ContentType;
    std::vector<std::string> Lines;
    int Line;
    std::string Part;   // its first character on that line is looked at
    TRole Role;         // nullptr: nothing painted there
};

}  // namespace

TEST(Highlighters, eachKindPaintsItsPartsInTheirColours) {
    using C = THighlightColors;
    // The third line has a DTML tag inside an attribute's value, and the comment opened on the
    // fourth ends in the middle of the fifth. That last line has to be painted from the state its
    // predecessor left.
    const std::vector<std::string> dtml = {"<p class=\"x\">&amp; &dtml-title;</p>",
                                           "<dtml-var title_or_id>", "<a href=\"<dtml-var url>\">",
                                           "<!-- a comment", "   still the comment --> text"};
    // The value opened on the third line closes on the fourth, so "1 + 2" is an expression only if
    // the open quote is remembered.
    const std::vector<std::string> pt = {"<p tal:content=\"template/title\" class=\"c\">${name}</p>",
                                         "<metal:block define-macro=\"m\">", "<div tal:define=\"a python:",
                                         "    1 + 2\">"};
    // Lines beginning with ## are header as long as nothing else came before them. The last line
    // looks the same but follows code, so it counts as a comment. The string opened by three
    // quotes runs from the sixth line into the seventh.
    const std::vector<std::string> py = {"##title=Hello", "##parameters=a", "##", "# a comment",
                                         "return 's' + str(42)", "x = \"\"\"two", "lines\"\"\"", "## in the body"};
    // In the last line a rule is nested in the @media block, so the p after the first brace is a
    // selector and not a property.
    const std::vector<std::string> css = {"body .note #top:hover {", "  color: #fff;", "  margin: 0 2px; }",
                                          "/* a comment", "still */", "@media print { p { color: red } }"};
    // The template string runs over two lines and has an expression inside, after which the string
    // colour must come back.
    const std::vector<std::string> js = {"function f(a) {", "  return 'x' + 42; // why", "}",
                                         "const t = `a ${b}", "c`;"};
    // Several samples appear under more than one kind. The same text then expects other colours,
    // or none at all for text/plain, which shows that the kind decides and not the text.
    const std::vector<TCase> cases = {
        {"DTML Method", "", dtml, 0, "p class", &C::Tag},
        {"DTML Method", "", dtml, 0, "class", &C::Attribute},
        {"DTML Method", "", dtml, 0, "\"x\"", &C::String},
        {"DTML Method", "", dtml, 0, "&amp;", &C::Entity},
        {"DTML Method", "", dtml, 0, "&dtml-title;", &C::Dtml},
        {"DTML Method", "", dtml, 0, "</p>", &C::Tag},
        {"DTML Document", "", dtml, 1, "dtml-var", &C::Dtml},
        {"DTML Document", "", dtml, 1, "title_or_id", &C::Attribute},
        {"DTML Method", "", dtml, 2, "<dtml-var url>", &C::Dtml},
        {"DTML Method", "", dtml, 3, "a comment", &C::Comment},
        {"DTML Method", "", dtml, 4, "still", &C::Comment},
        {"DTML Method", "", dtml, 4, "text", nullptr},
        {"Page Template", "", pt, 0, "tal:content", &C::Tal},
        {"Page Template", "", pt, 0, "template/title", &C::Expression},
        {"Page Template", "", pt, 0, "class", &C::Attribute},
        {"Page Template", "", pt, 0, "\"c\"", &C::String},
        {"Page Template", "", pt, 0, "${name}", &C::Expression},
        {"Page Template", "", pt, 1, "metal:block", &C::Tal},
        {"Page Template", "", pt, 3, "1 + 2", &C::Expression},   // a value across lines
        {"DTML Method", "", pt, 0, "tal:content", &C::Attribute},  // TAL is a Page Template's
        {"Script (Python)", "", py, 0, "##title", &C::Header},
        {"Script (Python)", "", py, 2, "##", &C::Header},
        {"Script (Python)", "", py, 3, "# a comment", &C::Comment},
        {"Script (Python)", "", py, 4, "return", &C::Keyword},
        {"Script (Python)", "", py, 4, "'s'", &C::String},
        {"Script (Python)", "", py, 4, "42", &C::Number},
        {"Script (Python)", "", py, 4, "str", nullptr},
        {"Script (Python)", "", py, 6, "lines", &C::String},
        {"Script (Python)", "", py, 7, "## in the body", &C::Comment},
        {"File", "text/css", css, 0, "body", &C::Tag},
        {"File", "text/css", css, 0, ".note", &C::Attribute},
        {"File", "text/css", css, 0, ":hover", &C::Keyword},
        {"File", "text/css", css, 1, "color", &C::Attribute},
        {"File", "text/css", css, 1, "#fff", &C::Number},
        {"File", "text/css", css, 2, "2px", &C::Number},
        {"File", "text/css", css, 4, "still", &C::Comment},
        {"File", "text/css", css, 5, "@media", &C::Keyword},
        {"File", "text/css", css, 5, "p {", &C::Tag},
        {"File", "application/javascript", js, 0, "function", &C::Keyword},
        {"File", "application/javascript", js, 1, "'x'", &C::String},
        {"File", "application/javascript", js, 1, "42", &C::Number},
        {"File", "application/javascript", js, 1, "// why", &C::Comment},
        {"File", "application/javascript", js, 3, "${b}", &C::Expression},
        {"File", "application/javascript", js, 4, "c`", &C::String},
        {"File", "text/html; charset=utf-8", dtml, 0, "class", &C::Attribute},
        {"File", "text/html", dtml, 0, "&dtml-title;", &C::Entity},   // plain HTML knows no DTML
        {"File", "image/svg+xml", dtml, 0, "p class", &C::Tag},
        {"File", "text/plain", dtml, 0, "p class", nullptr},
    };
    TNoHost host;
    // One editor serves all the cases, so a colour or a state left over from the kind before would
    // show in the next one.
    TTheEditor editor(&host);
    // No colours are set on the editor in this test, so the expected ones are those for a white
    // background.
    const THighlightColors colors = HighlightColorsFor(Qt::white);
    for (const TCase &c : cases) {
        SCOPED_TRACE(std::string(c.MetaType) + " " + c.ContentType + ": \"" + c.Part + "\"");
        editor.SetSourceKind(c.MetaType, c.ContentType);
        editor.LoadEditorText(c.Lines);
        const int column = int(QString::fromStdString(c.Lines[c.Line]).indexOf(QString::fromStdString(c.Part)));
        // A Part that is not on its line gives -1; stopping here reports a mistake in the table
        // instead of a wrong colour.
        ASSERT_GE(column, 0);
        const QColor expected = c.Role ? colors.*(c.Role) : QColor();
        const QColor painted = PaintedAt(editor, c.Line, column);
        // Validity is compared apart from the name, because an invalid colour is named #000000 too
        // and could pass for black.
        EXPECT_EQ(painted.isValid(), expected.isValid());
        EXPECT_EQ(painted.name().toStdString(), expected.name().toStdString());
        EXPECT_FALSE(editor.Modified) << "highlighting is no change";
    }
}

TEST(Highlighters, coloursReadOnEveryBackgroundAndFollowTheEditors) {
    // Besides plain light and dark there are strong colours and a middle grey, which leaves little
    // room for contrast on either side.
    const std::vector<QColor> backgrounds = {Qt::white, Qt::black, QColor(0xFF, 0xFF, 0xCC), QColor(0, 0, 0x80),
                                             QColor(0x3C, 0x3F, 0x41), QColor(0x80, 0x80, 0x80),
                                             QColor(0xFF, 0xFF, 0x00)};
    using C = THighlightColors;
    // Kept by hand: a part added to the colours is checked only once it is listed here. Text is
    // left out, as it has its own check further down.
    const std::vector<TRole> roles = {&C::Tag,  &C::Attribute, &C::String,  &C::Entity, &C::Comment, &C::Dtml,
                                      &C::Tal,  &C::Expression, &C::Keyword, &C::Number, &C::Header};
    for (const QColor &background : backgrounds) {
        SCOPED_TRACE(background.name().toStdString());
        const THighlightColors colors = HighlightColorsFor(background);
        for (TRole role : roles)
            EXPECT_GE(ContrastRatio(colors.*role, background), 4.5) << (colors.*role).name().toStdString();
    }
    // Plain text keeps a colour that reads, and gets one that reads in place
    // of one that does not (the desktop's black on a dark background).
    for (const QColor &background : backgrounds) {
        // The invalid first entry stands for no text colour given; a readable one must come back
        // even then.
        for (const QColor &text : {QColor(), QColor(Qt::black), QColor(Qt::white), QColor(0x80, 0x80, 0x80),
                                   QColor(0x20, 0x40, 0xC0), QColor(0xFF, 0xFF, 0x66)}) {
            SCOPED_TRACE(background.name().toStdString() + " " + text.name().toStdString());
            const QColor plain = HighlightColorsFor(background, text).Text;
            EXPECT_GE(ContrastRatio(plain, background), 4.5) << plain.name().toStdString();
            // A colour that already reads must come back unchanged, such as white on black. Black
            // on black does not read, so there only the contrast check above applies.
            if (text.isValid() && ContrastRatio(text, background) >= 4.5)
                EXPECT_EQ(plain, text);
        }
    }

    // On a plain light or dark background every part has a colour of its own.
    for (const QColor &background : {QColor(Qt::white), QColor(Qt::black), QColor(0x3C, 0x3F, 0x41)}) {
        const THighlightColors colors = HighlightColorsFor(background);
        // Starting j after i compares each pair once, 55 pairs for the eleven parts. This is asked
        // only of the three backgrounds listed, not of the strong colours above.
        for (size_t i = 0; i < roles.size(); ++i)
            for (size_t j = i + 1; j < roles.size(); ++j)
                EXPECT_NE(colors.*roles[i], colors.*roles[j])
                    << background.name().toStdString() << ": parts " << i << " and " << j;
    }

    TNoHost host;
    TTheEditor editor(&host);
    editor.SetSourceKind("Page Template");
    editor.LoadEditorText({"<p tal:content=\"x\">"});
    const QColor dark(0x20, 0x20, 0x28);
    // The colours are set after the text was loaded, so the editor has to paint existing lines
    // anew. Mind the order of arguments: text first and background second here, while
    // HighlightColorsFor takes the background first.
    editor.SetEditorColors(QColor(0xE0, 0xE0, 0xE0), dark);
    // Column 3 is the t of tal:content, after "<p" and a space.
    EXPECT_EQ(PaintedAt(editor, 0, 3), HighlightColorsFor(dark).Tal);
    // If both backgrounds gave the same colour, the check above would pass even for an editor that
    // ignored the change.
    EXPECT_NE(HighlightColorsFor(dark).Tal, HighlightColorsFor(Qt::white).Tal);
    EXPECT_FALSE(editor.Modified);
}
