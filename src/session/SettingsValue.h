#pragma once
// TSettingsValue: every setting of the program as a plain value, and its
// reading from and writing to settings.ini.
//
// The file keeps the keys of the first versions in the order the settings
// window had its controls, each later key after them in the order it came:
// Hostname, Port, TheObject, Username, Password, SavePassword,
// DisplayAfterEdit, EditorExecutable, EditByExe, EditByExtension,
// DefaultExtension, EditByTheEditor, EditorFontName, EditorFontSize,
// EditorFontColor, EditorBackgroundColor, UseHttps, Protocol,
// LockWhileEditing.  Texts are
// kept as they stand, booleans as 0 or 1.  The password is kept only when
// asked for, and then in the desktop's keyring (the file holds the
// keyring's mark) or sealed (lib/Protect); never in the clear.  The
// servers kept by name live in sections of their own (session/Profiles),
// written only once there are any: a file without them reads and writes
// as it always did.

#include "net/Server.h"

#include <string>
#include <vector>

class TSettingsFile;

// How a source is edited: by a program the user names, by the desktop's
// handler for the working file's extension, or in the built-in editor.
// None: a file that ticks none of the three.
enum class TEditBy { Exe, Extension, TheEditor, None };

// A server the user keeps by name, besides the one in use: what the
// settings' server keys hold for it, and the certificate trusted for it
// (as the file keeps it: "host:port=fingerprint", empty when none).  No
// password: a saved one stays in the keyring under the server and user.
struct TServerProfile {
    std::string Name;
    std::string Hostname, Port, TheObject, Username;
    bool UseHttps = false;
    TProtocol Protocol = TProtocol::Auto;
    std::string TrustedCertificate;
};

struct TSettingsValue {
    // --- the server ---
    std::string Hostname = "127.0.0.1";
    std::string Port = "8080";
    std::string TheObject = "/";
    std::string Username = "username";
    std::string Password;
    bool SavePassword = false;
    bool UseHttps = false;
    TProtocol Protocol = TProtocol::Auto;

    // --- editing ---
    bool DisplayAfterEdit = false;
    std::string EditorExecutable = "notepad.exe";
    TEditBy EditBy = TEditBy::TheEditor;
    std::string DefaultExtension = ".html";
    // The built-in editor holds a WebDAV lock of the object while its
    // source is open for editing, and gives it back when it closes.
    bool LockWhileEditing = false;

    // --- the built-in editor's look, as the desktop's colour numbers ---
    std::string EditorFontName = "MS Sans Serif";
    std::string EditorFontSize = "8";
    std::string EditorFontColor = "-2147483640";
    std::string EditorBackgroundColor = "16777215";

    // --- the servers kept by name (session/Profiles) ---
    // The name of the server in use, empty while it has none; the others.
    std::string ProfileName;
    std::vector<TServerProfile> Profiles;

    // Not kept in the file: the file keeps a password in the keyring that
    // the keyring did not give back on reading (locked, say), and the
    // password has not been typed anew since.  Saving then leaves the
    // keyring's entry for a later start.
    bool PasswordUnread = false;

    // The server these settings name (its trusted key is the file's, see
    // CertificateTrust).
    TServer Server() const;
};

// The value a protocol has in the file ("auto", "xmlrpc", "http"), and the
// protocol a value names, without case; Auto for a value that names none.
const char *ProtocolValue(TProtocol protocol);
TProtocol ProtocolNamed(const std::string &value);

// Reads the settings the file holds into value.  A file that holds none
// of the settings' keys (none at all, or only others' such as a trusted
// certificate) leaves value as it is.  A missing text key reads as empty,
// a missing boolean as ticked (UseHttps and LockWhileEditing, which came later, keep value's),
// a missing or unknown protocol as Auto.  Returns why the saved password
// was not read (the keyring could not give it), otherwise nothing.
std::string LoadSettings(const TSettingsFile &file, TSettingsValue &value);

// Writes every setting in the file's order, replacing keys where they
// stand; LockWhileEditing only where the file holds it already, where it is
// ticked, or into a file that held no settings.  Throws as TSettingsFile's writes do; the keys written before a
// failed write stay written.
void SaveSettings(TSettingsFile &file, const TSettingsValue &value);
