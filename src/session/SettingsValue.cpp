#include "session/SettingsValue.h"

#include "lib/Keyring.h"
#include "lib/Protect.h"
#include "lib/StringLib.h"
#include "lib/inifilelib.h"
#include "session/Profiles.h"

#include <iterator>

namespace {

struct TProtocolName {
    TProtocol Protocol;
    const char *Value;
};
const TProtocolName kProtocolNames[] = {
    {TProtocol::Auto, "auto"},
    {TProtocol::XmlRpc, "xmlrpc"},
    {TProtocol::Http, "http"},
};

// Every key the settings keep, in the file's order; a file holding none of
// them holds no settings.
const char *const kKeys[] = {
    "Hostname",        "Port",           "TheObject",      "Username",         "Password",
    "SavePassword",    "DisplayAfterEdit", "EditorExecutable", "EditByExe",    "EditByExtension",
    "DefaultExtension", "EditByTheEditor", "EditorFontName", "EditorFontSize", "EditorFontColor",
    "EditorBackgroundColor", "UseHttps", "Protocol", "LockWhileEditing",
};

// The three ways of editing, each kept as a boolean of its own.
struct TEditByKey {
    TEditBy EditBy;
    const char *Key;
};
const TEditByKey kEditByKeys[] = {
    {TEditBy::Exe, "EditByExe"},
    {TEditBy::Extension, "EditByExtension"},
    {TEditBy::TheEditor, "EditByTheEditor"},
};

std::string Read(const TSettingsFile &file, const char *key) { return file.ReadString(kSettingsSection, key, ""); }

// The keyring entry of the saved password: the server and user the file
// names.  Hostname, Port and Username are written before Password, so on
// saving the file already holds the values being saved, and the entry
// stored is the one the next start looks up.
TKeyringEntry KeyringEntryIn(const TSettingsFile &file) {
    return {Read(file, "Hostname"), Read(file, "Port"), Read(file, "Username")};
}

// The password a value of the file stands for: from the keyring for its
// mark, opened for a sealed value, as it is otherwise.  A keyring that
// cannot give it leaves it empty and says why in note; nothing is asked of
// the user.
std::string StoredPassword(const TSettingsFile &file, const std::string &value, std::string &note) {
    if (IsKeyringMark(value)) {
        const TKeyringAnswer found = KeyringLookup(KeyringEntryIn(file));
        if (found.Ok())
            return found.Password;
        note = "The saved password was not read from the keyring: " + found.Reason;
        return {};
    }
    if (IsProtectedValue(value))
        return UnprotectText(value).value_or(std::string());
    return value;
}

// What the file keeps for a password the user asked to keep: the keyring's
// mark when a Secret Service took it, otherwise the sealed value.
std::string ValueToKeep(const TSettingsFile &file, const std::string &password) {
    if (KeyringStore(KeyringEntryIn(file), password).Ok())
        return kKeyringMark;
    return ProtectText(password);
}

bool HoldsSettings(const TSettingsFile &file) {
    for (const std::string &name : file.KeyNames(kSettingsSection))
        for (const char *key : kKeys)
            if (SameText(name, key))
                return true;
    return false;
}

void SavePassword(TSettingsFile &file, const TSettingsValue &value) {
    // The password is kept only when asked for, and only in the keyring or
    // sealed; one no longer wanted leaves the keyring too.
    if (!value.SavePassword) {
        file.DeleteKey(kSettingsSection, "Password");
        KeyringDelete(KeyringEntryIn(file));
        return;
    }
    // Left empty because the keyring could not give the password back
    // (locked at start, say), and not typed in since: the entry stays for a
    // later start.
    if (value.Password.empty() && value.PasswordUnread && IsKeyringMark(Read(file, "Password")))
        return;
    file.WriteString(kSettingsSection, "Password", ValueToKeep(file, value.Password));
}

}  // namespace

TServer TSettingsValue::Server() const {
    TServer server;
    server.Host = Hostname;
    server.Port = TextToInt(Port);
    server.Https = UseHttps;
    server.Protocol = Protocol;
    server.UserName = Username;
    server.Password = Password;
    return server;
}

const char *ProtocolValue(TProtocol protocol) {
    for (const TProtocolName &name : kProtocolNames)
        if (name.Protocol == protocol)
            return name.Value;
    return kProtocolNames[0].Value;
}

TProtocol ProtocolNamed(const std::string &value) {
    for (const TProtocolName &name : kProtocolNames)
        if (SameText(value, name.Value))
            return name.Protocol;
    return TProtocol::Auto;
}

std::string LoadSettings(const TSettingsFile &file, TSettingsValue &value) {
    if (!HoldsSettings(file))
        return {};
    const auto flag = [&](const char *key, bool missing) { return file.ReadBool(kSettingsSection, key, missing); };
    value.Hostname = Read(file, "Hostname");
    value.Port = Read(file, "Port");
    value.TheObject = Read(file, "TheObject");
    value.Username = Read(file, "Username");
    std::string note;
    const std::string kept = Read(file, "Password");
    value.Password = StoredPassword(file, kept, note);
    value.PasswordUnread = IsKeyringMark(kept) && value.Password.empty();
    value.SavePassword = flag("SavePassword", true);
    value.DisplayAfterEdit = flag("DisplayAfterEdit", true);
    value.EditorExecutable = Read(file, "EditorExecutable");
    // Read in order, as three buttons of which setting one clears the
    // others: the last one read as set wins, and clearing the one that is
    // set leaves none.
    for (const TEditByKey &way : kEditByKeys) {
        if (flag(way.Key, true))
            value.EditBy = way.EditBy;
        else if (value.EditBy == way.EditBy)
            value.EditBy = TEditBy::None;
    }
    value.DefaultExtension = Read(file, "DefaultExtension");
    value.EditorFontName = Read(file, "EditorFontName");
    value.EditorFontSize = Read(file, "EditorFontSize");
    value.EditorFontColor = Read(file, "EditorFontColor");
    value.EditorBackgroundColor = Read(file, "EditorBackgroundColor");
    // Files written before it existed meant plain http.
    value.UseHttps = flag("UseHttps", value.UseHttps);
    value.Protocol = ProtocolNamed(Read(file, "Protocol"));
    // Came later still, and is off unless asked for.
    value.LockWhileEditing = flag("LockWhileEditing", value.LockWhileEditing);
    LoadProfiles(file, value);
    return note;
}

void SaveSettings(TSettingsFile &file, const TSettingsValue &value) {
    const auto text = [&](const char *key, const std::string &v) { file.WriteString(kSettingsSection, key, v); };
    const auto flag = [&](const char *key, bool v) { file.WriteBool(kSettingsSection, key, v); };
    // The lock setting, the newest, goes into a file of earlier versions
    // only once it is ticked: until then such a file is written back byte
    // for byte as it was read.
    const bool holdsLockKey = !file.ReadString(kSettingsSection, "LockWhileEditing", "").empty();
    const bool writeLockKey = value.LockWhileEditing || holdsLockKey || !HoldsSettings(file);
    text("Hostname", value.Hostname);
    text("Port", value.Port);
    text("TheObject", value.TheObject);
    text("Username", value.Username);
    SavePassword(file, value);
    flag("SavePassword", value.SavePassword);
    flag("DisplayAfterEdit", value.DisplayAfterEdit);
    text("EditorExecutable", value.EditorExecutable);
    flag("EditByExe", value.EditBy == TEditBy::Exe);
    flag("EditByExtension", value.EditBy == TEditBy::Extension);
    text("DefaultExtension", value.DefaultExtension);
    flag("EditByTheEditor", value.EditBy == TEditBy::TheEditor);
    text("EditorFontName", value.EditorFontName);
    text("EditorFontSize", value.EditorFontSize);
    text("EditorFontColor", value.EditorFontColor);
    text("EditorBackgroundColor", value.EditorBackgroundColor);
    flag("UseHttps", value.UseHttps);
    text("Protocol", ProtocolValue(value.Protocol));
    if (writeLockKey)
        flag("LockWhileEditing", value.LockWhileEditing);
    SaveProfiles(file, value);
}
