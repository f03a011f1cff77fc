// The settings as a value, without the settings window: what a file holds
// comes back when it is saved again, byte for byte.

#include "lib/inifilelib.h"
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
        {"before https", older, older + "UseHttps=0\nProtocol=auto\nLockWhileEditing=0\n"},
        // Locking while editing is off unless the file asks for it.
        {"before the lock setting", beforeLocks, beforeLocks + "LockWhileEditing=0\n"},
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
