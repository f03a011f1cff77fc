#pragma once
// The private Secret Service that keyring_session.sh runs each test case
// with, handled as a user or a broken desktop would handle it: through
// secret-tool and gdbus, and by signals to the daemon.  These run as
// programs of their own, so the test process's D-Bus connection is only
// ever the one Quillet's keyring code makes.

#include "lib/Keyring.h"

#include <string>

// Whether the case runs inside keyring_session.sh.
bool InKeyringSession();

// A command's standard output (its errors go to the test's log).
std::string CommandOutput(const std::string &command);

// secret-tool, on Quillet's attributes for entry.
std::string SecretToolLookup(const TKeyringEntry &entry);
void SecretToolStore(const TKeyringEntry &entry, const std::string &password);
// How many entries match, and their labels, one a line.
std::string SecretToolLabels(const TKeyringEntry &entry);

// The login keyring locked over D-Bus, as a screen lock does: no prompt.
void LockLoginKeyring();

// The daemon ended, and its name gone from the bus.
void EndKeyringDaemon();
// The daemon stopped (it keeps its name and answers nothing) or continued.
void StopKeyringDaemon();
void ContinueKeyringDaemon();
// The daemon replaced by one without any keyring (a first start that never
// made the login keyring).
void ReplaceWithEmptyKeyringDaemon();

// Whether the keyring has asked for a prompt since the session began.
bool KeyringAskedForPrompt();
