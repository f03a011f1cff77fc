// The built-in editor window, driven through a host that records what the
// window asks of it.

#include "forms/Quillet_TheEditor.h"
#include "support/TestPrompts.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

class TRecordingHost : public TEditorHost {
public:
    bool SaveResult = true;
    std::vector<std::vector<std::string>> Saved;
    int Closed = 0;

    bool EditorSave(TTheEditor *window) override {
        Saved.push_back(window->EditorLines());
        return SaveResult;
    }
    void EditorClosed(TTheEditor *) override { ++Closed; }
};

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
    EXPECT_EQ(editor.windowTitle(), QStringLiteral("TheEditor"));
    editor.SetEditorObject("/site/index_html");
    EXPECT_EQ(editor.ObjectPath, "/site/index_html");
    // "[*]" is where the caption shows its mark while the text is changed.
    EXPECT_EQ(editor.windowTitle(), QStringLiteral("Quillet TheEditor - object:/site/index_html[*]"));
}

TEST(TheEditor, loadedLinesComeBackAsTheyWentIn) {
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"<dtml-var standard_html_header>", "", "\tindented", "last"},
        {"ends with an empty line", ""},
        {"Gr\xc3\xb6\xc3\x9f" "e \xe2\x82\xac"},
    };
    TRecordingHost host;
    TTheEditor editor(&host);
    for (const auto &lines : cases) {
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
    editor.Memo->moveCursor(QTextCursor::End);
    Type(editor.Memo, Qt::Key_Tab, QStringLiteral("\t"));
    Type(editor.Memo, Qt::Key_X, QStringLiteral("x"));
    EXPECT_TRUE(editor.Modified);
    EXPECT_EQ(editor.EditorLines(), (std::vector<std::string>{"abc\tx"}));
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
    for (const bool byExit : {true, false}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.name) + (byExit ? " (Exit)" : " (close box)"));
            TTestPrompts prompts;
            TRecordingHost host;
            host.SaveResult = c.storeSucceeds;
            TTheEditor editor(&host);
            editor.show();
            editor.LoadEditorText({"text"});
            if (c.modified) {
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
                EXPECT_EQ(q.EscapeButton, mrCancel);
            } else {
                EXPECT_TRUE(prompts.Messages.empty());
            }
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
    TTheEditor editor(&host), other(&host);
    const QFont before = other.Memo->font();
    QFont chosen = editor.Memo->font();
    chosen.setPointSize(before.pointSize() + 7);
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
    ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
}

// Where the selection is: line and column of its start, and its text.
struct TSelection {
    int Line, Column;
    std::string Text;
    bool operator==(const TSelection &o) const { return Line == o.Line && Column == o.Column && Text == o.Text; }
};

std::ostream &operator<<(std::ostream &out, const TSelection &s) {
    return out << "line " << s.Line << " column " << s.Column << " \"" << s.Text << "\"";
}

TSelection Selection(const TTheEditor &editor) {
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
    QTest::keyClick(editor.Memo, Qt::Key_X);
    QTest::keyClick(editor.Memo, Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(host.Saved.size(), 1u);
    EXPECT_EQ(host.Saved[0], (std::vector<std::string>{"xone"}));
    EXPECT_FALSE(editor.Modified);
    EXPECT_EQ(editor.Save->shortcut(), QKeySequence(QKeySequence::Save));
}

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
    c.setPosition(4);
    c.setPosition(7, QTextCursor::KeepAnchor);
    editor.Memo->setTextCursor(c);
    QTest::keyClick(editor.Memo, Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(editor.FindText->text(), QStringLiteral("two"));
    EXPECT_EQ(editor.FindText->selectedText(), QStringLiteral("two"));
    QTest::keyClick(editor.FindText, Qt::Key_Return);
    EXPECT_EQ(Selection(editor), (TSelection{1, 0, "two"}));

    // Esc in the text box closes the bar but types nothing.
    editor.Memo->setFocus();
    QTest::keyClick(editor.Memo, Qt::Key_Escape);
    EXPECT_FALSE(editor.FindBar->isVisible());
    QTest::keyClick(editor.Memo, Qt::Key_Escape);
    EXPECT_EQ(editor.EditorLines(), (std::vector<std::string>{"one two three", "two"}));
    EXPECT_FALSE(editor.Modified);
}
