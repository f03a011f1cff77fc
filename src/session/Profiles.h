#pragma once
// The servers the user keeps by name.  The one in use is the settings'
// own (the [SETTINGS] keys, as always); its name is kept in the section
// "Profiles" (key Current), each other one in a section "Profile 1",
// "Profile 2", ... of its own: Name, Hostname, Port, TheObject, Username,
// UseHttps, Protocol, TrustedCertificate.  A file without these sections
// holds one unnamed server.

#include "session/SettingsValue.h"

#include <string>
#include <vector>

class TSettingsFile;

// The name a server is shown by: its own, or "host:port" while it has none.
std::string ProfileTitle(const TSettingsValue &value);

// The servers kept by name, read into value (its ProfileName and Profiles).
void LoadProfiles(const TSettingsFile &file, TSettingsValue &value);
// Writes them, the sections of servers no longer kept removed.  Nothing is
// written while value names no server and keeps none.  A server without a
// certificate of its own keeps the one the file trusts for its host and
// port now (the file trusts one server at a time in [SETTINGS]).
void SaveProfiles(TSettingsFile &file, const TSettingsValue &value);

// The server in use as a kept one (its certificate: trust, as the file
// keeps it).
TServerProfile CurrentProfile(const TSettingsValue &value, const std::string &trust);

// Makes the kept server of that name the one in use: the one in use so far
// is kept under its name (or "host:port") in its place.  Its password is
// left empty (the caller looks in the keyring).  False when no server of
// that name is kept.
bool SwitchProfile(TSettingsValue &value, const std::string &name, const std::string &trust = {});

// After a switch: the password the keyring keeps for the server and user
// now in use, when passwords are saved and the keyring gives it.
void TakeKeptPassword(TSettingsValue &value);

// The certificate the file trusts for the server: the one in [SETTINGS] or
// a kept server's with the same host and port; empty when none.
std::string TrustEntryFor(const TSettingsFile &file, const std::string &hostPort);
