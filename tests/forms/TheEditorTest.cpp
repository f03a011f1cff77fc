// The built-in editor window, driven through a host that records what the
// window asks of it.

#include "forms/Colors.h"
#include "forms/Highlighters.h"
#include "forms/Quillet_TheEditor.h"
#include "support/TestPrompts.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QMainWindow>
#include <QMessageBox>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTextBlock>
#include <QTime>
#include <QWindow>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Plays the owner of the editor window. It notes what the window hands over and answers a store
// with SaveResult, so a test can have the store refused without a server.
class TRecordingHost : public TEditorHost {
public:
    bool SaveResult = true;
    // One entry for every store the window asked for, with the lines it held at that moment.
    std::vector<std::vector<std::string>> Saved;
    int Closed = 0;
    // What the host does besides (show a message, put the server's text in).
    std::function<void(TTheEditor *)> OnSave;

    bool EditorSave(TTheEditor *window) override {
        // Taken before OnSave runs, because that function may put another text into the window.
        Saved.push_back(window->EditorLines());
        if (OnSave)
            OnSave(window);
        return SaveResult;
    }
    void EditorClosed(TTheEditor *) override { ++Closed; }
};

// The events carry the text as well as the key, because the text box inserts an event's text. They
// go straight to the target, so the window need not be active.
void Type(QWidget *target, int key, const QString &text) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &release);
}

const char *const kQuestion =
    "Text has changed and is not yet saved. Do you want to save it before closing ?";

}  // namespace

TEST(TheEditor, captionNamesTheObjectOnceOpenedForIt) {
    TRecordingHost host;
    TTheEditor editor(&host);
    // Without an object the caption is the bare name and has no place for the mark.
    EXPECT_EQ(editor.windowTitle(), QStringLiteral("TheEditor"));
    editor.SetEditorObject("/site/index_html");
    EXPECT_EQ(editor.ObjectPath, "/site/index_html");
    // "[*]" is where the caption shows its mark while the text is changed.
    EXPECT_EQ(editor.windowTitle(), QStringLiteral("Quillet TheEditor - object:/site/index_html[*]"));
}

TEST(TheEditor, loadedLinesComeBackAsTheyWentIn) {
    // No lines and one empty line are different things: a text document has at least one block
    // even when it is empty, yet the first case must come back without any line. The literal in
    // the last case is cut before "e" because that letter would otherwise be read as part of the
    // hex escape.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"<dtml-var standard_html_header>", "", "\tindented", "last"},
        {"ends with an empty line", ""},
        {"Gr\xc3\xb6\xc3\x9f" "e \xe2\x82\xac"},
    };
    TRecordingHost host;
    TTheEditor editor(&host);
    for (const auto &lines : cases) {
        // Set by hand, so the check below shows that loading clears the flag and does not merely
        // leave it alone.
        editor.Modified = true;
        editor.LoadEditorText(lines);
        EXPECT_FALSE(editor.Modified) << "loading is no change by the user";
        EXPECT_EQ(editor.EditorLines(), lines);
    }
}

TEST(TheEditor, typingMarksTheTextChangedAndTabInsertsATab) {
    TRecordingHost host;
    TTheEditor editor(&host);
    editor.show();
    editor.LoadEditorText({"abc"});
    ASSERT_FALSE(editor.Modified);
    // Loading leaves the cursor at the start, so without this the tab would go in front of "abc".
    editor.Memo->moveCursor(QTextCursor::End);
    Type(editor.Memo, Qt::Key_Tab, QStringLiteral("\t"));
    Type(editor.Memo, Qt::Key_X, QStringLiteral("x"));
    EXPECT_TRUE(editor.Modified);
    EXPECT_EQ(editor.EditorLines(), (std::vector<std::string>{"abc\tx"}));
    // The focus is still in the text box, so Tab did not move on to the next widget.
    EXPECT_EQ(editor.Memo, editor.focusWidget());
}

TEST(TheEditor, saveClearsTheMarkOnlyWhenTheStoreSucceeded) {
    for (bool stored : {true, false}) {
        SCOPED_TRACE(stored ? "stored" : "refused");
        TTestPrompts prompts;
        TRecordingHost host;
        host.SaveResult = stored;
        TTheEditor editor(&host);
        editor.show();
        editor.LoadEditorText({"one"});
        Type(editor.Memo, Qt::Key_A, QStringLiteral("a"));
        editor.Save->trigger();
        ASSERT_EQ(host.Saved.size(), 1u);
        // Changed and stored are opposites here: after a refused store the text still counts as
        // unsaved.
        EXPECT_EQ(editor.Modified, !stored);

        // A refused store keeps the text protected by the closing question.
        prompts.Answers = {mrCancel};
        editor.close();
        EXPECT_EQ(prompts.Texts().size(), stored ? 0u : 1u);
        EXPECT_EQ(host.Closed, stored ? 1 : 0);
    }
}

TEST(TheEditor, closingAsksOnceAndTellsTheHostOnce) {
    struct Case {
        const char *name;
        bool modified;
        // mrNone means that no question is expected, so no answer is prepared.
        int answer;
        bool storeSucceeds;
        size_t saves;
        bool closes;
    };
    const std::vector<Case> cases = {
        {"unchanged text closes without a question", false, mrNone, true, 0, true},
        {"No closes without storing", true, mrNo, true, 0, true},
        {"Cancel stays open", true, mrCancel, true, 0, false},
        {"Yes stores, then closes", true, mrYes, true, 1, true},
        {"Yes with a refused store stays open", true, mrYes, false, 1, false},
    };
    // Runs all five cases twice, since the Exit action and the window's close box have to behave
    // alike.
    for (const bool byExit : {true, false}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.name) + (byExit ? " (Exit)" : " (close box)"));
            TTestPrompts prompts;
            TRecordingHost host;
            host.SaveResult = c.storeSucceeds;
            // The window lives on the stack, so closing must hide it and not delete it. That is
            // also what lets the checks below look at it after it was closed.
            TTheEditor editor(&host);
            editor.show();
            editor.LoadEditorText({"text"});
            if (c.modified) {
                // Typing at the end turns "text" into "textb", the text that must still be there
                // if the window stays open.
                editor.Memo->moveCursor(QTextCursor::End);
                Type(editor.Memo, Qt::Key_B, QStringLiteral("b"));
            }
            if (c.answer != mrNone)
                prompts.Answers = {c.answer};

            if (byExit)
                editor.Exit->trigger();
            else
                editor.close();

            if (c.modified) {
                ASSERT_EQ(prompts.Messages.size(), 1u);
                const TMessageRequest &q = prompts.Messages[0];
                EXPECT_EQ(q.Text, kQuestion);
                EXPECT_EQ(q.Icon, TMsgIcon::Question);
                EXPECT_EQ(q.Buttons, (std::vector<int>{mrYes, mrNo, mrCancel}));
                // Esc on the question means Cancel, so it keeps the window and its text.
                EXPECT_EQ(q.EscapeButton, mrCancel);
            } else {
                EXPECT_TRUE(prompts.Messages.empty());
            }
            // A refused store has been asked for as well, so it counts as one even though the
            // window stays open.
            EXPECT_EQ(host.Saved.size(), c.saves);
            EXPECT_EQ(host.Closed, c.closes ? 1 : 0);
            EXPECT_EQ(editor.isVisible(), !c.closes);
            if (!c.closes) {
                EXPECT_TRUE(editor.Modified) << "the text is still protected";
                EXPECT_EQ(editor.EditorLines(), (std::vector<std::string>{"textb"}));
            }

            // Whatever comes after a close neither asks again nor closes twice.
            if (c.closes) {
                const size_t asked = prompts.Messages.size();
                editor.close();
                editor.Exit->trigger();
                EXPECT_EQ(prompts.Messages.size(), asked);
                EXPECT_EQ(host.Closed, 1);
            }
        }
    }
}

TEST(TheEditor, fontDialogChangesThisWindowsTextOnly) {
    TTestPrompts prompts;
    TRecordingHost host;
    // Both windows start with the same font, so the second one serves as the measure for the
    // first.
    TTheEditor editor(&host), other(&host);
    const QFont before = other.Memo->font();
    QFont chosen = editor.Memo->font();
    // Given relative to the present size, so the chosen font differs from it whatever the
    // desktop's default is.
    chosen.setPointSize(before.pointSize() + 7);
    // The first dialog is cancelled and the second returns the larger font.
    prompts.FontAnswers = {std::nullopt, chosen};
    editor.CallFontDialog->trigger();
    EXPECT_EQ(editor.Memo->font(), before) << "cancelled";
    editor.CallFontDialog->trigger();
    EXPECT_EQ(editor.Memo->font().pointSize(), before.pointSize() + 7);
    EXPECT_EQ(other.Memo->font(), before);
}

namespace {

// The window shown and active, as shortcuts need it.
void ShowActive(TTheEditor &editor) {
    editor.show();
    editor.activateWindow();
    // The assertion leaves this function but not the calling test, which goes on with the failure
    // recorded.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
}

// Where the selection is: line and column of its start, and its text.
struct TSelection {
    // Both count from 0, unlike the line numbers that CursorLine returns.
    int Line, Column;
    std::string Text;
    bool operator==(const TSelection &o) const { return Line == o.Line && Column == o.Column && Text == o.Text; }
};

// GoogleTest uses this to print both selections when a comparison fails.
std::ostream &operator<<(std::ostream &out, const TSelection &s) {
    return out << "line " << s.Line << " column " << s.Column << " \"" << s.Text << "\"";
}

TSelection Selection(const TTheEditor &editor) {
    // A copy of the editor's cursor, so moving it does not disturb the selection on screen. The
    // text is read first because setPosition drops the copy's selection. With nothing selected,
    // the result is the cursor's place and an empty text.
    QTextCursor c = editor.Memo->textCursor();
    const QString text = c.selectedText();
    c.setPosition(c.selectionStart());
    return {c.blockNumber(), c.positionInBlock(), text.toStdString()};
}

}  // namespace

TEST(TheEditor, ctrlSSavesAsTheSaveActionDoes) {
    TRecordingHost host;
    TTheEditor editor(&host);
    ShowActive(editor);
    editor.LoadEditorText({"one"});
    // The cursor stands at the start after loading, which makes the stored line "xone".
    QTest::keyClick(editor.Memo, Qt::Key_X);
    QTest::keyClick(editor.Memo, Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(host.Saved.size(), 1u);
    EXPECT_EQ(host.Saved[0], (std::vector<std::string>{"xone"}));
    EXPECT_FALSE(editor.Modified);
    EXPECT_EQ(editor.Save->shortcut(), QKeySequence(QKeySequence::Save));
}

// The steps build on each other: each starts from the match, the search text and the status that
// the step before left. A step put in between changes what the later ones must find.
TEST(TheEditor, findBarGoesFromMatchToMatchRoundTheEndAndClosesWithEsc) {
    TRecordingHost host;
    TTheEditor editor(&host);
    ShowActive(editor);
    editor.LoadEditorText({"alpha beta", "Beta gamma", "delta beta"});
    EXPECT_FALSE(editor.FindBar->isVisible());

    QTest::keyClick(editor.Memo, Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(editor.FindBar->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), editor.FindText);

    struct Step {
        const char *Name;
        std::function<void()> Keys;
        TSelection Expected;
        const char *Status;
    };
    QWidget *field = editor.FindText;
    const std::vector<Step> steps = {
        {"typing finds the first match", [&] { QTest::keyClicks(field, QStringLiteral("bet")); },
         {0, 6, "bet"}, ""},
        {"and grows it with the text", [&] { QTest::keyClick(field, Qt::Key_A); }, {0, 6, "beta"}, ""},
        {"Return: the next, case ignored", [&] { QTest::keyClick(field, Qt::Key_Return); }, {1, 0, "Beta"}, ""},
        {"F3: the next again", [&] { QTest::keyClick(field, Qt::Key_F3); }, {2, 6, "beta"}, ""},
        {"past the end round to the start", [&] { QTest::keyClick(field, Qt::Key_Return); }, {0, 6, "beta"},
         "Wrapped around"},
        {"Shift+Return: back round the start", [&] { QTest::keyClick(field, Qt::Key_Return, Qt::ShiftModifier); },
         {2, 6, "beta"}, "Wrapped around"},
        {"Shift+F3: the previous", [&] { QTest::keyClick(field, Qt::Key_F3, Qt::ShiftModifier); },
         {1, 0, "Beta"}, ""},
        {"a text that is not there", [&] { QTest::keyClick(field, Qt::Key_X); }, {1, 0, "Beta"}, "Not found"},
        {"Next button", [&] {
             // Takes back the "x" of the step before. The search text is "beta" again, its match
             // is still the one at 1,0, and so the button moves on to 2,6.
             QTest::keyClick(field, Qt::Key_Backspace);
             editor.FindNextButton->click();
         },
         {2, 6, "beta"}, ""},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.Name);
        step.Keys();
        EXPECT_EQ(Selection(editor), step.Expected);
        EXPECT_EQ(editor.FindStatus->text(), QString::fromUtf8(step.Status));
    }

    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_FALSE(editor.FindBar->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), editor.Memo);
    // F3 with the bar closed still finds the last text.
    QTest::keyClick(editor.Memo, Qt::Key_F3);
    // The search went on from the last match at 2,6 and so came round to the first.
    EXPECT_EQ(Selection(editor), (TSelection{0, 6, "beta"}));
    EXPECT_FALSE(editor.Modified) << "finding changes no text";
    EXPECT_TRUE(host.Saved.empty());
}

TEST(TheEditor, findTakesTheSelectedWordAndEscInTheTextLeavesItAlone) {
    TRecordingHost host;
    TTheEditor editor(&host);
    ShowActive(editor);
    editor.LoadEditorText({"one two three", "two"});
    QTextCursor c = editor.Memo->textCursor();
    // The first position sets the anchor and the second moves the cursor: characters 4 to 7 of
    // "one two three" are "two".
    c.setPosition(4);
    c.setPosition(7, QTextCursor::KeepAnchor);
    editor.Memo->setTextCursor(c);
    QTest::keyClick(editor.Memo, Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(editor.FindText->text(), QStringLiteral("two"));
    // The word is selected in the field too, so typing would replace it.
    EXPECT_EQ(editor.FindText->selectedText(), QStringLiteral("two"));
    QTest::keyClick(editor.FindText, Qt::Key_Return);
    EXPECT_EQ(Selection(editor), (TSelection{1, 0, "two"}));

    // Esc in the text box closes the bar but types nothing.
    editor.Memo->setFocus();
    QTest::keyClick(editor.Memo, Qt::Key_Escape);
    EXPECT_FALSE(editor.FindBar->isVisible());
    // The bar is closed by now, so this Esc reaches the text box with nothing left to close.
    QTest::keyClick(editor.Memo, Qt::Key_Escape);
    EXPECT_EQ(editor.EditorLines(), (std::vector<std::string>{"one two three", "two"}));
    EXPECT_FALSE(editor.Modified);
}

namespace {

// The widget of the window by its object name.
template <typename T> T *Named(QWidget &window, const char *name) {
    // Searches all the descendants of the window and also returns null when the widget of that
    // name has another type. A missing one is reported here but still returned, so callers that
    // use the pointer at once depend on its existence.
    T *found = window.findChild<T *>(QString::fromUtf8(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// The caption as the desktop shows it, its modified mark in place.
QString ShownCaption(const TTheEditor &editor) { return editor.windowHandle()->title(); }

// The line the cursor is on, and its text.
std::pair<int, std::string> CursorLine(const TTheEditor &editor) {
    // Counts from 1, as the numbers beside the text do, while blockNumber counts from 0.
    const QTextBlock block = editor.Memo->textCursor().block();
    return {block.blockNumber() + 1, block.text().toStdString()};
}

std::vector<std::string> Numbered(int count) {
    std::vector<std::string> lines;
    for (int i = 1; i <= count; ++i)
        lines.push_back("line " + std::to_string(i));
    return lines;
}

}  // namespace

TEST(TheEditor, plainTextReadsOnTheBackgroundInTheColourAskedForOrOneThatReads) {
    struct Case {
        const char *Name;
        QColor Text, Background;
        // If false, the test demands no particular colour, just one that follows the
        // highlighting's rule and can be read.
        bool Kept;   // the colour asked for reads as it is
    };
    const QColor dark(0x20, 0x20, 0x28);
    const std::vector<Case> cases = {
        {"the desktop's text colour on a dark background", ColorFromValue(int32_t(0x80000008u)), dark, false},
        {"black on black", Qt::black, QColor(0x10, 0x10, 0x10), false},
        {"pale yellow on white", QColor(0xFF, 0xFF, 0x66), Qt::white, false},
        {"light grey on a dark background", QColor(0xE0, 0xE0, 0xE0), dark, true},
        {"blue on white", QColor(0, 0, 0xFF), Qt::white, true},
    };
    // Both kinds are needed: without a highlighter the palette alone colours the plain text, while
    // a highlighter could colour it on its own.
    for (const char *metaType : {"File", "DTML Method"}) {   // without a highlighter and with one
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(metaType) + ": " + c.Name);
            TRecordingHost host;
            TTheEditor editor(&host);
            editor.SetSourceKind(metaType, "text/plain");
            editor.SetEditorColors(c.Text, c.Background);
            ShowActive(editor);
            // The wide capitals have broad strokes. Thin, smoothed letters may not have a single
            // pixel in the full text colour, and the measurement below looks for the strongest
            // one.
            QTest::keyClicks(editor.Memo, QStringLiteral("plain words WWWW MMMM HHHH"));
            const QColor shown = editor.Memo->palette().color(QPalette::Text);
            EXPECT_EQ(shown, HighlightColorsFor(c.Background, c.Text).Text) << "the highlighting's rule";
            if (c.Kept)
                EXPECT_EQ(shown, c.Text.toRgb());
            // What the user sees: the strongest ink on the typed line reads
            // (the text cursor, drawn as the background's inverse, left out).
            const QImage image = editor.Memo->viewport()->grab().toImage();
            // Widened by 3 pixels on both sides, so the edges of the text cursor are left out too.
            // Its strong contrast would hide unreadable letters.
            const QRect cursor = editor.Memo->cursorRect().adjusted(-3, 0, 3, 0);
            // Nothing below the typed line is looked at, and the limit stays inside the image.
            const int bottom = std::min(image.height(), cursor.bottom() + 2);
            // Starts at 1, the ratio of two equal colours. Black on nearly black stays close to
            // that, so the colour must have been replaced to pass the check below.
            double best = 1;
            for (int y = 0; y < bottom; ++y)
                for (int x = 0; x < image.width(); ++x)
                    if (!cursor.contains(x, y))
                        best = std::max(best, ContrastRatio(image.pixelColor(x, y), c.Background));
            EXPECT_GE(best, 4.5);
        }
    }
}

TEST(TheEditor, lineNumbersStandLeftOfTheTextAndAClickSelectsTheLine) {
    TRecordingHost host;
    TTheEditor editor(&host);
    ShowActive(editor);
    // Nine lines need one digit, which gives the narrow margin that is compared with the one for
    // 1000 lines.
    editor.LoadEditorText(Numbered(9));
    QWidget *margin = Named<QWidget>(editor, "LineNumbers");
    ASSERT_NE(margin, nullptr);
    EXPECT_TRUE(margin->isVisible());
    const int narrow = margin->width();
    EXPECT_GT(narrow, 0);
    // The text starts right of the margin.
    EXPECT_GE(editor.Memo->viewport()->geometry().left(), margin->geometry().right());
    // Numbers are painted: the margin holds more than its own colour.
    const QImage image = margin->grab().toImage();
    // The pixel in the corner serves as the margin's own colour, and one that differs from it is
    // enough.
    bool inked = false;
    for (int y = 0; y < image.height() && !inked; ++y)
        for (int x = 0; x < image.width() && !inked; ++x)
            inked = image.pixel(x, y) != image.pixel(0, 0);
    EXPECT_TRUE(inked);

    // Block 3 counts from 0 and is the fourth line. The height comes from the text area and is
    // used for the click in the margin, so it relies on both starting at the same height.
    const QRect fourth = editor.Memo->cursorRect(QTextCursor(editor.Memo->document()->findBlockByNumber(3)));
    QTest::mouseClick(margin, Qt::LeftButton, Qt::NoModifier, QPoint(margin->width() / 2, fourth.center().y()));
    // The selection covers the line's text without the line break after it.
    EXPECT_EQ(Selection(editor), (TSelection{3, 0, "line 4"}));
    EXPECT_EQ(QApplication::focusWidget(), editor.Memo);

    // Four digits need a wider margin.
    editor.LoadEditorText(Numbered(1000));
    EXPECT_GT(margin->width(), narrow);
    EXPECT_GE(editor.Memo->viewport()->geometry().left(), margin->geometry().right());
    EXPECT_FALSE(editor.Modified);
}

TEST(TheEditor, ctrlGGoesToTheLineOfTheNumberTypedAndSaysWhenThereIsNone) {
    TRecordingHost host;
    TTheEditor editor(&host);
    ShowActive(editor);
    editor.LoadEditorText(Numbered(30));
    QToolBar *bar = Named<QToolBar>(editor, "GoToBar");
    QLineEdit *field = Named<QLineEdit>(editor, "GoToLineText");
    QLabel *status = Named<QLabel>(editor, "GoToStatus");
    ASSERT_TRUE(bar && field && status);
    EXPECT_FALSE(bar->isVisible());

    QTest::keyClick(editor.Memo, Qt::Key_G, Qt::ControlModifier);
    ASSERT_TRUE(bar->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), field);
    // The present line number is filled in and selected, so the digits typed next replace it: the
    // field then holds "17" and not "117".
    EXPECT_EQ(field->selectedText(), QStringLiteral("1")) << "where the cursor is";
    QTest::keyClicks(field, QStringLiteral("17"));
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(CursorLine(editor), (std::pair<int, std::string>{17, "line 17"}));
    // A line that exists closes the bar and returns the focus to the text, while the wrong number
    // below keeps the bar open for another try.
    EXPECT_FALSE(bar->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), editor.Memo);

    // A line that is not there: said, and the cursor stays.
    QTest::keyClick(editor.Memo, Qt::Key_G, Qt::ControlModifier);
    QTest::keyClicks(field, QStringLiteral("99"));
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(status->text(), QStringLiteral("No line 99: the lines are numbered 1 to 30"));
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(CursorLine(editor).first, 17);
    // The Go button, then Esc closes the bar.
    QTest::keyClicks(field, QStringLiteral("5"));
    QTest::mouseClick(Named<QPushButton>(editor, "GoToLineButton"), Qt::LeftButton);
    EXPECT_EQ(CursorLine(editor).first, 5);
    // The Go button has closed the bar, so it is opened again for the Esc.
    QTest::keyClick(editor.Memo, Qt::Key_G, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_FALSE(bar->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), editor.Memo);
    EXPECT_FALSE(editor.Modified);
}

TEST(TheEditor, zopesErrorLineIsTheLineZopeMeansAndCtrlGCountsTheEditorsLines) {
    // The sources as Zope sends them back with a complaint.
    const std::string script = "## Script (Python) \"ps\"\n##bind container=container\n##bind context=context\n"
                               "##bind namespace=\n##bind script=script\n##bind subpath=traverse_subpath\n"
                               "##parameters=a\n##title=\n##\n## Errors:\n"
                               "##  Line 3: SyntaxError: '(' was never closed at statement: 'return (a'\n"
                               "##\nx = a\n\nreturn (a\n";
    const std::string pt = "<!-- Page Template Diagnostics\n Compilation failed\n"
                           " chameleon.exc.CompilationError: Bad attribute for namespace 'tal'\n\n"
                           " - String:     \"bogus\"\n - Location:   (line 2: col 3)\n-->\n<div>\n<p tal:bogus=\"x\">\n</div>";
    struct Case {
        const char *MetaType;
        std::string Source;
        int ZopeLine;
        std::string Line;   // the line Zope means
    };
    const std::vector<Case> cases = {
        {"Script (Python)", script, 3, "return (a"},
        {"Page Template", pt, 2, "<p tal:bogus=\"x\">"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.MetaType);
        TRecordingHost host;
        TTheEditor editor(&host);
        // The kind is set before the source is loaded, since scripts and page templates carry the
        // complaint in different forms.
        editor.MetaType = c.MetaType;
        editor.SetSourceKind(c.MetaType);
        ShowActive(editor);
        QPushButton *button = Named<QPushButton>(editor, "DiagnosticLineButton");
        ASSERT_NE(button, nullptr);
        EXPECT_FALSE(button->isVisible());
        editor.LoadSource(c.Source);
        ASSERT_TRUE(button->isVisible());
        // The text is compared with its ampersand, which marks L as the button's Alt key.
        EXPECT_EQ(button->text(), QStringLiteral("Go to Zope's &line %1").arg(c.ZopeLine));
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(CursorLine(editor).second, c.Line);
        EXPECT_EQ(QApplication::focusWidget(), editor.Memo);

        // F8 does the same from anywhere; Ctrl+G takes the editor's own numbers.
        QTest::keyClick(editor.Memo, Qt::Key_Home, Qt::ControlModifier);
        // The cursor was sent to the start of the text just before, so F8 has to move it to pass.
        QTest::keyClick(editor.Memo, Qt::Key_F8);
        EXPECT_EQ(CursorLine(editor).second, c.Line);
        QTest::keyClick(editor.Memo, Qt::Key_G, Qt::ControlModifier);
        QTest::keyClicks(editor.GoToLineText, QString::number(c.ZopeLine));
        QTest::keyClick(editor.GoToLineText, Qt::Key_Return);
        // The same number now means the editor's own line. For the script, Ctrl+G with 3 ends in
        // the header and not at "return (a".
        EXPECT_EQ(CursorLine(editor).first, c.ZopeLine);

        // A store the server takes without complaint: nothing to go to.
        host.OnSave = [](TTheEditor *w) { w->ShowStoredText("return 1\n"); };
        // The host puts the complaint-free source into the window while the store is still
        // running, and then reports success.
        QTest::keyClick(editor.Memo, Qt::Key_S, Qt::ControlModifier);
        EXPECT_FALSE(button->isVisible());
        // The action is switched off along with the hidden button, so there is no other way to a
        // line that no longer applies.
        EXPECT_FALSE(editor.GoToDiagnostic->isEnabled());
    }
}

TEST(TheEditor, replaceTakesMatchesOneByOneOrAllAtOnceAndMatchCaseTellsThemApart) {
    TRecordingHost host;
    TTheEditor editor(&host);
    ShowActive(editor);
    editor.LoadEditorText({"alpha beta", "Beta gamma", "delta beta"});
    QLineEdit *replace = Named<QLineEdit>(editor, "ReplaceText");
    QCheckBox *matchCase = Named<QCheckBox>(editor, "FindMatchCase");
    ASSERT_TRUE(replace && matchCase);

    QTest::keyClick(editor.Memo, Qt::Key_F, Qt::ControlModifier);
    EXPECT_FALSE(replace->isVisible()) << "Ctrl+F only finds";
    // Pressed in the find field, Ctrl+H adds the replace field to the open bar and leaves the
    // focus where it is.
    QTest::keyClick(editor.FindText, Qt::Key_H, Qt::ControlModifier);
    ASSERT_TRUE(replace->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), editor.FindText);

    QWidget *field = editor.FindText;
    struct Step {
        const char *Name;
        std::function<void()> Keys;
        std::vector<std::string> Lines;
        // Left empty where the selection does not matter, as after the undo.
        std::optional<TSelection> Expected;
        const char *Status;
    };
    const std::vector<Step> steps = {
        {"typing finds, case ignored", [&] { QTest::keyClicks(field, QStringLiteral("beta")); },
         {"alpha beta", "Beta gamma", "delta beta"}, TSelection{0, 6, "beta"}, ""},
        {"Match case: the same match", [&] { QTest::mouseClick(matchCase, Qt::LeftButton); },
         {"alpha beta", "Beta gamma", "delta beta"}, TSelection{0, 6, "beta"}, ""},
        {"Return in the replace field replaces it and goes past \"Beta\"",
         [&] {
             // Clicked to get the focus, which until now was in the find field.
             QTest::mouseClick(replace, Qt::LeftButton);
             QTest::keyClicks(replace, QStringLiteral("BETA"));
             QTest::keyClick(replace, Qt::Key_Return);
         },
         {"alpha BETA", "Beta gamma", "delta beta"}, TSelection{2, 6, "beta"}, "1 match"},
        {"Alt+R replaces the last one", [&] { QTest::keyClick(replace, Qt::Key_R, Qt::AltModifier); },
         {"alpha BETA", "Beta gamma", "delta BETA"}, TSelection{2, 10, ""}, "Not found"},
        {"Alt+M: case ignored again, Alt+A replaces all three",
         [&] {
             QTest::keyClick(replace, Qt::Key_M, Qt::AltModifier);
             // The box changes after the key's press animation. Alt+A must wait for that: while
             // case still counts, "beta" matches nothing in the text.
             WaitFor([&] { return !matchCase->isChecked(); }, 2000);
             // Selects the "BETA" typed earlier, so "b" replaces it and is not added to it.
             replace->selectAll();
             QTest::keyClicks(replace, QStringLiteral("b"));
             QTest::keyClick(replace, Qt::Key_A, Qt::AltModifier);
         },
         {"alpha b", "b gamma", "delta b"}, TSelection{2, 7, ""}, "Replaced 3"},
        {"one undo takes all three back", [&] { QTest::keyClick(editor.Memo, Qt::Key_Z, Qt::ControlModifier); },
         {"alpha BETA", "Beta gamma", "delta BETA"}, std::nullopt, "Replaced 3"},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.Name);
        step.Keys();
        // A button's key clicks it after its short press animation.
        WaitFor([&] { return editor.EditorLines() == step.Lines; }, 2000);
        EXPECT_EQ(editor.EditorLines(), step.Lines);
        if (step.Expected)
            EXPECT_EQ(Selection(editor), *step.Expected);
        EXPECT_EQ(editor.FindStatus->text(), QString::fromUtf8(step.Status));
    }
    // Undo takes back the text but not the options of the find bar.
    EXPECT_FALSE(matchCase->isChecked());
    EXPECT_TRUE(editor.Modified);

    // A read-only source is not replaced in.
    TTheEditor readOnly(&host);
    // The byte 0xFF does not occur in UTF-8, so the source cannot be taken as text and the window
    // is expected to be read-only.
    readOnly.LoadSource("\xff beta");
    ShowActive(readOnly);
    QTest::keyClick(readOnly.Memo, Qt::Key_H, Qt::ControlModifier);
    EXPECT_FALSE(Named<QPushButton>(readOnly, "ReplaceAllButton")->isEnabled());
    EXPECT_FALSE(Named<QPushButton>(readOnly, "ReplaceButton")->isEnabled());
}

TEST(TheEditor, findSaysWrappedAroundOnlyWhenItWentRoundToAnotherMatch) {
    TRecordingHost host;
    TTheEditor editor(&host);
    ShowActive(editor);
    // The single match starts at column 8, behind "the " and "one ". All the steps must leave it
    // selected, even the last one, which finds nothing.
    editor.LoadEditorText({"the one match here", "and nothing else"});
    QTest::keyClick(editor.Memo, Qt::Key_F, Qt::ControlModifier);
    QWidget *field = editor.FindText;
    struct Step {
        const char *Name;
        std::function<void()> Keys;
        const char *Status;
    };
    const std::vector<Step> steps = {
        {"typing finds the only match", [&] { QTest::keyClicks(field, QStringLiteral("match")); }, "1 match"},
        {"Return stays on it", [&] { QTest::keyClick(field, Qt::Key_Return); }, "1 match"},
        {"Shift+Return too", [&] { QTest::keyClick(field, Qt::Key_Return, Qt::ShiftModifier); }, "1 match"},
        {"from the end round to it",
         [&] {
             // From the end of the text the search has to go round, but it comes to the one match
             // there is, so the status gives the count and not "Wrapped around".
             editor.Memo->moveCursor(QTextCursor::End);
             QTest::keyClick(field, Qt::Key_F3);
         },
         "1 match"},
        {"none", [&] { QTest::keyClick(field, Qt::Key_X); }, "Not found"},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.Name);
        step.Keys();
        EXPECT_EQ(editor.FindStatus->text(), QString::fromUtf8(step.Status));
        EXPECT_EQ(Selection(editor), (TSelection{0, 8, "match"}));
    }
}

TEST(TheEditor, theCaptionMarksAChangedTextAndTheStatusBarTellsWhenItWasStored) {
    TRecordingHost host;
    TTheEditor editor(&host);
    editor.SetEditorObject("/site/ps");
    editor.LoadSource("abc");
    // Shown before the caption is first read, because ShownCaption uses the native window, which
    // does not exist until then.
    ShowActive(editor);
    const QString caption = QStringLiteral("Quillet TheEditor - object:/site/ps");
    QLabel *saved = Named<QLabel>(editor, "SavedStatus");
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(ShownCaption(editor), caption);

    QTest::keyClick(editor.Memo, Qt::Key_X);
    EXPECT_EQ(ShownCaption(editor), caption + QStringLiteral("*"));
    // Undone back to the fetched text: unchanged again.
    QTest::keyClick(editor.Memo, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(ShownCaption(editor), caption);
    EXPECT_FALSE(editor.Modified);

    QTest::keyClick(editor.Memo, Qt::Key_Y);
    // The first attempt is refused, so the mark must stay and no time may appear. The same text is
    // then stored with success below.
    host.SaveResult = false;
    QTest::keyClick(editor.Memo, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(ShownCaption(editor), caption + QStringLiteral("*")) << "a refused store";
    EXPECT_EQ(saved->text(), QString());

    host.SaveResult = true;
    // One second of room on both sides of the store.
    const QTime before = QTime::currentTime().addMSecs(-1000);
    QTest::keyClick(editor.Memo, Qt::Key_S, Qt::ControlModifier);
    const QTime after = QTime::currentTime().addMSecs(1000);
    EXPECT_EQ(ShownCaption(editor), caption);
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("^Saved (\\d\\d:\\d\\d:\\d\\d)$")).match(saved->text());
    ASSERT_TRUE(m.hasMatch()) << saved->text().toStdString();
    const QTime at = QTime::fromString(m.captured(1), QStringLiteral("HH:mm:ss"));
    // The label has whole seconds, so the lower limit is cut to its second as well. With a limit
    // of 12:00:04.300, a label of 12:00:04 would otherwise count as too early.
    EXPECT_TRUE(at >= before.addMSecs(-before.msec()) && at <= after) << saved->text().toStdString();
    EXPECT_TRUE(saved->isVisible());
}

TEST(TheEditor, theHostsMessagesDuringAStoreStayInFrontOfTheEditor) {
    // The desktop's own message box, over the host's window as the host asks.
    QMainWindow mainWindow;
    mainWindow.show();
    TRecordingHost host;
    host.SaveResult = false;
    // The host asks for its own window as the parent, as it would without knowing that the editor
    // is in front.
    host.OnSave = [&](TTheEditor *) {
        Prompts().Message(&mainWindow, TMessageRequest{"The source was not stored.", TMsgIcon::Warning, {mrOk}, mrOk,
                                                       mrOk});
    };
    TTheEditor editor(&host, &mainWindow);
    ShowActive(editor);
    QWidget *over = nullptr;
    QWindow *transient = nullptr;
    bool shown = false;
    // Set up before the key is sent, because the message box blocks inside the store until it is
    // closed. The callback notes where the box belongs and then rejects it, which lets the store
    // go on.
    WhenModal([&](QWidget *box) {
        shown = true;
        over = box->parentWidget();
        transient = box->windowHandle() ? box->windowHandle()->transientParent() : nullptr;
        if (auto *dialog = qobject_cast<QDialog *>(box))
            dialog->reject();
    });
    QTest::keyClick(editor.Memo, Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(shown);
    EXPECT_EQ(over, &editor);
    // The desktop keeps a window above its transient parent, so this link matters for the stacking
    // as well as the widget's parent.
    EXPECT_EQ(transient, editor.windowHandle());
    // Outside a store the host's messages go where it asks.
    WhenModal([&](QWidget *box) {
        over = box->parentWidget();
        if (auto *dialog = qobject_cast<QDialog *>(box))
            dialog->reject();
    });
    Prompts().Message(&mainWindow, TMessageRequest{"Something else.", TMsgIcon::Information, {mrOk}, mrOk, mrOk});
    // With the store over, the parent is again the window the caller named, so the change of
    // parent must end with the store.
    EXPECT_EQ(over, &mainWindow);
}
