#pragma once
// The desktop's keyring: the saved password kept by the Secret Service
// (GNOME Keyring, KWallet) rather than in settings.ini.  An entry is filed
// under program=Quillet and the server's host, port and user name, with
// the label "Quillet: user@host:port", so that `secret-tool lookup program
// Quillet host H port P user U` finds it too.
//
// Every call answers within a few seconds, whatever the session holds: no
// D-Bus session bus, a bus without a Secret Service, a service that does
// not answer.  Nothing is ever asked of the user: a locked keyring is
// reported, never unlocked, and no keyring is created.

#include <string>

// The mark settings.ini holds in place of a password that is in the keyring.
extern const char *const kKeyringMark;

bool IsKeyringMark(const std::string &value);

enum class TKeyringStatus {
    Ok,         // stored, found or deleted
    NotFound,   // no entry for this server and user
    NoService,  // no Secret Service answers: no session bus, none on it, no answer in time
    Locked,     // the keyring that holds the entry, or would take it, is locked
    Refused,    // the service answered with an error, or has no keyring to store in
};

struct TKeyringAnswer {
    TKeyringStatus Status = TKeyringStatus::NoService;
    // In words, for every status but Ok ("the keyring is locked.").
    std::string Reason;
    // What KeyringLookup found.
    std::string Password;

    bool Ok() const { return Status == TKeyringStatus::Ok; }
};

// Whose password an entry is, besides program=Quillet.
struct TKeyringEntry {
    std::string Host;
    std::string Port;
    std::string UserName;
};

// "Quillet: user@host:port"
std::string KeyringLabel(const TKeyringEntry &entry);

// Into the default keyring, replacing an entry with the same attributes.
TKeyringAnswer KeyringStore(const TKeyringEntry &entry, const std::string &password);
// NotFound when no unlocked entry matches; Locked when only locked ones do.
TKeyringAnswer KeyringLookup(const TKeyringEntry &entry);
// Every unlocked entry that matches; NotFound when there was none.
TKeyringAnswer KeyringDelete(const TKeyringEntry &entry);

// How long one call waits for the Secret Service.
constexpr int kKeyringTimeoutSeconds = 5;
