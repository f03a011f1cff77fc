// The settings file's rules over names and values, without any window.

#include "lib/Errors.h"
#include "lib/inifilelib.h"
#include "lib/WorkFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>
#include <string>

namespace {

// Checks what TSettingsFile reads from a settings file and what it leaves in the file after a
// write. Each test gets a new directory and a Path in it where no file exists yet; a test writes
// the bytes it needs there, works through a TSettingsFile and then looks at values, bytes or file
// mode. Section and key names are found whatever their case, and a write may not disturb lines it
// was not asked to change.
class IniRules : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/quillet-ini-XXXXXX";
        // mkdtemp writes the name it chose over the X's, so the pattern has to be a writable array
        // and not a literal.
        ASSERT_NE(mkdtemp(pattern), nullptr);
        Dir = pattern;
        Path = Dir + "/settings.ini";
    }
    void TearDown() override { RemoveWorkDir(Dir); }
    std::string Dir, Path;
};

}  // namespace

TEST_F(IniRules, KeysAreReplacedWhereTheyStandAndNewOnesAppended) {
    WriteFileBytes(Path, "; mine\n[Other]\nx=1\n[SETTINGS]\nHostname=old\nPort=8080\n");
    TSettingsFile file(Path);
    file.WriteString("settings", "hostname", "new");
    file.WriteString("SETTINGS", "Username", "me");
    file.WriteString("Third", "k", "v");
    // A replaced key keeps the spelling of the file, Hostname, though it was written as hostname.
    // Username joins the end of its section, and two blank lines are put before every section.
    EXPECT_EQ(ReadFileBytes(Path),
              "; mine\n\n\n[Other]\nx=1\n\n\n[SETTINGS]\nHostname=new\nPort=8080\nUsername=me\n\n\n[Third]\nk=v\n");
    EXPECT_EQ(file.ReadString("Settings", "PORT", "none"), "8080");
    EXPECT_EQ(file.ReadString("SETTINGS", "Missing", "none"), "none");
    EXPECT_TRUE(file.SectionHasKeys("settings"));
    EXPECT_FALSE(file.SectionHasKeys("Nowhere"));
    file.DeleteKey("SETTINGS", "Port");
    EXPECT_EQ(file.ReadString("SETTINGS", "Port", "gone"), "gone");
}

TEST_F(IniRules, BooleansReadAsIntegers) {
    struct Case {
        const char *value;
        bool def, expected;
    };
    // A value that is a number decides by being zero or not, in decimal or in hex with $ or 0x;
    // "yes" and the empty value are no numbers and leave the default.
    const Case cases[] = {{"0", true, false}, {"1", false, true}, {"-7", false, true}, {"$10", false, true},
                          {"0x0", true, false}, {"yes", false, false}, {"yes", true, true}, {"", true, true}};
    TSettingsFile file(Path);
    for (const Case &c : cases) {
        file.WriteString("SETTINGS", "Flag", c.value);
        EXPECT_EQ(file.ReadBool("SETTINGS", "Flag", c.def), c.expected) << c.value;
    }
    file.WriteBool("SETTINGS", "Flag", false);
    EXPECT_EQ(file.ReadString("SETTINGS", "Flag", ""), "0");
}

TEST_F(IniRules, AFileThatCannotBeReadIsNeverOverwritten) {
    ::mkdir(Path.c_str(), 0700);   // a directory where the file should be
    TSettingsFile file(Path);
    EXPECT_EQ(file.ReadString("SETTINGS", "Hostname", "def"), "def");
    // Reading falls back to the default, but writing has to throw: a file built from nothing would
    // replace settings that merely could not be read.
    EXPECT_THROW(file.WriteString("SETTINGS", "Hostname", "x"), EIniError);
    ::rmdir(Path.c_str());
}

TEST_F(IniRules, ASectionLineWithoutItsBracketNamesItsSectionToTheLineEnd) {
    // "[Other" lacks its bracket, so the section is Other and Port belongs to it, not to SETTINGS.
    WriteFileBytes(Path, "[SETTINGS]\nHostname=zope.example\n[Other\nPort=8080\n");
    TSettingsFile file(Path);
    EXPECT_EQ(file.ReadString("Other", "Port", ""), "8080");
    EXPECT_EQ(file.ReadString("SETTINGS", "Port", "none"), "none");
    // Writes keep it so: no key is taken into a section's name.
    for (int i = 0; i < 3; ++i)
        file.WriteString("SETTINGS", "Username", "me" + std::to_string(i));
    EXPECT_EQ(file.ReadString("Other", "Port", ""), "8080");
    EXPECT_EQ(file.ReadString("SETTINGS", "Hostname", ""), "zope.example");

    // The same for the first line behind a byte order mark.
    WriteFileBytes(Path, "\xEF\xBB\xBF[Other\nPort=8080\n");
    EXPECT_EQ(file.ReadString("Other", "Port", ""), "8080");
    file.WriteString("Other", "Port", "8081");
    EXPECT_EQ(file.ReadString("Other", "Port", ""), "8081");
}

// A reader skips a byte order mark at the start of a file; one that
// begins a name further down must still be there after a write.
TEST_F(IniRules, ANameThatBeginsWithAByteOrderMarkKeepsItAcrossWrites) {
    WriteFileBytes(Path, "[\nHostname=zope.example\n\xEF\xBB\xBFDisplayAfterEdit=0\nSavePassword=1\n");
    TSettingsFile file(Path);
    EXPECT_EQ(file.ReadString("", "\xEF\xBB\xBFDisplayAfterEdit", "missing"), "0");
    file.WriteString("", "SavePassword", "0");
    EXPECT_EQ(file.ReadString("", "\xEF\xBB\xBFDisplayAfterEdit", "missing"), "0");
    // With Hostname gone the marked line moves up to stand right below "[", the line that opens
    // the section with the empty name, and its mark must still survive.
    file.DeleteKey("", "Hostname");
    EXPECT_EQ(file.ReadString("", "\xEF\xBB\xBFDisplayAfterEdit", "missing"), "0");
    EXPECT_EQ(file.ReadString("", "SavePassword", "missing"), "0");
}

TEST_F(IniRules, ANewSettingsFileIsTheUsersAlone) {
    TSettingsFile file(Path);
    file.WriteString("SETTINGS", "Hostname", "zope.example");
    struct stat st {};
    ASSERT_EQ(::stat(Path.c_str(), &st), 0);
    // The mask drops the file type bits; 0600 lets the owner read and write and nobody else.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}
