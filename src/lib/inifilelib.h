#pragma once
// TSettingsFile: settings.ini with the profile-string rules: section and key
// names matched without case, a key written again replaced where it stands,
// new keys appended to their section, new sections to the file, every read
// and write going to the file at once.  It knows names and values only,
// and which key keeps the password; the settings value maps the settings
// to them (session/SettingsValue).

#include <memory>
#include <string>
#include <vector>

// The section every setting of the program lives in.
extern const char *const kSettingsSection;
// The key of that section that keeps the saved password: while it holds a
// value (sealed, plain, or the keyring's mark standing for it), the file is
// kept readable by the user alone.
extern const char *const kPasswordKey;

class TSettingsFile {
public:
    explicit TSettingsFile(const std::string &path);
    virtual ~TSettingsFile();

    const std::string &FilePath() const { return Path; }

    // --- profile strings (plain C++) ---
    bool SectionHasKeys(const std::string &section) const;
    // Every section's keys as (section, key), in the file's order.
    std::vector<std::pair<std::string, std::string>> KeyNames() const;
    // The section's key names as the file spells them, in file order.
    std::vector<std::string> KeyNames(const std::string &section) const;
    std::string ReadString(const std::string &section, const std::string &key,
                           const std::string &def) const;
    // Integer as decimal, "$"/"0x" hexadecimal; anything else gives def.
    bool ReadBool(const std::string &section, const std::string &key, bool def) const;
    // Throws EIniError "Unable to write to %s" when the file cannot be
    // written, followed by ": " and the reason when it was refused (a
    // symbolic link is never written through).
    void WriteString(const std::string &section, const std::string &key, const std::string &value);
    void WriteBool(const std::string &section, const std::string &key, bool value);
    void DeleteKey(const std::string &section, const std::string &key);
    // The section and every key in it.
    void DeleteSection(const std::string &section);

    // What the writes so far have to tell the user, once: the file could
    // be read by others while it held a password, and was made private.
    // Empty when there is nothing to tell.
    std::string TakeNotice();

private:
    // The key, or the whole section when key is null.
    void Delete(const std::string &section, const char *key);
    std::string Path;
    std::string Notice;
};

// The one instance the program uses; made before any window.
extern TSettingsFile *SettingsFile;

// Where settings.ini lives: the --settings file when given; otherwise
// settings.ini beside the executable, unless that directory is not writable
// and holds no settings.ini, then $XDG_CONFIG_HOME/Quillet/settings.ini
// (~/.config/Quillet/settings.ini when unset).
std::string ResolveSettingsPath(const std::string &exeDir, const std::string &commandLineFile);
