#pragma once
// Per-user protection of the saved password: libsodium secretbox under a
// random key that only the user's account can read (a key file of mode
// 0600 in a 0700 directory of the user's configuration directory).

#include <optional>
#include <string>

// The mark that begins a protected value in settings.ini.
extern const char *const kProtectedMark;

bool IsProtectedValue(const std::string &value);
// mark + base64(nonce + box).  Creates the key on first use.  Throws
// EFileError ("Cannot open file %s" / "Cannot create file %s", naming the
// key file) when no usable key can be had; the text itself is never part of
// a message.
std::string ProtectText(const std::string &plain);
// Nothing when the value cannot be opened (another account's key, tampered
// data, a key file with wrong owner or permissions).
std::optional<std::string> UnprotectText(const std::string &value);

// The key file in use: $QUILLET_KEY_FILE when set (tests), otherwise
// $XDG_CONFIG_HOME/Quillet/key (~/.config/Quillet/key).
std::string KeyFilePath();

// The user's own directory for Quillet: $XDG_CONFIG_HOME/Quillet, or
// ~/.config/Quillet when that is unset or not an absolute path.
std::string UserConfigDir();

