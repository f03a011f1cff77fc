// The settings window driven as a user drives it, on the offscreen platform.

#include "SettingsFixture.h"
#include "forms/QtText.h"

#include "lib/Errors.h"
#include "net/Server.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include <cstring>
#include <functional>

namespace {

std::string Text(const QLineEdit *edit) { return edit->text().toStdString(); }

// Waits until the window is active, because hasFocus() on a child stays false in an inactive
// window. The ASSERT needs a function returning void, and when it fails it leaves this helper but
// not the calling test, which goes on with the failure recorded.
void ShowActive(TSettings *window) {
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
}

}  // namespace

// Checks the state of a freshly made window with no settings file on disk, then the fixed geometry
// and the boxes kept out of the user's reach.
TEST_F(SettingsTest, window_opensOnTheServerPage_withTheFocusOnHostname) {
    auto window = Start();
    // Moves off the first page before calling FormCreate, so the next check shows that FormCreate
    // itself goes back to TabSheet1. Without this step the check would also hold for a window that
    // merely starts there.
    window->PageControl->setCurrentWidget(window->TabSheet3);
    window->FormCreate();
    EXPECT_EQ(window->PageControl->currentWidget(), window->TabSheet1);
    ShowActive(window.get());
    EXPECT_EQ(window->focusWidget(), window->Hostname);
    EXPECT_EQ(window->windowTitle().toStdString(), "Settings for Quillet");
    EXPECT_EQ(window->size(), QSize(478, 383));
    // Equal minimum and maximum sizes mean the user cannot resize the window.
    EXPECT_EQ(window->minimumSize(), window->maximumSize());
    EXPECT_EQ(window->windowType(), Qt::Tool);
    EXPECT_EQ(window->Password->echoMode(), QLineEdit::Password);
    // Save, Connect and Exit from left to right.
    EXPECT_LT(window->Save->x(), window->Connect->x());
    EXPECT_LT(window->Connect->x(), window->Exit->x());
    for (QLineEdit *box : {window->EditorFontName, window->EditorFontSize, window->EditorFontColor,
                           window->EditorBackgroundColor}) {
        // A widget on a page that is not current reports isVisible() as false anyway, so TabSheet3
        // is brought to the front first. Then a false result comes from the box itself.
        window->PageControl->setCurrentWidget(window->TabSheet3);
        EXPECT_FALSE(box->isVisible()) << box->objectName().toStdString();
        // The boxes hold values that the dialogs fill in; without a focus policy neither the tab
        // key nor a click can land in them.
        EXPECT_EQ(box->focusPolicy(), Qt::NoFocus);
    }
}

// The rows fix three rules. Typed text without a leading dot gets one, as "htm" becomes ".htm";
// empty or blank text becomes ".html"; text the user did not touch stays, even "htm" or an empty
// box. The dot goes before the text as typed, with no trimming, so " htm" ends as ". htm".
TEST_F(SettingsTest, leavingDefaultExtension_normalisesOnlyWhatTheUserChanged) {
    struct Case {
        const char *Start;
        const char *Typed;  // nullptr: focus passes through without typing
        const char *Expected;
    };
    auto window = Start();
    ShowActive(window.get());
    window->PageControl->setCurrentWidget(window->TabSheet2);
    for (const Case &c : std::vector<Case>{{".html", "htm", ".htm"},
                                           {".txt", "", ".html"},
                                           {".txt", "   ", ".html"},
                                           {".html", " htm", ". htm"},
                                           {".html", ".txt", ".txt"},
                                           {"", nullptr, ""},
                                           {"htm", nullptr, "htm"}}) {
        // A null Typed is printed as "-", since adding a null char pointer to a std::string is
        // undefined.
        SCOPED_TRACE(std::string("'") + c.Start + "' / '" + (c.Typed ? c.Typed : "-") + "'");
        QLineEdit *box = window->DefaultExtension;
        // Text put in by setText() does not count as typing, which is what lets the last two rows
        // keep a value that breaks the rule.
        box->setText(Q(c.Start));
        box->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(WaitFor([&] { return box->hasFocus(); }));
        if (c.Typed) {
            box->selectAll();
            // With everything selected, one Backspace empties the box. In the row with an empty
            // Typed this is the sole edit, because keyClicks() then sends nothing, and it is
            // enough to count as a change.
            QTest::keyClick(box, Qt::Key_Backspace);
            QTest::keyClicks(box, Q(c.Typed));
        }
        QTest::keyClick(box, Qt::Key_Tab);
        // The normalising is tied to leaving the box, so the text is worth comparing once Tab has
        // really moved the focus.
        ASSERT_FALSE(box->hasFocus());
        EXPECT_EQ(Text(box), c.Expected);

        // Coming back and leaving again without typing changes nothing more.
        box->setFocus(Qt::TabFocusReason);
        QTest::keyClick(box, Qt::Key_Tab);
        EXPECT_EQ(Text(box), c.Expected);
    }
}

// However the user leaves the password, forwards, backwards or by clicking another control, the
// focus ends on Connect. Each way gets its own window, so no focus or text carries over from the
// row before.
TEST_F(SettingsTest, leavingThePassword_givesTheFocusToConnect) {
    struct Case {
        const char *Name;
        std::function<void(TSettings *)> Leave;
    };
    for (const Case &c : std::vector<Case>{
             {"tab key", [](TSettings *w) { QTest::keyClick(w->Password, Qt::Key_Tab); }},
             {"back tab", [](TSettings *w) { QTest::keyClick(w->Password, Qt::Key_Backtab); }},
             {"click on Hostname", [](TSettings *w) { QTest::mouseClick(w->Hostname, Qt::LeftButton); }},
             {"click on SavePassword",
              [](TSettings *w) { QTest::mouseClick(w->SavePassword, Qt::LeftButton); }}}) {
        SCOPED_TRACE(c.Name);
        auto window = Start();
        ShowActive(window.get());
        // QTest sends keys straight to the widget it is given, so the text goes in before the box
        // takes the focus on the next line.
        QTest::keyClicks(window->Password, QStringLiteral("pw"));
        window->Password->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(WaitFor([&] { return window->Password->hasFocus(); }));
        c.Leave(window.get());
        // Polls instead of checking at once, since the focus may reach Connect after the key or
        // click has been handled. The name of the widget that has the focus is printed on failure,
        // with "none" for a null pointer.
        EXPECT_TRUE(WaitFor([&] { return window->focusWidget() == window->Connect; }))
            << (window->focusWidget() ? window->focusWidget()->objectName().toStdString() : "none");
        // Nothing pulls the focus away again.
        QTest::qWait(20);
        EXPECT_EQ(window->focusWidget(), window->Connect);
        // And it leaves Connect as usual.
        QTest::keyClick(window->Connect, Qt::Key_Tab);
        // One Tab has to get from Connect to Exit. A redirection still at work after the password
        // was left would show up here.
        EXPECT_EQ(window->focusWidget(), window->Exit);
    }
}

// The number exec() returns is how the caller tells the ways of closing apart: 16 for Connect, 1
// for Exit, 2 for the close box or Esc. Exit's 1 equals QDialog::Accepted, so it must not be read
// as consent to connect.
TEST_F(SettingsTest, window_answersConnect16_Exit1_andClosing2_withoutSaving) {
    struct Case {
        const char *Name;
        std::function<void(TSettings *)> Close;
        int Result;
    };
    for (const Case &c : std::vector<Case>{
             {"Connect", [](TSettings *w) { QTest::mouseClick(w->Connect, Qt::LeftButton); }, 16},
             {"Connect by its key", [](TSettings *w) { QTest::keyClick(w, Qt::Key_C, Qt::AltModifier); }, 16},
             {"Enter on Connect",
              [](TSettings *w) {
                  w->Connect->setFocus();
                  QTest::keyClick(w->Connect, Qt::Key_Return);
              },
              16},
             {"Exit", [](TSettings *w) { QTest::mouseClick(w->Exit, Qt::LeftButton); }, 1},
             {"close box", [](TSettings *w) { w->close(); }, 2},
             {"Esc", [](TSettings *w) { QTest::keyClick(w, Qt::Key_Escape); }, 2}}) {
        SCOPED_TRACE(c.Name);
        auto window = Start();
        // Gives the window an unsaved change, so that a file written on closing would have
        // something to store.
        window->Hostname->setText(QStringLiteral("changed.example"));
        TSettings *w = window.get();
        // Has to be set up before exec(), which blocks until the window closes. The lambda can
        // hold c and w by reference because exec() returns within the same pass of the loop.
        WhenModal([&](QWidget *) { c.Close(w); });
        EXPECT_EQ(window->exec(), c.Result);
        EXPECT_FALSE(window->isVisible());
        // The fixture names a path in a new temporary directory and writes nothing there, so the
        // file's absence shows that closing did not save.
        EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(IniPath)));
    }
}

// A Qt dialog normally passes Return from a line edit on to its default button. Here the window
// staying open rules out Connect and Exit, and the missing file rules out Save.
TEST_F(SettingsTest, enterInAnEditBox_pressesNoButton) {
    auto window = Start();
    ShowActive(window.get());
    QTest::keyClick(window->Hostname, Qt::Key_Return);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(IniPath)));
    window->Password->setFocus();
    QTest::keyClick(window->Password, Qt::Key_Return);
    EXPECT_TRUE(window->isVisible());
}

TEST_F(SettingsTest, browse_putsTheChosenProgram_andCancelKeepsTheOldOne) {
    auto window = Start();
    // No answer is queued for this click, which plays the part of Cancel: the box keeps
    // "notepad.exe", the value it has when there is no settings file.
    window->Button1->click();
    EXPECT_EQ(Text(window->EditorExecutable), "notepad.exe");
    Answers.FileAnswers.push_back(std::string("/usr/bin/vi"));
    window->Button1->click();
    EXPECT_EQ(Text(window->EditorExecutable), "/usr/bin/vi");
}

// Name, size and colour are stored together or not at all. In the "colour cancelled" row a font
// was chosen, yet the name and size stay as they were. The stored colour has red in the lowest
// byte: 0x11, 0x22, 0x33 gives 0x332211, which is 3351057.
TEST_F(SettingsTest, font_isStoredOnlyWhenFontAndColourAreConfirmed) {
    const QFont chosen(QStringLiteral("DejaVu Sans"), 12);
    struct Case {
        const char *Name;
        std::optional<QFont> Font;
        std::optional<QColor> Color;
        const char *Name_, *Size, *ColorValue;
    };
    for (const Case &c : std::vector<Case>{
             {"font cancelled", std::nullopt, QColor(1, 2, 3), "MS Sans Serif", "8", "-2147483640"},
             {"colour cancelled", chosen, std::nullopt, "MS Sans Serif", "8", "-2147483640"},
             {"both chosen", chosen, QColor(0x11, 0x22, 0x33), "DejaVu Sans", "12", "3351057"}}) {
        SCOPED_TRACE(c.Name);
        auto window = Start();
        // Answers belongs to the fixture and outlives each window, so the lists are replaced, not
        // added to; an answer left unused by one row cannot reach the next. An empty optional
        // stands for a cancelled dialog.
        Answers.FontAnswers = {c.Font};
        Answers.ColorAnswers = {c.Color};
        window->Button2->click();
        EXPECT_EQ(Text(window->EditorFontName), c.Name_);
        EXPECT_EQ(Text(window->EditorFontSize), c.Size);
        EXPECT_EQ(Text(window->EditorFontColor), c.ColorValue);
    }
}

// The number is red + green * 256 + blue * 65536. For 0x12, 0x34, 0x56 that is 18 + 13312 +
// 5636096 = 5649426. Pure red and pure blue catch a swap of the two ends, and the cancelled row
// keeps the starting 16777215.
TEST_F(SettingsTest, background_isStoredAsRedInTheLowestByte_andCancelKeepsIt) {
    struct Case {
        std::optional<QColor> Color;
        const char *Expected;
    };
    for (const Case &c : std::vector<Case>{{std::nullopt, "16777215"},
                                           {QColor(255, 0, 0), "255"},
                                           {QColor(0, 0, 255), "16711680"},
                                           {QColor(0x12, 0x34, 0x56), "5649426"}}) {
        auto window = Start();
        Answers.ColorAnswers = {c.Color};
        window->Button3->click();
        EXPECT_EQ(Text(window->EditorBackgroundColor), c.Expected);
    }
}

TEST_F(SettingsTest, badNumberInAHiddenBox_failsBeforeAnyDialogOpens) {
    struct Case {
        // Pointers to members let one loop pair a box with the button that reads it, although
        // every row makes a new window.
        QLineEdit *TSettings::*Box;
        const char *Value;
        QPushButton *TSettings::*Button;
    };
    for (const Case &c : std::vector<Case>{{&TSettings::EditorFontSize, "abc", &TSettings::Button2},
                                           {&TSettings::EditorFontColor, "12.5", &TSettings::Button2},
                                           {&TSettings::EditorFontSize, "", &TSettings::Button2},
                                           {&TSettings::EditorBackgroundColor, "white", &TSettings::Button3}}) {
        SCOPED_TRACE(c.Value);
        auto window = Start();
        (window.get()->*c.Box)->setText(Q(c.Value));
        // Good answers are queued so that a dialog opened by mistake would take one, which the
        // size checks below would notice.
        Answers.FontAnswers = {QFont(QStringLiteral("DejaVu Sans"), 12)};
        Answers.ColorAnswers = {QColor(1, 2, 3)};
        try {
            (window.get()->*c.Button)->click();
            ADD_FAILURE() << "no error";
        } catch (const EConvertError &e) {
            EXPECT_EQ(std::string(e.what()), std::string("'") + c.Value + "' is not a valid integer value");
        }
        // Both lists still hold their one answer, so no dialog was asked. As this also holds for
        // the bad colour under Button2, the size and the colour are both converted before the font
        // dialog opens.
        EXPECT_EQ(Answers.FontAnswers.size(), 1u);
        EXPECT_EQ(Answers.ColorAnswers.size(), 1u);
        EXPECT_EQ(Text(window->EditorFontName), "MS Sans Serif");
    }
}

TEST_F(SettingsTest, passwordWarning_showsForARemoteHostWithoutHttps_asTheUserTypes) {
    struct Case {
        const char *Host;
        bool Https;
        bool Warned;
    };
    // One window serves all rows, so the warning has to go away again as well as appear.
    auto window = Start();
    ShowActive(window.get());
    for (const Case &c : std::vector<Case>{{"zope.example", false, true},
                                           {"192.168.1.20", false, true},
                                           {"128.0.0.1", false, true},
                                           {"127.0.0.1.example.com", false, true},
                                           {"localhost.example", false, true},
                                           {"::2", false, true},
                                           {"zope.example", true, false},
                                           {"192.168.1.20", true, false},
                                           {"127.0.0.1", false, false},
                                           {"127.45.6.7", false, false},
                                           {"localhost", false, false},
                                           {"LocalHost.", false, false},
                                           {"::1", false, false},
                                           {"[::1]", false, false},
                                           {"", false, false}}) {
        window->UseHttps->setChecked(c.Https);
        window->Hostname->clear();
        window->Hostname->setFocus();
        // Typed key by key without leaving the box, so the warning has to follow the text itself
        // and not wait for the focus to move.
        QTest::keyClicks(window->Hostname, QString::fromUtf8(c.Host));
        EXPECT_EQ(window->PasswordWarning->isVisible(), c.Warned) << c.Host << (c.Https ? " with HTTPS" : "");
    }
    // Ticking the box as the user does takes the warning away.
    window->UseHttps->setChecked(false);
    window->Hostname->setText(QStringLiteral("zope.example"));
    ASSERT_TRUE(window->PasswordWarning->isVisible());
    // Clicks near the left edge, on the tick mark. A check box reacts on its mark and label, and
    // the default point, the widget's centre, can miss both when the box is wider than its text.
    QTest::mouseClick(window->UseHttps, Qt::LeftButton, {}, QPoint(5, window->UseHttps->height() / 2));
    EXPECT_TRUE(window->UseHttps->isChecked());
    EXPECT_FALSE(window->PasswordWarning->isVisible());
    EXPECT_NE(window->PasswordWarning->text().toStdString().find("unencrypted"), std::string::npos);
}

TEST_F(SettingsTest, protocol_isChosenOnTheServerPage_byKeyboard_andComesBackAfterSave) {
    {
        auto window = Start();
        ShowActive(window.get());
        QComboBox *box = window->Protocol;
        ASSERT_TRUE(box->isVisible());
        EXPECT_EQ(box->parentWidget(), window->TabSheet1);
        EXPECT_EQ(window->Label6->text().toStdString(), "Protocol");
        EXPECT_EQ(window->Label6->buddy(), box);
        EXPECT_EQ(box->accessibleName().toStdString(), "Protocol");
        const std::string tip = box->toolTip().toStdString();
        for (const char *part : {"Zope 6.2", "enable-xmlrpc on", "zope.conf", "Automatic"})
            EXPECT_NE(tip.find(part), std::string::npos) << part << " in " << tip;
        std::vector<std::string> items;
        for (int i = 0; i < box->count(); ++i)
            items.push_back(box->itemText(i).toStdString());
        // The order matters as well as the wording: the rows further down reach an item by
        // counting Down keys from the first.
        EXPECT_EQ(items, (std::vector<std::string>{"Automatic (XML-RPC where the server answers it)", "XML-RPC",
                                                   "HTTP only (no XML-RPC)"}));
        // With no settings file the choice is Auto.
        EXPECT_EQ(window->ChosenProtocol(), TProtocol::Auto);

        // Reached with the tab key from Use HTTPS, and left for the object.
        window->UseHttps->setFocus(Qt::TabFocusReason);
        QTest::keyClick(window->UseHttps, Qt::Key_Tab);
        EXPECT_EQ(window->focusWidget(), box);
        QTest::keyClick(box, Qt::Key_Tab);
        EXPECT_EQ(window->focusWidget(), window->TheObject);

        // The page holds it whole, beside no other control, also while the
        // password warning shows below.
        window->Hostname->setText(QStringLiteral("zope.example"));
        ASSERT_TRUE(window->PasswordWarning->isVisible());
        const QRect page = window->TabSheet1->rect();
        for (QWidget *control : std::initializer_list<QWidget *>{window->Label6, box, window->PasswordWarning})
            EXPECT_TRUE(page.contains(control->geometry())) << control->objectName().toStdString();
        for (QWidget *other : std::initializer_list<QWidget *>{window->Hostname, window->Port, window->UseHttps,
                                                               window->Label3, window->TheObject, window->Label6})
            EXPECT_FALSE(box->geometry().intersects(other->geometry())) << other->objectName().toStdString();
    }

    // Each row starts from the file the row before saved. Auto comes last for that reason: it has
    // to replace a stored xmlrpc, so it cannot pass merely by being the default.
    struct Case {
        int Downs;  // from the first item
        TProtocol Chosen;
        const char *Line;
    };
    // The protocol's line comes last but for the lock setting's.
    for (const Case &c : std::vector<Case>{{2, TProtocol::Http, "\nProtocol=http\nLockWhileEditing=0\n"},
                                           {1, TProtocol::XmlRpc, "\nProtocol=xmlrpc\nLockWhileEditing=0\n"},
                                           {0, TProtocol::Auto, "\nProtocol=auto\nLockWhileEditing=0\n"}}) {
        SCOPED_TRACE(c.Line);
        auto window = Start();
        ShowActive(window.get());
        window->Protocol->setFocus(Qt::TabFocusReason);
        // Home goes to the first item whatever was loaded, which makes Downs a count from item 0:
        // 1 is XML-RPC, 2 is HTTP only.
        QTest::keyClick(window->Protocol, Qt::Key_Home);
        for (int i = 0; i < c.Downs; ++i)
            QTest::keyClick(window->Protocol, Qt::Key_Down);
        EXPECT_EQ(window->ChosenProtocol(), c.Chosen);
        window->SaveClick();
        const std::string text = Contents();
        // Guards the subtraction below. The sizes are unsigned, so a shorter text would wrap round
        // to a huge position and substr() would throw.
        ASSERT_GE(text.size(), strlen(c.Line));
        EXPECT_EQ(text.substr(text.size() - strlen(c.Line)), c.Line) << text;
        // A second window reads the choice back from what was saved, so both directions of the
        // conversion are covered.
        EXPECT_EQ(Start()->ChosenProtocol(), c.Chosen);
    }
}

// Follows two servers through naming, switching, saving, reloading and deleting. The steps build
// on one another, so their order cannot be changed freely.
TEST_F(SettingsTest, serversKeptByName_areChosenInTheWindow_andTheOneShownIsTheOneSaved) {
    // Written before Start(), which loads it. It holds one server and no profile sections, so the
    // window has to make a list entry from the plain server keys.
    SetContents("[SETTINGS]\nHostname=live.example\nPort=8080\nTheObject=/site\nUsername=editor\n");
    auto window = Start();
    ShowActive(window.get());
    // Every control of the page on it, the profile row above the host.
    const QRect page = window->TabSheet1->rect();
    window->Hostname->setText(QStringLiteral("live.example"));
    for (QWidget *control : std::initializer_list<QWidget *>{window->ProfileBox, window->ProfileName, window->ProfileNew,
                                                             window->ProfileDelete, window->PasswordWarning})
        EXPECT_TRUE(page.contains(control->geometry())) << control->objectName().toStdString();
    EXPECT_LT(window->ProfileBox->geometry().bottom(), window->Hostname->geometry().top());
    // A server without a name is listed by host and port.
    EXPECT_EQ(window->ProfileBox->itemText(0).toStdString(), "live.example:8080");
    // The last server left cannot be deleted.
    EXPECT_FALSE(window->ProfileDelete->isEnabled());

    // Named, then a new one made from it and changed.
    window->ProfileName->setFocus();
    QTest::keyClicks(window->ProfileName, QStringLiteral("Live"));
    QTest::mouseClick(window->ProfileNew, Qt::LeftButton);
    EXPECT_EQ(window->ProfileName->text().toStdString(), "New server");
    // The keys replace "New server" instead of adding to it, as the list entry "Test" below
    // confirms, so New has to leave the name selected.
    QTest::keyClicks(window->ProfileName, QStringLiteral("Test"));
    window->Hostname->setText(QStringLiteral("test.example"));
    window->TheObject->setText(QStringLiteral("/"));
    ASSERT_EQ(window->ProfileBox->count(), 2);
    // The server shown stands first in the list, ahead of the one it was made from.
    EXPECT_EQ(window->ProfileBox->itemText(0).toStdString(), "Test");
    EXPECT_EQ(window->ProfileBox->itemText(1).toStdString(), "Live");

    // Choosing the other shows it, the one left kept as the user left it.
    window->ProfileBox->setFocus();
    QTest::keyClick(window->ProfileBox, Qt::Key_Down);
    EXPECT_EQ(window->Hostname->text().toStdString(), "live.example");
    EXPECT_EQ(window->TheObject->text().toStdString(), "/site");
    EXPECT_EQ(window->ProfileName->text().toStdString(), "Live");
    // Test stood first before the switch and is now second: choosing a server moves it to the top,
    // so list positions do not identify a server.
    EXPECT_EQ(window->ProfileBox->itemText(1).toStdString(), "Test");

    // Saved: the one shown in the server keys, the other in its section.
    QTest::mouseClick(window->Save, Qt::LeftButton);
    const std::string saved = Contents();
    // rfind() with position 0 can match at the very start alone, which makes this a test for a
    // prefix.
    EXPECT_EQ(saved.rfind("[SETTINGS]\nHostname=live.example\nPort=8080\nTheObject=/site\n", 0), 0u) << saved;
    EXPECT_NE(saved.find("[Profiles]\nCurrent=Live\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("[Profile 1]\nName=Test\nHostname=test.example\n"), std::string::npos) << saved;

    // A new start shows both; Delete forgets the one shown and shows the
    // next, and the file forgets it on Save.
    auto again = Start();
    ShowActive(again.get());
    EXPECT_EQ(again->ProfileBox->count(), 2);
    // Live was saved as Current, so it is the one shown after the new start and the one this click
    // deletes.
    QTest::mouseClick(again->ProfileDelete, Qt::LeftButton);
    EXPECT_EQ(again->Hostname->text().toStdString(), "test.example");
    EXPECT_EQ(again->ProfileBox->count(), 1);
    QTest::mouseClick(again->Save, Qt::LeftButton);
    // Searches the whole file, since the deleted host must be gone from the server keys under
    // [SETTINGS] as well as from the profile sections.
    EXPECT_EQ(Contents().find("live.example"), std::string::npos) << Contents();
}
