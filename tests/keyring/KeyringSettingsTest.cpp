// The saved password in the desktop's keyring, through the settings window
// as a user saves and loads it, and the main window's word when the keyring
// cannot give it back.

#include "KeyringSession.h"
#include "settings/SettingsFixture.h"

#include "app/Application.h"
#include "app/Quillet_Main.h"
#include "forms/QtText.h"
#include "lib/Keyring.h"
#include "lib/Protect.h"
#include "lib/StringLib.h"

#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QTest>

#include <cstdlib>
#include <functional>
#include <ostream>
#include <sys/stat.h>

namespace {

const TKeyringEntry kEntry{"zope.example", "8080", "admin"};
const std::string kSecret = "s3cret pa$$ word";
const std::string kNotRead = "The saved password was not read from the keyring: ";

std::string Text(const QLineEdit *edit) { return edit->text().toStdString(); }

}  // namespace

class KeyringSettingsTest : public SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        ASSERT_TRUE(InKeyringSession());
    }

    // A start that fills in the server for kEntry and presses Save.
    void SaveFor(const std::string &password, bool keep) {
        auto window = Start();
        window->Hostname->setText(Q(kEntry.Host));
        window->Port->setText(Q(kEntry.Port));
        window->Username->setText(Q(kEntry.UserName));
        window->Password->setText(Q(password));
        window->SavePassword->setChecked(keep);
        window->SaveClick();
    }

    // A file as an earlier save left it, with value for the password.
    void SetFileWithPassword(const std::string &value) const {
        SetContents("[SETTINGS]\nHostname=" + kEntry.Host + "\nPort=" + kEntry.Port + "\nUsername=" +
                    kEntry.UserName + "\nPassword=" + value + "\nSavePassword=1\n");
    }

    std::string PasswordValue() const { return File->ReadString(kSettingsSection, "Password", "(none)"); }

    bool KeyFileExists() const {
        struct stat st {};
        return stat(KeyPath.c_str(), &st) == 0;
    }
};

TEST_F(KeyringSettingsTest, savedPassword_goesToTheKeyring_andTheFileHoldsOnlyItsMark) {
    SaveFor(kSecret, true);
    EXPECT_EQ(PasswordValue(), kKeyringMark);
    EXPECT_EQ(Contents().find("s3cret"), std::string::npos) << Contents();
    EXPECT_FALSE(KeyFileExists());
    EXPECT_EQ(SecretToolLookup(kEntry), kSecret);
    EXPECT_EQ(SecretToolLabels(kEntry), "Quillet: admin@zope.example:8080\n");

    auto window = Start();
    EXPECT_EQ(Text(window->Password), kSecret);
    EXPECT_TRUE(window->SavePassword->isChecked());
    EXPECT_EQ(window->PasswordNote, "");

    // A password the user clears is kept cleared.
    window->Password->selectAll();
    QTest::keyClick(window->Password, Qt::Key_Backspace);
    window->SaveClick();
    EXPECT_EQ(PasswordValue(), kKeyringMark);
    const TKeyringAnswer kept = KeyringLookup(kEntry);
    EXPECT_TRUE(kept.Ok()) << kept.Reason;
    EXPECT_EQ(kept.Password, "");
    EXPECT_FALSE(KeyringAskedForPrompt());
}

TEST_F(KeyringSettingsTest, sealedValueOfAnOlderSave_loads_andMovesToTheKeyringAtTheNextSave) {
    SetFileWithPassword(ProtectText(kSecret));
    auto window = Start();
    EXPECT_EQ(Text(window->Password), kSecret);
    EXPECT_EQ(window->PasswordNote, "");
    EXPECT_EQ(SecretToolLookup(kEntry), "");  // loading alone moves nothing

    window->SaveClick();
    EXPECT_EQ(PasswordValue(), kKeyringMark);
    EXPECT_EQ(SecretToolLookup(kEntry), kSecret);
    EXPECT_EQ(Text(Start()->Password), kSecret);
}

TEST_F(KeyringSettingsTest, passwordNoLongerWanted_leavesTheFileAndTheKeyring_andOnlyItsOwnEntry) {
    const TKeyringEntry otherUser{kEntry.Host, kEntry.Port, "editor"};
    SecretToolStore(otherUser, "theirs");
    SaveFor(kSecret, true);
    ASSERT_EQ(SecretToolLookup(kEntry), kSecret);

    SaveFor(kSecret, false);
    EXPECT_EQ(PasswordValue(), "(none)");
    EXPECT_EQ(SecretToolLookup(kEntry), "");
    EXPECT_EQ(SecretToolLookup(otherUser), "theirs");
    EXPECT_EQ(Text(Start()->Password), "");
}

// The password was saved in the keyring, which cannot give it back now.
struct TLoadFault {
    const char *Name;
    std::function<void()> Make;
    // What the window's note says after kNotRead (its start, where D-Bus
    // adds words of its own).
    std::string Reason;
    // Whether the keyring takes the password typed in again, or the file
    // gets it sealed as without a keyring.
    bool KeyringTakesSave;
};

void PrintTo(const TLoadFault &fault, std::ostream *out) { *out << fault.Name; }

class KeyringLoadFault : public KeyringSettingsTest, public ::testing::WithParamInterface<TLoadFault> {
protected:
    void TearDown() override {
        ContinueKeyringDaemon();
        KeyringSettingsTest::TearDown();
    }
};

TEST_P(KeyringLoadFault, passwordBoxStaysEmpty_theNoteSaysWhy_andSavingKeepsWhatWasSaved) {
    const TLoadFault &fault = GetParam();
    SetFileWithPassword(kKeyringMark);
    fault.Make();

    {
        auto window = Start();
        EXPECT_EQ(Text(window->Password), "");
        EXPECT_EQ(window->PasswordNote.substr(0, kNotRead.size() + fault.Reason.size()), kNotRead + fault.Reason)
            << window->PasswordNote;
        EXPECT_EQ(window->PasswordNote.find("s3cret"), std::string::npos);
        EXPECT_FALSE(KeyringAskedForPrompt());

        // Saving other settings does not put the empty box in the saved
        // password's place.
        window->DisplayAfterEdit->setChecked(true);
        window->SaveClick();
        EXPECT_EQ(PasswordValue(), kKeyringMark);

        window->Password->setText(Q(kSecret));
        window->SaveClick();
    }
    EXPECT_FALSE(KeyringAskedForPrompt());
    EXPECT_EQ(Contents().find("s3cret"), std::string::npos) << Contents();
    if (fault.KeyringTakesSave) {
        EXPECT_EQ(PasswordValue(), kKeyringMark);
        EXPECT_EQ(SecretToolLookup(kEntry), kSecret);
        EXPECT_FALSE(KeyFileExists());
    } else {
        EXPECT_TRUE(IsProtectedValue(PasswordValue())) << PasswordValue();
        EXPECT_TRUE(KeyFileExists());
        // And it comes back as without a keyring, the fault still there.
        auto window = Start();
        EXPECT_EQ(Text(window->Password), kSecret);
        EXPECT_EQ(window->PasswordNote, "");
    }
}

const TLoadFault kLoadFaults[] = {
    {"entryMissing", [] {}, "no password for admin@zope.example:8080 in the keyring.", true},
    {"keyringLocked",
     [] {
         SecretToolStore(kEntry, kSecret);
         LockLoginKeyring();
     },
     "the keyring is locked.", false},
    {"noSecretServiceOnTheBus", [] { EndKeyringDaemon(); }, "no Secret Service on the session bus (", false},
    {"busAddressPointsNowhere", [] { setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus", 1); },
     "no D-Bus session bus (", false},
    {"serviceDoesNotAnswer", [] { StopKeyringDaemon(); },
     "the Secret Service did not answer within 5 seconds.", false},
};

INSTANTIATE_TEST_SUITE_P(Desktops, KeyringLoadFault, ::testing::ValuesIn(kLoadFaults),
                         [](const ::testing::TestParamInfo<TLoadFault> &info) { return info.param.Name; });

// The main window, made after the settings window as at start-up, shows the
// note in its status bar's last panel while the settings window is open.
TEST_F(KeyringSettingsTest, mainWindow_saysWhyThePasswordIsMissing_atItsFirstActivation) {
    SetFileWithPassword(kKeyringMark);
    SecretToolStore(kEntry, kSecret);
    LockLoginKeyring();
    const char *temp = std::getenv("TEMP");
    const std::string savedTemp = temp ? temp : "";
    setenv("TEMP", Dir.path().toStdString().c_str(), 1);
    CreateWindows(IniPath);

    std::string panel, password;
    WhenModal([&](QWidget *dialog) {
        panel = MainForm->PanelText(4);
        password = Text(Settings->Password);
        static_cast<QDialog *>(dialog)->done(1);
    });
    MainForm->FormActivate();
    EXPECT_EQ(panel, kNotRead + "the keyring is locked.");
    EXPECT_EQ(password, "");
    EXPECT_FALSE(KeyringAskedForPrompt());

    DestroyWindows();
    SettingsFile = File.get();
    if (temp)
        setenv("TEMP", savedTemp.c_str(), 1);
    else
        unsetenv("TEMP");
}
