// The settings as a value, without the settings window: what a file holds
// comes back when it is saved again, byte for byte.

#include "lib/inifilelib.h"
#include "session/Profiles.h"
#include "session/SettingsValue.h"

#include <QTemporaryDir>

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace {

std::string ReadAll(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

const char *const kEveryKey =
    "[SETTINGS]\n"
    "Hostname=zope.example\n"
    "Port=8443\n"
    "TheObject=/site\n"
    "Username=editor\n"
    "SavePassword=0\n"
    "DisplayAfterEdit=1\n"
    "EditorExecutable=/usr/bin/gedit --new-window\n"
    "EditByExe=1\n"
    "EditByExtension=0\n"
    "DefaultExtension=.dtml\n"
    "EditByTheEditor=0\n"
    "EditorFontName=DejaVu Sans Mono\n"
    "EditorFontSize=11\n"
    "EditorFontColor=0\n"
    "EditorBackgroundColor=3355443\n"
    "UseHttps=1\n"
    "Protocol=http\n"
    "LockWhileEditing=1\n";

}  // namespace

TEST(SettingsValueTest, aFileReadAndSavedAgain_staysByteForByte) {
    struct Case {
        const char *Name;
        std::string Before, After;
    };
    const std::string every = kEveryKey;
    const std::string older = every.substr(0, every.find("UseHttps="));
    const std::string beforeLocks = every.substr(0, every.find("LockWhileEditing="));
    const std::string afterHost = every.substr(every.find("Port="));
    const std::vector<Case> cases{
        {"every key", kEveryKey, kEveryKey},
        // Keys of others and the spelling of names stay as they
        // stand; a value's case too.
        {"written by hand",
         "[settings]\nhostname=Zope.Example\n" + afterHost + "TrustedCertificate=zope.example:8443=00\n",
         "[settings]\nhostname=Zope.Example\n" + afterHost + "TrustedCertificate=zope.example:8443=00\n"},
        // A file of the first versions gains the later keys at its end,
        // meaning what it meant then: plain http, the protocol found out.
        {"before https", older, older + "UseHttps=0\nProtocol=auto\n"},
        // Locking while editing is off unless the file asks for it, and a
        // file of the versions before it is written back as it was.
        {"before the lock setting", beforeLocks, beforeLocks},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        QTemporaryDir dir;
        const std::string path = dir.path().toStdString() + "/settings.ini";
        setenv("QUILLET_KEY_FILE", (dir.path().toStdString() + "/key").c_str(), 1);
        std::ofstream(path, std::ios::binary) << c.Before;
        TSettingsFile file(path);
        TSettingsValue value;
        LoadSettings(file, value);
        SaveSettings(file, value);
        EXPECT_EQ(ReadAll(path), c.After);
        unsetenv("QUILLET_KEY_FILE");
    }
}

namespace {

// A settings file in a directory of its own, with the sealing key beside it.
struct TScratchSettings {
    QTemporaryDir Dir;
    std::string Path = Dir.path().toStdString() + "/settings.ini";
    TScratchSettings(const std::string &text) {
        setenv("QUILLET_KEY_FILE", (Dir.path().toStdString() + "/key").c_str(), 1);
        std::ofstream(Path, std::ios::binary) << text;
    }
    ~TScratchSettings() { unsetenv("QUILLET_KEY_FILE"); }
};

TServerProfile Kept(const char *name, const char *host, const char *port) {
    TServerProfile profile;
    profile.Name = name;
    profile.Hostname = host;
    profile.Port = port;
    profile.TheObject = "/";
    profile.Username = "admin";
    return profile;
}

}  // namespace

TEST(SettingsValueTest, serversKeptByNameLiveInSectionsOfTheirOwn_andTheServerInUseStaysInItsKeys) {
    TScratchSettings scratch(kEveryKey);
    TSettingsFile file(scratch.Path);
    TSettingsValue value;
    LoadSettings(file, value);
    EXPECT_EQ(ProfileTitle(value), "zope.example:8443");
    EXPECT_TRUE(value.Profiles.empty());

    value.ProfileName = "Live\nsite";   // a name is one line in the file
    value.Profiles = {Kept("Test", "test.example", "8080"), Kept("Local", "127.0.0.1", "8081")};
    value.Profiles[1].Protocol = TProtocol::Http;
    SaveSettings(file, value);
    const std::string saved = ReadAll(scratch.Path);
    // The server keys come first, exactly as before.
    EXPECT_EQ(saved.substr(0, std::string(kEveryKey).size()), kEveryKey);
    EXPECT_NE(saved.find("[Profiles]\nCurrent=Live site\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("[Profile 2]\nName=Local\nHostname=127.0.0.1\nPort=8081\n"), std::string::npos) << saved;

    TSettingsValue again;
    LoadSettings(file, again);
    EXPECT_EQ(again.ProfileName, "Live site");
    ASSERT_EQ(again.Profiles.size(), 2u);
    EXPECT_EQ(again.Profiles[1].Name, "Local");
    EXPECT_EQ(again.Profiles[1].Protocol, TProtocol::Http);
    EXPECT_EQ(again.Hostname, "zope.example");

    // A server no longer kept leaves the file.
    again.Profiles.erase(again.Profiles.begin() + 1);
    SaveSettings(file, again);
    EXPECT_EQ(ReadAll(scratch.Path).find("Profile 2"), std::string::npos);
}

TEST(SettingsValueTest, switchingServersKeepsTheOneLeftWithItsTrustedCertificate) {
    const std::string fingerprint(64, 'a');
    TScratchSettings scratch(std::string(kEveryKey) + "TrustedCertificate=zope.example:8443=" + fingerprint + "\n");
    TSettingsFile file(scratch.Path);
    TSettingsValue value;
    LoadSettings(file, value);
    value.ProfileName = "Live";
    value.Password = "secret";
    value.Profiles = {Kept("Test", "test.example", "8080")};

    ASSERT_FALSE(SwitchProfile(value, "No such server"));
    ASSERT_TRUE(SwitchProfile(value, "Test", file.ReadString("SETTINGS", "TrustedCertificate", "")));
    EXPECT_EQ(value.ProfileName, "Test");
    EXPECT_EQ(value.Hostname, "test.example");
    EXPECT_EQ(value.Port, "8080");
    EXPECT_EQ(value.Password, "") << "a password never goes with another server";
    ASSERT_EQ(value.Profiles.size(), 1u);
    EXPECT_EQ(value.Profiles[0].Name, "Live");
    EXPECT_EQ(value.Profiles[0].Hostname, "zope.example");
    EXPECT_EQ(value.Profiles[0].UseHttps, true);
    EXPECT_EQ(value.Profiles[0].TrustedCertificate, "zope.example:8443=" + fingerprint);

    // Saved, the server left keeps its certificate in its own section, and
    // the file still trusts it for that server when it is used again.
    SaveSettings(file, value);
    // Trusting the new server's certificate replaces the file's one entry.
    file.WriteString("SETTINGS", "TrustedCertificate", "test.example:8080=" + std::string(64, 'b'));
    EXPECT_EQ(TrustEntryFor(file, "zope.example:8443"), "zope.example:8443=" + fingerprint);
    EXPECT_EQ(TrustEntryFor(file, "test.example:8080"), "test.example:8080=" + std::string(64, 'b'));
    TSettingsValue back;
    LoadSettings(file, back);
    ASSERT_TRUE(SwitchProfile(back, "Live"));
    EXPECT_EQ(back.Hostname, "zope.example");
    EXPECT_EQ(back.Profiles[0].Name, "Test");
}
