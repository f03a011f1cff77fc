// The object window, the new-object dialog, the drag-and-drop dialog and the
// desktop's message box.

#include "forms/Quillet_MoveCopyDialog.h"
#include "forms/Quillet_NewObject.h"
#include "forms/Quillet_ObjectInfo.h"
#include "lib/ObjectRecord.h"
#include "support/TestPrompts.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// Reads the cells from top to bottom, hidden rows included. Every row must have an item in the
// column: item() returns null for a cell that was not filled, and the result is used unchecked.
std::vector<std::string> Column(QTableWidget *grid, int column) {
    std::vector<std::string> texts;
    for (int row = 0; row < grid->rowCount(); ++row)
        texts.push_back(grid->item(row, column)->text().toStdString());
    return texts;
}

// Sends the events straight to the target, so the window need not be active. A key the target does
// not accept travels on to its parents, which is how Esc in a field can reach the dialog.
void PressKey(QWidget *target, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(target, &release);
}

// Runs the dialog modally; act works on it while it is open.  Returns the
// modal result, or nothing when act left the dialog open (it is then
// cancelled, so the loop ends).
template <class TDialog>
std::optional<int> RunModal(TDialog &dialog, const std::function<void(TDialog &)> &act,
                            std::function<void(TDialog &)> end) {
    // Has to be set up before exec(), which blocks until the dialog is closed; the callback runs
    // inside that loop. The references it captures stay valid because exec() returns before this
    // function does.
    bool leftOpen = false;
    WhenModal([&](QWidget *) {
        act(dialog);
        // Lets events posted by act take effect before the dialog's visibility is read.
        QApplication::processEvents();
        leftOpen = dialog.isVisible();
        if (leftOpen) {
            // The end function lets a test look at the dialog that is still open, but it must
            // close it, or exec() does not return. Without one the dialog is closed with -1.
            if (end)
                end(dialog);
            else
                dialog.done(-1);
        }
    });
    const int result = dialog.exec();
    // The result then comes from the closing above and not from act, so it is dropped.
    if (leftOpen)
        return std::nullopt;
    return result;
}

}  // namespace

// --- object window ----------------------------------------------------------

TEST(ObjectWindow, showsTheRecordRowByRow) {
    // One window shows all the records in turn, so values left over from the case before would be
    // noticed.
    TFormObject form;
    struct Case {
        // Signed, and a negative size is shown as it is: -7 becomes "-7 bytes".
        int32_t size;
        std::string sizeText;
        std::string metaType, contentType;   // a File shows its type once it is known
    };
    const std::vector<Case> cases = {{12, "12 bytes", "DTML Method", ""},
                                     {-7, "-7 bytes", "DTML Method", ""},
                                     {0, "0 bytes", "File", "text/css"}};
    for (const Case &c : cases) {
        TItem item;
        item.Id = "index_html";
        item.Title = "Start page";
        item.MetaType = c.metaType;
        item.ContentType = c.contentType;
        item.Size = c.size;
        item.DateTime = "2024/01/02 03:04:05";
        item.EditFile = "TheEditor_0";
        form.ShowObject(item);
        // Row 0 is blank in both columns, so "id" stands in row 1 and "content type" in row 7.
        EXPECT_EQ(Column(form.Info, 0),
                  (std::vector<std::string>{"", "id", "title", "meta type", "size", "last edit",
                                            "filename", "content type"}));
        const std::vector<std::string> values = {"",
                                                 "index_html",
                                                 "Start page",
                                                 c.metaType,
                                                 c.sizeText,
                                                 "2024/01/02 03:04:05",
                                                 "TheEditor_0",
                                                 c.contentType};
        EXPECT_EQ(Column(form.Info, 1), values);
        // InfoValues holds the same texts as the right column, with the row as index.
        EXPECT_EQ(form.InfoValues, values);
    }
}

TEST(ObjectWindow, everyRowIsInSight) {
    TFormObject form;
    form.show();
    // Before the first layout the grid does not have its real size, and the geometry checked below
    // would mean nothing.
    ASSERT_TRUE(WaitFor([&] { return form.Info->width() > 100; }));
    const int last = form.Info->rowCount() - 1;
    // The top of the last row plus its height is its lower edge, which must not lie below the
    // visible area.
    EXPECT_LE(form.Info->rowViewportPosition(last) + form.Info->rowHeight(last), form.Info->viewport()->height());
}

TEST(ObjectWindow, rightColumnFillsTheGridWhateverItsWidth) {
    TFormObject form;
    form.show();
    ASSERT_TRUE(WaitFor([&] { return form.Info->width() > 100; }));
    const int labels = form.Info->columnWidth(0);
    EXPECT_GE(labels, 75);
    // What the labels and 2 pixels leave over belongs to the right column: a grid 300 wide with
    // labels of 80 gives it 218.
    EXPECT_EQ(form.Info->columnWidth(1), form.Info->width() - labels - 2);

    form.setFixedSize(400, 155);
    ASSERT_TRUE(WaitFor([&] { return form.Info->width() > 300; }));
    // A wider window gives nothing to the labels; the whole gain goes to the right column.
    EXPECT_EQ(form.Info->columnWidth(0), labels);
    EXPECT_EQ(form.Info->columnWidth(1), form.Info->width() - labels - 2);
}

// What the user sees of the grid: every row shown has its label, whole
// (the cell holds the text and the style's margins either side).
TEST(ObjectWindow, everyRowShownHasItsLabelWhole) {
    TFormObject form;
    TItem item;
    item.Id = "style.css";
    item.MetaType = "File";
    item.ContentType = "text/css";
    form.ShowObject(item);
    form.show();
    ASSERT_TRUE(WaitFor([&] { return form.Info->width() > 100; }));
    const QFontMetrics metrics(form.Info->font());
    // The space on one side of a cell's text. With a margin of 3, a label 60 pixels wide needs a
    // cell of at least 66.
    const int margin = form.Info->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, form.Info) + 1;
    int shown = 0;
    for (int row = 0; row < form.Info->rowCount(); ++row) {
        if (form.Info->isRowHidden(row))
            continue;
        ++shown;
        const QString label = form.Info->item(row, 0)->text();
        EXPECT_FALSE(label.isEmpty()) << "row " << row << " is blank";
        EXPECT_GE(form.Info->visualItemRect(form.Info->item(row, 0)).width(),
                  metrics.horizontalAdvance(label) + 2 * margin)
            << label.toStdString();
    }
    // The grid has eight rows, and the first has a blank label, which the loop would report if the
    // row were shown. The seven others are all visible here because the record has a content type.
    EXPECT_EQ(shown, 7);
}

// --- new-object dialog -----------------------------------------------------

TEST(NewObjectDialog, closesThroughOkWithAnIdReturnCancelEscOrTheCloseBox) {
    struct Case {
        const char *name;
        std::function<void(TNewObject &)> act;
        std::optional<int> result;  // nothing: the dialog is still open
        bool cancelled;
        std::vector<std::string> messages;
    };
    // Ok ends with 1, and every way of cancelling ends with 2. An empty id keeps the dialog open
    // with a message, while blanks count as an id.
    const std::vector<Case> cases = {
        {"empty id is refused", [](TNewObject &d) { d.Ok->click(); }, std::nullopt, false,
         {"Must have id !"}},
        {"blanks are an id",
         [](TNewObject &d) {
             d.Id->setText(QStringLiteral("  "));
             d.Ok->click();
         },
         1, false, {}},
        {"Cancel", [](TNewObject &d) { d.Cancel->click(); }, 2, true, {}},
        {"close box",
         [](TNewObject &d) {
             d.Id->setText(QStringLiteral("x"));
             d.close();
         },
         2, true, {}},
        {"Esc in a field", [](TNewObject &d) { PressKey(d.Title, Qt::Key_Escape); }, 2, true, {}},
        {"Enter in the id",
         [](TNewObject &d) {
             d.Id->setText(QStringLiteral("x"));
             PressKey(d.Id, Qt::Key_Return);
         },
         1, false, {}},
        {"Enter with an empty id is refused as Ok is",
         [](TNewObject &d) { PressKey(d.Title, Qt::Key_Return); }, std::nullopt, false, {"Must have id !"}},
        {"Enter on the focused Ok button",
         [](TNewObject &d) {
             d.Id->setText(QStringLiteral("x"));
             d.Ok->setFocus();
             PressKey(d.Ok, Qt::Key_Enter);
         },
         1, false, {}},
        {"Enter on the focused Cancel button",
         [](TNewObject &d) {
             // With the id filled in, an Enter wrongly taken for Ok would close with 1 instead of
             // being refused, so the expected 2 tells the two buttons apart.
             d.Id->setText(QStringLiteral("x"));
             d.Cancel->setFocus();
             PressKey(d.Cancel, Qt::Key_Enter);
         },
         2, true, {}},
        {"Enter in the combo box",
         [](TNewObject &d) {
             d.Id->setText(QStringLiteral("x"));
             // In lower case this matches none of the kinds exactly, so it stands for typed text.
             // Enter must still act as Ok, and the count of 6 checked below shows that the list
             // did not grow.
             d.NewObject->setCurrentText(QStringLiteral("folder"));
             PressKey(d.NewObject, Qt::Key_Return);
         },
         1, false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // New for every case, so that Texts() holds the messages of this one alone.
        TTestPrompts prompts;
        TNewObject dialog;
        // Starts as true so that the check below fails if the closing function was never called.
        bool cancelledWhileOpen = true;
        const auto result = RunModal<TNewObject>(
            dialog, c.act, [&](TNewObject &d) {
                // Read before the click, since Cancel sets the flag itself.
                cancelledWhileOpen = d.Cancelled;
                d.Cancel->click();
            });
        EXPECT_EQ(result, c.result);
        // A dialog left open was closed through Cancel by the function above, so its flag
        // afterwards says nothing about the action tested. The value noted while it was open is
        // checked instead.
        if (c.result)
            EXPECT_EQ(dialog.Cancelled, c.cancelled);
        else
            EXPECT_FALSE(cancelledWhileOpen);
        EXPECT_EQ(prompts.Texts(), c.messages);
        EXPECT_EQ(dialog.NewObject->count(), 6) << "nothing typed joins the list";
    }
}

TEST(NewObjectDialog, offersTheKindsInTheirOrder) {
    TNewObject dialog;
    std::vector<std::string> kinds;
    for (int i = 0; i < dialog.NewObject->count(); ++i)
        kinds.push_back(dialog.NewObject->itemText(i).toStdString());
    EXPECT_EQ(kinds, (std::vector<std::string>{"DTML Method", "DTML Document", "Folder", "Page Template",
                                               "Script (Python)", "File"}));
}

TEST(NewObjectDialog, eachShowEmptiesTheFieldsAndKeepsTheChosenKind) {
    TTestPrompts prompts;
    TNewObject dialog;
    EXPECT_EQ(dialog.NewObject->currentText(), QStringLiteral("DTML Method"));

    // Both runs use the same dialog object. The first fills all the fields and picks another kind,
    // so the second can tell what a new show empties and what it keeps.
    RunModal<TNewObject>(
        dialog,
        [](TNewObject &d) {
            EXPECT_EQ(QApplication::focusWidget(), d.Id) << "the id has the focus first";
            d.Id->setText(QStringLiteral("old"));
            d.Title->setText(QStringLiteral("Old title"));
            d.Filename->setText(QStringLiteral("/tmp/old.html"));
            d.NewObject->setCurrentText(QStringLiteral("Folder"));
            d.Cancel->click();
        },
        {});
    // The flag must be set here, or finding it cleared in the second run would prove nothing.
    ASSERT_TRUE(dialog.Cancelled);

    RunModal<TNewObject>(
        dialog,
        [](TNewObject &d) {
            // Cleared by showing the dialog again, before any button is pressed.
            EXPECT_FALSE(d.Cancelled);
            EXPECT_TRUE(d.Id->text().isEmpty());
            EXPECT_TRUE(d.Title->text().isEmpty());
            EXPECT_TRUE(d.Filename->text().isEmpty());
            EXPECT_EQ(d.NewObject->currentText(), QStringLiteral("Folder"));
            d.Id->setText(QStringLiteral("new"));
            d.Ok->click();
        },
        {});
    EXPECT_FALSE(dialog.Cancelled);
    // The fields are emptied on the next show and not on closing, so their texts outlive the
    // dialog's run.
    EXPECT_EQ(dialog.Id->text(), QStringLiteral("new")) << "the caller reads the fields after Ok";
}

TEST(NewObjectDialog, browsePutsTheChosenFileIntoTheFileField) {
    TTestPrompts prompts;
    TNewObject dialog;
    dialog.Filename->setText(QStringLiteral("typed.html"));
    // The answers are used in order: the first Browse is cancelled and must leave the typed name
    // alone, the second returns a path that replaces it.
    prompts.FileAnswers = {std::nullopt, std::string("/home/u/page.html")};
    dialog.Button1->click();
    EXPECT_EQ(dialog.Filename->text(), QStringLiteral("typed.html")) << "cancelled";
    dialog.Button1->click();
    EXPECT_EQ(dialog.Filename->text(), QStringLiteral("/home/u/page.html"));
}

// --- drag-and-drop dialog ----------------------------------------------------

TEST(MoveCopyDialog, answersCopyMoveOrCancel) {
    struct Case {
        const char *name;
        std::function<void(TMoveCopyDialog &)> act;
        int result;
    };
    // Copy answers 13, Move 14, and the three ways of cancelling answer 2.
    const std::vector<Case> cases = {
        {"Copy", [](TMoveCopyDialog &d) { d.Copy->click(); }, 13},
        {"Move", [](TMoveCopyDialog &d) { d.Move->click(); }, 14},
        {"Cancel", [](TMoveCopyDialog &d) { d.Cancel->click(); }, 2},
        {"close box", [](TMoveCopyDialog &d) { d.close(); }, 2},
        {"Esc", [](TMoveCopyDialog &d) { PressKey(&d, Qt::Key_Escape); }, 2},
    };
    // Shared by all the cases, so a result kept from an earlier run would show up in the next.
    TMoveCopyDialog dialog;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = RunModal<TMoveCopyDialog>(
            dialog, c.act, [](TMoveCopyDialog &d) { d.done(-1); });
        EXPECT_EQ(result, c.result);
    }
}

TEST(MoveCopyDialog, altCPressesCopy_altMPressesMove_escCancels) {
    // Real key events on the shown dialog.  Alt+C belongs to Copy alone, so
    // it presses Copy instead of only moving the focus between two buttons.
    struct Case {
        const char *name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int result;
    };
    const std::vector<Case> cases = {
        {"Alt+C", Qt::Key_C, Qt::AltModifier, 13},
        {"Alt+M", Qt::Key_M, Qt::AltModifier, 14},
        {"Esc", Qt::Key_Escape, Qt::NoModifier, 2},
    };
    TMoveCopyDialog dialog;
    // The ampersand marks the Alt key of a button. Cancel has none, which leaves C to Copy.
    EXPECT_EQ(dialog.Copy->text(), QStringLiteral("&Copy"));
    EXPECT_EQ(dialog.Move->text(), QStringLiteral("&Move"));
    EXPECT_EQ(dialog.Cancel->text(), QStringLiteral("Cancel"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        bool wasActive = false;
        const auto result = RunModal<TMoveCopyDialog>(
            dialog,
            [&](TMoveCopyDialog &d) {
                // Mnemonics work in the active window. wasActive is checked on its own, so a
                // desktop that did not activate the dialog is not mistaken for a key that failed.
                d.activateWindow();
                wasActive = QTest::qWaitForWindowActive(&d);
                // QTest sends the key through Qt's shortcut handling, which the direct events of
                // PressKey are not meant to exercise.
                QTest::keyClick(&d, c.key, c.modifiers);
                // A button's mnemonic clicks it after its short press animation.
                WaitFor([&d] { return !d.isVisible(); }, 2000);
            },
            [](TMoveCopyDialog &d) { d.done(-1); });
        EXPECT_TRUE(wasActive);
        EXPECT_EQ(result, c.result);
    }
}

TEST(DesktopMessageBox, answersWithTheButtonPressed_andShowsItsTextAsPlainText) {
    struct Case {
        const char *Name;
        std::function<void(QMessageBox *)> Act;
        int Expected;
    };
    // Makes an action that clicks the button with this caption. The pointer is captured as it is,
    // so it must outlive the action, as the string literals below do.
    auto press = [](const char *caption) {
        return [caption](QMessageBox *box) {
            for (QAbstractButton *b : box->buttons())
                if (b->text().remove(QLatin1Char('&')) == QString::fromUtf8(caption))
                    return b->click();
            ADD_FAILURE() << "no button " << caption;
        };
    };
    // Trusting takes a press of that very button: Esc and Enter both answer mrCancel.
    const std::vector<Case> cases = {
        {"Trust this certificate", press("Trust this certificate"), mrTrust},
        {"Cancel", press("Cancel"), mrCancel},
        {"Esc", [](QMessageBox *box) { QTest::keyClick(box, Qt::Key_Escape); }, mrCancel},
        {"Enter", [](QMessageBox *box) { QTest::keyClick(box, Qt::Key_Return); }, mrCancel},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        std::string shown;
        // Starts with a value other than the expected one, so PlainText can only have come from
        // the box.
        Qt::TextFormat format = Qt::AutoText;
        WhenModal([&](QWidget *w) {
            auto *box = qobject_cast<QMessageBox *>(w);
            ASSERT_NE(box, nullptr);
            shown = box->text().toStdString();
            format = box->textFormat();
            c.Act(box);
        });
        // The tags in the text matter: with AutoText, Qt would take it for rich text and show a
        // bold word. text() returns the same string in either format, so it is the format check
        // that proves the tags are shown.
        const int answer = Prompts().Message(
            nullptr, TMessageRequest{"<b>zope</b>:443", TMsgIcon::Warning, {mrTrust, mrCancel}, mrCancel, mrCancel});
        EXPECT_EQ(answer, c.Expected);
        EXPECT_EQ(shown, "<b>zope</b>:443");
        EXPECT_EQ(format, Qt::PlainText);
    }
}
