// The built-in editor window, driven through a host that records what the
// window asks of it.

#include "forms/Quillet_TheEditor.h"
#include "support/TestPrompts.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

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
    EXPECT_EQ(editor.windowTitle(), QStringLiteral("Quillet TheEditor - object:/site/index_html"));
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
