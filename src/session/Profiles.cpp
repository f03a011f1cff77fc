/*
 * Keeps a list of named servers in the settings file and exchanges its entries with the server in
 * use. LoadProfiles fills the list from the numbered sections and SaveProfiles writes it back
 * numbered by position, so a server's section can change from one save to the next. SwitchProfile
 * works on the value in memory alone: SaveProfiles must follow for the file, and TakeKeptPassword
 * for the password. Trust entries are matched to servers by their host and port.
 */
#include "session/Profiles.h"

#include "lib/Keyring.h"
#include "lib/StringLib.h"
#include "lib/inifilelib.h"

#include <algorithm>

namespace {

const char *const kProfilesSection = "Profiles";
const char *const kTrustKey = "TrustedCertificate";

std::string SectionOf(size_t index) { return "Profile " + IntToText(int32_t(index + 1)); }

// A name is one line: a line break would end its value in the file.
std::string OneLine(std::string text) {
    std::replace_if(text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    return Trim(text);
}

std::vector<std::string> ProfileSections(const TSettingsFile &file) {
    std::vector<std::string> sections;
    // KeyNames gives a pair for each key, so a section comes up repeatedly; the search keeps its
    // first mention and the file's order.
    for (const auto &[section, key] : file.KeyNames())
        if (section.size() > 8 && SameText(section.substr(0, 8), "Profile ") &&
            std::find(sections.begin(), sections.end(), section) == sections.end())
            sections.push_back(section);
    return sections;
}

// The host and port a trust entry names ("host:port=fingerprint").
std::string TrustHostPort(const std::string &entry) {
    // An entry without "=" gives an empty host and port, which matches no real server.
    const size_t eq = entry.rfind('=');
    return eq == std::string::npos ? std::string() : entry.substr(0, eq);
}

// As the trust entries name a server (TServer::HostPort).
std::string HostPort(const std::string &host, const std::string &port, bool https) {
    TServer server;
    server.Host = host;
    server.Port = TextToInt(port);
    server.Https = https;
    return server.HostPort();
}

}  // namespace

std::string ProfileTitle(const TSettingsValue &value) {
    return value.ProfileName.empty() ? value.Hostname + ":" + value.Port : value.ProfileName;
}

void LoadProfiles(const TSettingsFile &file, TSettingsValue &value) {
    value.ProfileName = OneLine(file.ReadString(kProfilesSection, "Current", ""));
    // Emptied first, so that loading again does not double the list.
    value.Profiles.clear();
    for (const std::string &section : ProfileSections(file)) {
        const auto read = [&](const char *key) { return file.ReadString(section, key, ""); };
        TServerProfile profile;
        profile.Name = OneLine(read("Name"));
        // A nameless section is passed over, and the next save closes the gap: of sections 1 to 3
        // with the second nameless, two servers remain, written as 1 and 2.
        if (profile.Name.empty())
            continue;
        profile.Hostname = read("Hostname");
        profile.Port = read("Port");
        profile.TheObject = read("TheObject");
        profile.Username = read("Username");
        profile.UseHttps = file.ReadBool(section, "UseHttps", false);
        profile.Protocol = ProtocolNamed(read("Protocol"));
        profile.TrustedCertificate = read(kTrustKey);
        value.Profiles.push_back(std::move(profile));
    }
}

void SaveProfiles(TSettingsFile &file, const TSettingsValue &value) {
    const std::vector<std::string> before = ProfileSections(file);
    // Sections or keys already in the file keep the save going, so that servers removed from the
    // list are removed there too.
    if (value.ProfileName.empty() && value.Profiles.empty() && before.empty() &&
        !file.SectionHasKeys(kProfilesSection))
        return;
    // This must still be the former certificate: a server just switched away from may get its own
    // from here, so save before this key is rewritten for another server.
    const std::string trusted = file.ReadString(kSettingsSection, kTrustKey, "");
    file.WriteString(kProfilesSection, "Current", OneLine(value.ProfileName));
    for (size_t i = 0; i < value.Profiles.size(); ++i) {
        const TServerProfile &p = value.Profiles[i];
        const std::string section = SectionOf(i);
        file.WriteString(section, "Name", OneLine(p.Name));
        file.WriteString(section, "Hostname", p.Hostname);
        file.WriteString(section, "Port", p.Port);
        file.WriteString(section, "TheObject", p.TheObject);
        file.WriteString(section, "Username", p.Username);
        file.WriteBool(section, "UseHttps", p.UseHttps);
        file.WriteString(section, "Protocol", ProtocolValue(p.Protocol));
        std::string trust = p.TrustedCertificate;
        if (trust.empty() && !trusted.empty() && SameText(TrustHostPort(trusted), HostPort(p.Hostname, p.Port, p.UseHttps)))
            trust = trusted;
        // The section may have belonged to another server before the list shifted; a key left in
        // it would give this one a foreign certificate.
        if (trust.empty())
            file.DeleteKey(section, kTrustKey);
        else
            file.WriteString(section, kTrustKey, trust);
    }
    // Sections past the new end go: with three before and two servers now, "Profile 3" is deleted.
    for (const std::string &section : before) {
        const bool kept = [&] {
            for (size_t i = 0; i < value.Profiles.size(); ++i)
                if (SameText(section, SectionOf(i)))
                    return true;
            return false;
        }();
        if (!kept)
            file.DeleteSection(section);
    }
}

TServerProfile CurrentProfile(const TSettingsValue &value, const std::string &trust) {
    TServerProfile profile;
    // An unnamed server gets "host:port" as its real name here, so it can be chosen again and is
    // not skipped when loaded.
    profile.Name = ProfileTitle(value);
    profile.Hostname = value.Hostname;
    profile.Port = value.Port;
    profile.TheObject = value.TheObject;
    profile.Username = value.Username;
    profile.UseHttps = value.UseHttps;
    profile.Protocol = value.Protocol;
    // A certificate for another host or port is not tied to this server; the field then stays
    // empty.
    if (SameText(TrustHostPort(trust), HostPort(value.Hostname, value.Port, value.UseHttps)))
        profile.TrustedCertificate = trust;
    return profile;
}

bool SwitchProfile(TSettingsValue &value, const std::string &name, const std::string &trust) {
    const auto chosen = std::find_if(value.Profiles.begin(), value.Profiles.end(),
                                     [&](const TServerProfile &p) { return p.Name == name; });
    if (chosen == value.Profiles.end())
        return false;
    // A copy, since the next assignment overwrites the entry chosen points to.
    const TServerProfile next = *chosen;
    // The one in use takes the chosen one's place in the list.
    *chosen = CurrentProfile(value, trust);
    // The chosen server's certificate has no place in value. Look it up with TrustEntryFor before
    // SaveProfiles writes the former server over its section.
    value.ProfileName = next.Name;
    value.Hostname = next.Hostname;
    value.Port = next.Port;
    value.TheObject = next.TheObject;
    value.Username = next.Username;
    value.UseHttps = next.UseHttps;
    value.Protocol = next.Protocol;
    // The old password belongs to the former server and must not go to the new one.
    value.Password.clear();
    value.PasswordUnread = false;
    return true;
}

void TakeKeptPassword(TSettingsValue &value) {
    if (!value.SavePassword)
        return;
    const TKeyringAnswer found = KeyringLookup({value.Hostname, value.Port, value.Username});
    // When the lookup fails, Password stays as it was: empty right after SwitchProfile.
    if (found.Ok())
        value.Password = found.Password;
}

std::string TrustEntryFor(const TSettingsFile &file, const std::string &hostPort) {
    // The [SETTINGS] entry wins over the kept servers' entries, and among those the first match in
    // the file's order.
    const std::string own = file.ReadString(kSettingsSection, kTrustKey, "");
    if (SameText(TrustHostPort(own), hostPort))
        return own;
    for (const std::string &section : ProfileSections(file)) {
        const std::string entry = file.ReadString(section, kTrustKey, "");
        if (SameText(TrustHostPort(entry), hostPort))
            return entry;
    }
    return own;
}
