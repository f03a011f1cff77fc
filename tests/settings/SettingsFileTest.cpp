// settings.ini as the settings window reads and writes it.

#include "SettingsFixture.h"
#include "forms/QtText.h"

#include "lib/Errors.h"
#include "lib/Protect.h"
#include "lib/StringLib.h"
#include "net/Server.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The exact text a save must produce when no file existed and nothing was changed in the window.
// The comparison is byte for byte, so a key added to the window needs its line here, at the place
// where it is written. There is no Password line because SavePassword is 0; a kept password would
// stand between Username and SavePassword.
const char *const kFreshFile =
    "[SETTINGS]\n"
    "Hostname=127.0.0.1\n"
    "Port=8080\n"
    "TheObject=/\n"
    "Username=username\n"
    "SavePassword=0\n"
    "DisplayAfterEdit=0\n"
    "EditorExecutable=notepad.exe\n"
    "EditByExe=0\n"
    "EditByExtension=0\n"
    "DefaultExtension=.html\n"
    "EditByTheEditor=1\n"
    "EditorFontName=MS Sans Serif\n"
    "EditorFontSize=8\n"
    "EditorFontColor=-2147483640\n"
    "EditorBackgroundColor=16777215\n"
    "UseHttps=0\n"
    "Protocol=auto\n"
    "LockWhileEditing=0\n";

// Gives UTF-8, so that a box can be compared with plain literals and printed by gtest when it
// differs.
std::string Text(const QLineEdit *edit) { return edit->text().toStdString(); }

}  // namespace

// Goes from a missing file to a window with its built-in defaults and then to the first save. The
// defaults checked box by box are the values that kFreshFile lists, apart from the password, which
// is empty and gets no line.
TEST_F(SettingsTest, startWithoutFile_keepsDefaults_andFirstSaveWritesTheKeyListInOrder) {
    auto window = Start();
    struct Edit {
        QLineEdit *Box;
        const char *Text;
    };
    for (const Edit &e : std::vector<Edit>{{window->Hostname, "127.0.0.1"},
                                           {window->Port, "8080"},
                                           {window->TheObject, "/"},
                                           {window->Username, "username"},
                                           {window->Password, ""},
                                           {window->EditorExecutable, "notepad.exe"},
                                           {window->DefaultExtension, ".html"},
                                           {window->EditorFontName, "MS Sans Serif"},
                                           {window->EditorFontSize, "8"},
                                           {window->EditorFontColor, "-2147483640"},
                                           {window->EditorBackgroundColor, "16777215"}})
        EXPECT_EQ(Text(e.Box), e.Text) << e.Box->objectName().toStdString();
    EXPECT_FALSE(window->SavePassword->isChecked());
    EXPECT_FALSE(window->DisplayAfterEdit->isChecked());
    EXPECT_FALSE(window->EditByExe->isChecked());
    EXPECT_FALSE(window->EditByExtension->isChecked());
    EXPECT_TRUE(window->EditByTheEditor->isChecked());
    // Opening the window must leave the disk alone; the file comes into being with SaveClick.
    EXPECT_FALSE(QFileInfo::exists(Q(IniPath)));

    // Empty before the save, which proves that the "Saved " note found below comes from this very
    // click.
    EXPECT_TRUE(window->SavedNote->text().isEmpty());
    window->SaveClick();
    EXPECT_EQ(Contents(), kFreshFile);
    // The window says it was saved, and when.
    EXPECT_TRUE(window->SavedNote->text().startsWith(QStringLiteral("Saved "))) << window->SavedNote->text().toStdString();
}

// Compares the whole sequence of object names, so a component that is added, removed, renamed or
// moved fails here until the list follows. UseHttps, PasswordWarning, Label6 and Protocol stand at
// the end although other boxes of their kind come much earlier.
TEST_F(SettingsTest, componentsStandInTheWindowsOrder) {
    auto window = Start();
    std::vector<std::string> names;
    for (QObject *c : window->Components())
        names.push_back(c->objectName().toStdString());
    const std::vector<std::string> expected{
        "PageControl", "TabSheet1", "Label1", "Label2", "Label3", "Label4", "Label5", "Hostname",
        "Port", "TheObject", "Username", "Password", "SavePassword", "TabSheet2",
        "DisplayAfterEdit", "LockWhileEditing", "GroupBox1", "Button1", "EditorExecutable", "EditByExe",
        "EditByExtension", "DefaultExtension", "EditByTheEditor", "TabSheet3", "GroupBox2",
        "Button2", "EditorFontName", "EditorFontSize", "EditorFontColor", "Button3",
        "EditorBackgroundColor", "Exit", "Save", "Connect", "UseHttps", "PasswordWarning", "Label6",
        "Protocol"};
    EXPECT_EQ(names, expected);
}

// Three windows follow one another on the same file: the first stores the password, the second
// reads it back and gives up keeping it, the third finds nothing. Each of the first two lives in
// its own block, so it is gone before the next one starts and the value can only come from the
// disk.
TEST_F(SettingsTest, savedPassword_isSealed_comesBack_andGoesWhenNoLongerWanted) {
    const std::string secret = "s3cret pa$$ word";
    {
        auto window = Start();
        window->Password->setText(Q(secret));
        window->SavePassword->setChecked(true);
        window->SaveClick();
    }
    const std::string sealed = Contents();
    // Looks for a piece of the password, not the whole, so that a partly readable value would be
    // noticed too.
    EXPECT_EQ(sealed.find("s3cret"), std::string::npos);
    EXPECT_NE(sealed.find(std::string("\nPassword=") + kProtectedMark), std::string::npos);
    // In the key list's place: after Username, before SavePassword.
    EXPECT_LT(sealed.find("\nUsername="), sealed.find("\nPassword="));
    EXPECT_LT(sealed.find("\nPassword="), sealed.find("\nSavePassword=1"));

    struct stat st;
    ASSERT_EQ(stat(KeyPath.c_str(), &st), 0);
    // The mask 07777 takes in the setuid, setgid and sticky bits besides the permissions, so the
    // key file must have exactly mode 0600 and nothing more.
    EXPECT_EQ(st.st_mode & 07777, 0600u);

    {
        auto window = Start();
        EXPECT_EQ(Text(window->Password), secret);
        EXPECT_TRUE(window->SavePassword->isChecked());
        window->SavePassword->setChecked(false);
        window->SaveClick();
    }
    // The line break in the search text matters: "SavePassword=0" is still in the file and
    // contains "Password", but not at the beginning of its line.
    EXPECT_EQ(Contents().find("\nPassword"), std::string::npos);
    EXPECT_EQ(Text(Start()->Password), "");
}

// A value without the mark is taken literally, one sealed under the current key is opened, and one
// that cannot be opened leaves the box empty. None of them may keep the window from starting.
TEST_F(SettingsTest, passwordValuesRead_plainAsWritten_unopenableAsEmpty) {
    // A value sealed under another account's key.
    const std::string otherKey = Path("other/key");
    QDir().mkpath(Q(Path("other")));
    // Sets the mode outright, as the one mkpath gives depends on the umask of the run.
    chmod(Path("other").c_str(), 0700);
    // ProtectText takes its key from the file this variable names. The variable must point back to
    // KeyPath before the next value is sealed and before a window starts, or "theirs" would open
    // like our own.
    setenv("QUILLET_KEY_FILE", otherKey.c_str(), 1);
    const std::string foreign = ProtectText("theirs");
    setenv("QUILLET_KEY_FILE", KeyPath.c_str(), 1);
    // And one under our own key, to tamper with.
    const std::string own = ProtectText("ours");
    std::string tampered = own;
    // Replaces one character by another that is sure to differ: an A becomes B, anything else
    // becomes A. Both are base64 letters, and the third place from the end lies before the
    // padding, which is two signs at most, so the text still decodes and the failure must come
    // from the sealed content.
    tampered[tampered.size() - 3] = tampered[tampered.size() - 3] == 'A' ? 'B' : 'A';

    struct Case {
        std::string Value;
        std::string Expected;
    };
    for (const Case &c : std::vector<Case>{{"hunter2", "hunter2"},
                                           {own, "ours"},
                                           {foreign, ""},
                                           {tampered, ""},
                                           {std::string(kProtectedMark) + "not base64!", ""}}) {
        SetContents("[SETTINGS]\nHostname=h\nPassword=" + c.Value + "\n");
        EXPECT_EQ(Text(Start()->Password), c.Expected) << c.Value;
    }
    // Sealing "theirs" made this key file, and the windows started under the other key have left
    // it at its 32 bytes.
    EXPECT_EQ(ReadText(otherKey).size(), 32u);
}

// A key that others could have read or supplied is worth nothing, so it is refused both when a
// password is opened and when one is sealed. It must not be replaced by a fresh key either, as
// everything sealed under it would be lost.
TEST_F(SettingsTest, keyFileOpenToOthers_isRefused_andNotReplaced) {
    // This first sealing also creates the key file, whose bytes are remembered to show at the end
    // of each case that they are unchanged.
    const std::string sealed = ProtectText("ours");
    const std::string key = ReadText(KeyPath);
    ASSERT_EQ(key.size(), 32u);

    struct Case {
        const char *Name;
        std::function<void()> Spoil;
    };
    // Each Spoil breaks one condition alone: the first changes the mode and keeps the owner, the
    // second changes the owner and keeps mode 0600.
    std::vector<Case> cases{{"mode 0644", [&] { chmod(KeyPath.c_str(), 0644); }}};
    // Only root can hand the file to someone else.
    if (geteuid() == 0)
        cases.push_back({"other owner", [&] { ASSERT_EQ(chown(KeyPath.c_str(), 65534, 65534), 0); }});

    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        // Undoes what the case before did to the key file, so that each case starts from a key
        // that is accepted.
        chmod(KeyPath.c_str(), 0600);
        ASSERT_EQ(chown(KeyPath.c_str(), geteuid(), getegid()), 0);
        SetContents("[SETTINGS]\nHostname=h\nPassword=" + sealed + "\n");
        // The control: with the key in order the password opens, so the empty box after Spoil is
        // due to the spoiled key and not to the sealed value.
        ASSERT_EQ(Text(Start()->Password), "ours");

        c.Spoil();
        auto window = Start();
        EXPECT_EQ(Text(window->Password), "");
        window->Password->setText(QStringLiteral("typed again"));
        window->SavePassword->setChecked(true);
        // Reading passes over a refused key in silence, but saving has to raise, or the user would
        // believe the password was stored.
        try {
            window->SaveClick();
            ADD_FAILURE() << "saved under a refused key";
        } catch (const EFileError &e) {
            EXPECT_EQ(std::string(e.what()), "Cannot open file " + KeyPath);
        }
        EXPECT_EQ(ReadText(KeyPath), key);
        // After the refusal the password must not have been written in plain text as a way out.
        EXPECT_EQ(Contents().find("typed again"), std::string::npos);
    }
}

// Zero unticks a box in whatever notation it is written: 0, 0x0, -0 or $0. Other numbers tick it,
// and so does text that is no number, even "false" and the empty value. Two boxes get the same
// value to show that the rule is not that of a single key.
TEST_F(SettingsTest, booleansRead_asIntegers_withTickedForAnythingElse) {
    struct Case {
        const char *Value;
        bool Ticked;
    };
    for (const Case &c : std::vector<Case>{{"0x10", true}, {"7", true}, {"true", true},
                                           {"false", true}, {"0", false}, {"0x0", false},
                                           {"-0", false}, {"$1", true}, {"$0", false},
                                           {"", true}}) {
        SetContents(std::string("[SETTINGS]\nHostname=h\nSavePassword=") + c.Value +
                    "\nDisplayAfterEdit=" + c.Value + "\n");
        auto window = Start();
        EXPECT_EQ(window->SavePassword->isChecked(), c.Ticked) << "'" << c.Value << "'";
        EXPECT_EQ(window->DisplayAfterEdit->isChecked(), c.Ticked) << "'" << c.Value << "'";
    }
}

// One Hostname line is enough for the section to count as settings, and then the missing keys no
// longer fall back to the window's defaults: edit boxes become empty and check boxes ticked. Port
// is "" here, not 8080.
TEST_F(SettingsTest, sectionWithOnlyHostname_emptiesEditBoxes_andTicksEverything) {
    SetContents("[SETTINGS]\nHostname=zope.example\n");
    auto window = Start();
    EXPECT_EQ(Text(window->Hostname), "zope.example");
    for (QLineEdit *box : {window->Port, window->TheObject, window->Username, window->Password,
                           window->EditorExecutable, window->DefaultExtension,
                           window->EditorFontName, window->EditorFontSize, window->EditorFontColor,
                           window->EditorBackgroundColor})
        EXPECT_EQ(Text(box), "") << box->objectName().toStdString();
    EXPECT_TRUE(window->SavePassword->isChecked());
    EXPECT_TRUE(window->DisplayAfterEdit->isChecked());
    // Except the box that files of older versions never held: they meant
    // plain http.
    EXPECT_FALSE(window->UseHttps->isChecked());
    // The radio buttons are read in order; the last one read as set wins.
    EXPECT_FALSE(window->EditByExe->isChecked());
    // All three missing keys read as set, and each button set in turn releases the one before,
    // which leaves EditByTheEditor.
    EXPECT_FALSE(window->EditByExtension->isChecked());
    EXPECT_TRUE(window->EditByTheEditor->isChecked());
}

// The counterpart of a section with only Hostname: where there is nothing for the window to read,
// its defaults stay, so Port is 8080 and SavePassword is unticked.
TEST_F(SettingsTest, emptySectionOrOtherSectionsOnly_readNothing) {
    // A trusted certificate alone is no setting of the window.
    for (const char *text : {"[SETTINGS]\n", "[OTHER]\nHostname=x\n", "",
                             "[SETTINGS]\nTrustedCertificate=zope.example:443=00\n"}) {
        SetContents(text);
        auto window = Start();
        EXPECT_EQ(Text(window->Hostname), "127.0.0.1") << text;
        EXPECT_EQ(Text(window->Port), "8080") << text;
        EXPECT_FALSE(window->SavePassword->isChecked()) << text;
    }
}

// The first round writes a new file, the second starts from that file and turns the 1 into 0. This
// covers both adding the key and replacing it in place.
TEST_F(SettingsTest, useHttps_isSavedAfterTheOlderKeys_andComesBack) {
    for (bool https : {true, false}) {
        {
            auto window = Start();
            window->UseHttps->setChecked(https);
            window->SaveClick();
        }
        const std::string text = Contents();
        // Only the protocol and the lock setting, newer still, follow it.
        const std::string line =
            std::string("\nUseHttps=") + (https ? "1" : "0") + "\nProtocol=auto\nLockWhileEditing=0\n";
        // Keeps the subtraction below from wrapping around when the file is shorter than the
        // expected end.
        ASSERT_GE(text.size(), line.size());
        EXPECT_EQ(text.substr(text.size() - line.size()), line) << text;
        EXPECT_EQ(Start()->UseHttps->isChecked(), https);
    }
}

// Each case saves without touching the window and expects the older text back unchanged with one
// Protocol line behind it, so every value, the certificate line among them, must survive the round
// trip. The name is normalised on the way: "XmlRpc" is read as XmlRpc and written as "xmlrpc",
// while "ftp" is read as Auto and written as "auto". LockWhileEditing is not expected, since these
// files came without it.
TEST_F(SettingsTest, protocol_isReadWithoutCase_asAutomaticWhenMissingOrUnknown_andWrittenAfterEveryOtherKey) {
    // A file of the version before the protocol could be chosen, every
    // value changed from the window's defaults, with a key of its own.
    const std::string older =
        "[SETTINGS]\n"
        "Hostname=zope.example\n"
        "Port=8443\n"
        "TheObject=/site\n"
        "Username=admin\n"
        "SavePassword=0\n"
        "DisplayAfterEdit=1\n"
        "EditorExecutable=/usr/bin/vi\n"
        "EditByExe=1\n"
        "EditByExtension=0\n"
        "DefaultExtension=.dtml\n"
        "EditByTheEditor=0\n"
        "TrustedCertificate=zope.example:8443=00\n"
        "EditorFontName=DejaVu Sans Mono\n"
        "EditorFontSize=11\n"
        "EditorFontColor=255\n"
        "EditorBackgroundColor=0\n"
        "UseHttps=1\n";
    struct Case {
        // A null pointer and an empty string are different cases: no line at all against a line
        // "Protocol=" without a value.
        const char *Value;  // nullptr: no Protocol key
        TProtocol Read;
        const char *Written;
    };
    for (const Case &c : std::vector<Case>{{nullptr, TProtocol::Auto, "auto"},
                                           {"auto", TProtocol::Auto, "auto"},
                                           {"xmlrpc", TProtocol::XmlRpc, "xmlrpc"},
                                           {"http", TProtocol::Http, "http"},
                                           {"HTTP", TProtocol::Http, "http"},
                                           {"XmlRpc", TProtocol::XmlRpc, "xmlrpc"},
                                           {"AUTO", TProtocol::Auto, "auto"},
                                           {"ftp", TProtocol::Auto, "auto"},
                                           {"http only", TProtocol::Auto, "auto"},
                                           {"", TProtocol::Auto, "auto"}}) {
        SCOPED_TRACE(c.Value ? std::string("'") + c.Value + "'" : std::string("no key"));
        SetContents(older + (c.Value ? std::string("Protocol=") + c.Value + "\n" : ""));
        auto window = Start();
        EXPECT_EQ(window->ChosenProtocol(), c.Read);
        EXPECT_EQ(Text(window->Hostname), "zope.example");
        window->SaveClick();
        EXPECT_EQ(Contents(), older + "Protocol=" + c.Written + "\n");
        // Reads the saved file once more, so that the spelling just written is known to be
        // understood.
        EXPECT_EQ(Start()->ChosenProtocol(), c.Read);
    }
}

// Buttons are set one after another, so with EditByExe=1 and EditByExtension=1 the later one wins.
// Three zeros must leave none ticked, although Qt refuses to untick the checked button of an
// exclusive group through setChecked(false). With no keys at all each counts as set and the last
// one stays.
TEST_F(SettingsTest, radioButtons_areSetInOrder_andMayAllBeCleared) {
    struct Case {
        const char *Keys;
        bool Exe, Extension, TheEditor;
    };
    for (const Case &c : std::vector<Case>{
             {"EditByExe=1\nEditByExtension=1\nEditByTheEditor=0\n", false, true, false},
             {"EditByExe=0\nEditByExtension=0\nEditByTheEditor=0\n", false, false, false},
             {"EditByExe=1\nEditByExtension=0\nEditByTheEditor=0\n", true, false, false},
             {"", false, false, true}}) {
        SetContents(std::string("[SETTINGS]\nHostname=h\n") + c.Keys);
        auto window = Start();
        EXPECT_EQ(window->EditByExe->isChecked(), c.Exe) << c.Keys;
        EXPECT_EQ(window->EditByExtension->isChecked(), c.Extension) << c.Keys;
        EXPECT_EQ(window->EditByTheEditor->isChecked(), c.TheEditor) << c.Keys;
        // The group still works as one afterwards.
        window->EditByExe->click();
        EXPECT_TRUE(window->EditByExe->isChecked());
        EXPECT_FALSE(window->EditByExtension->isChecked() || window->EditByTheEditor->isChecked());
    }
}

// Section and key names are matched without regard to case, yet keep the spelling they have in the
// file: PORT stays PORT and hostname gets its new value on its own line. Keys the section lacks
// are added behind its last line, in the order of the key list. Comments, other sections and
// unknown keys stay where they are.
TEST_F(SettingsTest, save_replacesKeysWhereTheyStand_andKeepsWhatItDoesNotKnow) {
    SetContents("; written by hand\n"
                "[Other]\n"
                "a=1\n"
                "[settings]\n"
                "; the server\n"
                "PORT=1234\n"
                "Unknown=keep me\n"
                "hostname=zope.example\n");
    auto window = Start();
    EXPECT_EQ(Text(window->Port), "1234");
    EXPECT_EQ(Text(window->Hostname), "zope.example");
    window->Hostname->setText(QStringLiteral("other.example"));
    // The key is missing and therefore read as ticked; unticking it gives SavePassword=0 and keeps
    // a Password line out of the expected list. DisplayAfterEdit is left as read and so turns up
    // as 1.
    window->SavePassword->setChecked(false);
    window->SaveClick();

    // The writer may set blank lines of its own around comments; what counts
    // is every line, in its place and spelling.
    const std::string text = Contents();
    std::vector<std::string> lines;
    for (const std::string &line : SplitLines(text))
        if (!line.empty())
            lines.push_back(line);
    const std::vector<std::string> expected{
        "; written by hand", "[Other]", "a=1", "[settings]", "; the server", "PORT=1234",
        "Unknown=keep me", "hostname=other.example", "TheObject=", "Username=", "SavePassword=0",
        "DisplayAfterEdit=1", "EditorExecutable=", "EditByExe=0", "EditByExtension=0",
        "DefaultExtension=", "EditByTheEditor=1", "EditorFontName=", "EditorFontSize=",
        "EditorFontColor=", "EditorBackgroundColor=", "UseHttps=0", "Protocol=auto"};
    EXPECT_EQ(lines, expected) << text;
    // Saving again changes nothing, blank lines included.
    window->SaveClick();
    // Compared with the full text, not with the filtered lines, so blank lines that pile up from
    // save to save would be found.
    EXPECT_EQ(Contents(), text);

    // A new section goes after the last one.
    File->WriteString("Extra", "Key", "value");
    const std::string tail = "\n[Extra]\nKey=value\n";
    ASSERT_GE(Contents().size(), tail.size());
    EXPECT_EQ(Contents().substr(Contents().size() - tail.size()), tail);
    // The default "none" would come back if the lookup minded the case of the section or the key.
    EXPECT_EQ(File->ReadString("EXTRA", "KEY", "none"), "value");
}

// The error must name the path that could not be written, whatever the cause, and neither of the
// two existing files may be changed by the attempt.
TEST_F(SettingsTest, unwritablePath_raisesUnableToWrite) {
    struct Case {
        const char *Name;
        std::string Path;
        bool NeedsNonRoot;
    };
    const std::string plainFile = Path("plain");
    WriteText(plainFile, "x");
    QDir().mkpath(Q(Path("a-directory")));
    QDir().mkpath(Q(Path("read-only")));
    chmod(Path("read-only").c_str(), 0555);
    WriteText(Path("read-only-file.ini"), "[SETTINGS]\n");
    // The directory around this file is writable, so replacing the file by a new one would
    // succeed. Its own mode has to be respected all the same.
    chmod(Path("read-only-file.ini").c_str(), 0444);
    for (const Case &c : std::vector<Case>{{"the path is a directory", Path("a-directory"), false},
                                           {"the parent is a file", plainFile + "/settings.ini", false},
                                           {"read-only directory", Path("read-only/settings.ini"), true},
                                           {"read-only file", Path("read-only-file.ini"), true}}) {
        SCOPED_TRACE(c.Name);
        if (c.NeedsNonRoot && geteuid() == 0)
            continue;  // root writes into it regardless
        TSettingsFile file(c.Path);
        // SettingsFile is the pointer the window works through. It leads to a local object here
        // and must be put back to File at the end of the round, before that object goes out of
        // scope.
        SettingsFile = &file;
        auto window = Start();
        try {
            window->SaveClick();
            ADD_FAILURE() << "no error";
        } catch (const EIniError &e) {
            EXPECT_EQ(std::string(e.what()), "Unable to write to " + c.Path);
        }
        SettingsFile = File.get();
    }
    EXPECT_EQ(ReadText(plainFile), "x");
    EXPECT_EQ(ReadText(Path("read-only-file.ini")), "[SETTINGS]\n");
    chmod(Path("read-only").c_str(), 0755);
}

// A save writes key by key, and each step leaves a complete file behind. When a step fails, the
// file therefore holds the keys written up to then, with no half line and no temporary file beside
// it.
TEST_F(SettingsTest, writeFailingHalfway_keepsTheKeysWrittenBefore) {
    // A file size limit stops the save at the fourth key, for root too.
    struct sigaction ignore {}, old {};
    // Going over the limit raises SIGXFSZ, which ends the process by default. With the signal
    // ignored the write fails with an error instead, which the program can report.
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &old);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit limited = saved;
    // The section line takes 11 bytes, Hostname 19, Port 10 and TheObject 12, together 52;
    // Username needs 18 more and would make it 70. Lowering just the soft limit allows it to be
    // raised again afterwards.
    limited.rlim_cur = 60;  // "[SETTINGS]" and three keys take 52 bytes, four take 70

    // Started before the limit is set, so that the limit bears on the save and not on building the
    // window.
    auto window = Start();
    setrlimit(RLIMIT_FSIZE, &limited);
    std::string message;
    try {
        window->SaveClick();
    } catch (const EIniError &e) {
        message = e.what();
    }
    // The limit holds for the whole process, including a test log that goes to a file. It is
    // lifted before the first expectation, which is why the message was only stored in the catch
    // block.
    setrlimit(RLIMIT_FSIZE, &saved);
    sigaction(SIGXFSZ, &old, nullptr);

    EXPECT_EQ(message, "Unable to write to " + IniPath);
    EXPECT_EQ(Contents(), "[SETTINGS]\nHostname=127.0.0.1\nPort=8080\nTheObject=/\n");
    EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("settings.ini")});
}

// A path from the command line wins. Next comes the program's directory, if it already holds a
// settings.ini or one could be made there, and last the user's configuration directory.
TEST_F(SettingsTest, settingsPath_isTheCommandLinesBesideTheProgramOrTheUsersOwn) {
    const std::string config = Path("config");
    // Moves the user's configuration directory into the test's own, so that neither the expected
    // paths nor the write below touch the real one.
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    QDir().mkpath(Q(Path("bin")));
    QDir().mkpath(Q(Path("bin-with-file")));
    WriteText(Path("bin-with-file/settings.ini"), "[SETTINGS]\n");
    QDir().mkpath(Q(Path("bin-read-only")));
    chmod(Path("bin-read-only").c_str(), 0555);
    // Closed to writing although it holds a settings.ini: the file found there is still chosen,
    // and the fallback is for a directory that has none.
    chmod(Path("bin-with-file").c_str(), 0555);

    struct Case {
        std::string ExeDir, CommandLine, Expected;
        bool NeedsNonRoot;
    };
    for (const Case &c : std::vector<Case>{
             {Path("bin"), "/elsewhere/my.ini", "/elsewhere/my.ini", false},
             {Path("bin"), "", Path("bin/settings.ini"), false},
             {Path("bin-with-file"), "", Path("bin-with-file/settings.ini"), false},
             {Path("no-such-dir"), "", config + "/Quillet/settings.ini", false},
             {Path("bin-read-only"), "", config + "/Quillet/settings.ini", true}}) {
        if (c.NeedsNonRoot && geteuid() == 0)
            continue;
        EXPECT_EQ(ResolveSettingsPath(c.ExeDir, c.CommandLine), c.Expected) << c.ExeDir;
    }

    // The user's directory is made by the first write.
    TSettingsFile file(ResolveSettingsPath(Path("no-such-dir"), ""));
    // Neither config nor its Quillet directory exists yet, so this one call has to make both
    // before it can write the file.
    file.WriteString("SETTINGS", "Hostname", "h");
    EXPECT_EQ(ReadText(config + "/Quillet/settings.ini"), "[SETTINGS]\nHostname=h\n");
    unsetenv("XDG_CONFIG_HOME");
    chmod(Path("bin-read-only").c_str(), 0755);
    chmod(Path("bin-with-file").c_str(), 0755);
}

// Writing through a link would change a file somewhere else under the user's rights. The cases
// plant a link at the settings path or the key path, try to save a password, and then check the
// error, the file led to and the link itself.
TEST_F(SettingsTest, linkAtAPathWritten_isRefused_andWhatItLeadsToIsKept) {
    QDir().mkpath(Q(Path("elsewhere")));
    QDir().mkpath(Q(Path("shared")));
    const std::string victim = Path("elsewhere/passwd");
    const std::string victimText = "root:x:0:0:root:/root:/bin/sh\n";
    const std::string hardLinked = Path("shared/settings.ini");
    enum TLink { Symbolic, Hard };
    struct Case {
        const char *Name;
        TLink Kind;
        std::string Link;    // the path Quillet writes
        std::string Target;  // where the link leads
        std::string Message;
    };
    const std::string symbolic = ": it is a symbolic link, and Quillet does not write through links";
    for (const Case &c : std::vector<Case>{
             {"settings file linked to a file", Symbolic, IniPath, victim, "Unable to write to " + IniPath + symbolic},
             {"settings file linked to no file yet", Symbolic, IniPath, Path("elsewhere/new"),
              "Unable to write to " + IniPath + symbolic},
             {"key file linked to a file", Symbolic, KeyPath, victim, "Cannot open file " + KeyPath},
             // Written in place: the directory is closed to us, or (for
             // root) the file is another user's.
             {"settings file with a second name", Hard, hardLinked, victim,
              "Unable to write to " + hardLinked + ": it has other names (hard links)"}}) {
        SCOPED_TRACE(c.Name);
        // The hard link case may leave this directory closed, and a name cannot be unlinked from a
        // directory without write permission, so it is opened first.
        chmod(Path("shared").c_str(), 0755);
        for (const std::string &path : {IniPath, KeyPath, hardLinked, Path("elsewhere/new")})
            unlink(path.c_str());
        // Written anew for each case, so that damage done in one round cannot show up in the next.
        WriteText(victim, victimText);
        const bool target = c.Target == victim;
        if (c.Kind == Symbolic) {
            ASSERT_EQ(symlink(c.Target.c_str(), c.Link.c_str()), 0);
        } else {
            // Both names now stand for one and the same file, so the chown below changes the owner
            // of the victim as well.
            ASSERT_EQ(link(c.Target.c_str(), c.Link.c_str()), 0);
            if (geteuid() == 0)
                ASSERT_EQ(chown(c.Link.c_str(), 65534, 65534), 0);
            else
                chmod(Path("shared").c_str(), 0555);
        }
        // When the key file is the link, the settings go to their usual path, and the save must
        // fail on the key alone.
        TSettingsFile file(c.Link == KeyPath ? IniPath : c.Link);
        SettingsFile = &file;

        auto window = Start();
        window->Password->setText(QStringLiteral("pw"));
        // Keeping the password is what makes the save need the key file; without it the key file
        // case would have nothing to refuse.
        window->SavePassword->setChecked(true);
        try {
            window->SaveClick();
            ADD_FAILURE() << "saved through the link";
        } catch (const EQuilletError &e) {
            // Compares the beginning only, so the message may go on with further detail after the
            // expected part.
            EXPECT_EQ(std::string(e.what()).substr(0, c.Message.size()), c.Message);
        }
        SettingsFile = File.get();
        // A link to an existing file must leave its text as it was; a link to nowhere must not
        // bring its target into being.
        if (target)
            EXPECT_EQ(ReadText(c.Target), victimText);
        else
            EXPECT_FALSE(QFileInfo::exists(Q(c.Target)));
        struct stat st;
        // lstat looks at the link and not at what it leads to, so a link that was replaced by a
        // regular file would be seen.
        ASSERT_EQ(lstat(c.Link.c_str(), &st), 0);
        EXPECT_EQ(S_ISLNK(st.st_mode), c.Kind == Symbolic);
    }
    chmod(Path("shared").c_str(), 0755);
}

TEST_F(SettingsTest, longLines_surviveLoadAndSave_byteForByte) {
    std::string megabyte(1 << 20, 'x');
    // Puts a changing letter at every 997th byte: a at 0, j at 997, s at 1994, b at 2991. In a run
    // of equal letters a lost, doubled or swapped piece could go unnoticed.
    for (size_t i = 0; i < megabyte.size(); i += 997)
        megabyte[i] = char('a' + i % 26);
    struct Case {
        const char *Key;
        // A pointer to member lets the table name a box before there is a window; it is applied to
        // the window of each round.
        QLineEdit *TSettings::*Box;  // nullptr: a key the window does not know
    };
    for (const Case &c : std::vector<Case>{{"EditorExecutable", &TSettings::EditorExecutable},
                                           {"Hostname", &TSettings::Hostname},
                                           {"SomethingElse", nullptr}}) {
        SCOPED_TRACE(c.Key);
        const std::string line = std::string(c.Key) + "=" + megabyte;
        SetContents("[SETTINGS]\nPort=8080\n" + line + "\n");
        auto window = Start();
        // QLineEdit cuts its text at 32767 characters unless its maximum length is raised, so this
        // holds only while these boxes allow more. EXPECT_TRUE is used because EXPECT_EQ would
        // print both megabytes on a failure.
        if (c.Box)
            EXPECT_TRUE(Text(window.get()->*c.Box) == megabyte);
        window->SaveClick();
        EXPECT_NE(Contents().find("\n" + line + "\n"), std::string::npos);
        EXPECT_TRUE(File->ReadString(kSettingsSection, c.Key, "") == megabyte);
    }
}

// What counts is whether a password is in the file before or after the save: dropping one still
// narrows 0644 to 0600, while a file that never held one keeps 0664. The user is told once, and
// only if the mode really changed.
TEST_F(SettingsTest, fileOthersCanRead_isMadePrivate_onceItHoldsAPassword) {
    struct Case {
        const char *Name;
        mode_t Before;
        bool PasswordInFile;  // a sealed password there before the save
        bool SavePassword;
        mode_t After;
    };
    for (const Case &c : std::vector<Case>{{"0644, password in it, kept", 0644, true, true, 0600},
                                           {"0644, password in it, dropped", 0644, true, false, 0600},
                                           {"0640, password newly kept", 0640, false, true, 0600},
                                           {"0664, no password", 0664, false, false, 0664},
                                           {"0600, password in it", 0600, true, true, 0600}}) {
        SCOPED_TRACE(c.Name);
        const std::string sealed = ProtectText("s3cret");
        SetContents("[SETTINGS]\nHostname=h\n" + (c.PasswordInFile ? "Password=" + sealed + "\n" : ""));
        ASSERT_EQ(chmod(IniPath.c_str(), c.Before), 0);
        // The list of answers outlives a round, so the message of the case before has to go or the
        // count below would be wrong.
        Answers.Messages.clear();

        auto window = Start();
        window->Password->setText(QStringLiteral("s3cret"));
        window->SavePassword->setChecked(c.SavePassword);
        window->SaveClick();

        struct stat st;
        ASSERT_EQ(stat(IniPath.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, c.After);
        // The mask 077 picks the rights of group and others: 0644 leaves 044 and 0600 leaves
        // nothing, so that case expects a message. With 0664 before and after, or 0600 before,
        // none is expected.
        const bool narrowed = (c.Before & 077) != 0 && (c.After & 077) == 0;
        ASSERT_EQ(Answers.Messages.size(), narrowed ? 1u : 0u);
        if (narrowed)
            EXPECT_EQ(Answers.Messages[0].Text,
                      "The settings file " + IniPath +
                          " could be read by other users. As it holds the saved password, it is now "
                          "readable by you alone.");
        // The password goes on as before: in the file only when asked for.
        EXPECT_EQ(Contents().find("\nPassword=") != std::string::npos, c.SavePassword);
        EXPECT_EQ(Text(Start()->Password), c.SavePassword ? "s3cret" : "");
    }
}
