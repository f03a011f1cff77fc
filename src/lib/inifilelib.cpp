#include "lib/inifilelib.h"

#include "lib/Errors.h"
#include "lib/Protect.h"
#include "lib/StringLib.h"
#include "lib/WorkFiles.h"

#include <SimpleIni.h>

#include <unistd.h>

TSettingsFile *SettingsFile = nullptr;

const char *const kSettingsSection = "SETTINGS";
const char *const kPasswordKey = "Password";

namespace {

// A section line that never closes its bracket names its section up to
// the end of the line, as the profile-string rules read it.  SimpleIni
// would instead take the lines below into the section's name, and write
// them back as part of it.
std::string CloseSectionLines(const std::string &data) {
    std::string out;
    out.reserve(data.size() + 8);
    size_t lineStart = 0;
    const auto closeLine = [&] {
        std::string_view line(out.data() + lineStart, out.size() - lineStart);
        // The reader skips a byte order mark at the start of the file.
        if (lineStart == 0 && line.substr(0, 3) == "\xEF\xBB\xBF")
            line.remove_prefix(3);
        const size_t first = line.find_first_not_of(" \t");
        if (first != std::string_view::npos && line[first] == '[' && line.find(']') == std::string_view::npos)
            out += ']';
    };
    for (char c : data) {
        if (c == '\r' || c == '\n') {
            closeLine();
            out += c;
            lineStart = out.size();
        } else {
            out += c;
        }
    }
    closeLine();
    return out;
}

void LoadIni(CSimpleIniA &ini, const std::string &data) {
    ini.SetUnicode(false);
    ini.SetMultiKey(false);
    ini.SetMultiLine(false);
    ini.SetSpaces(false);
    if (data.empty())
        return;
    const std::string closed = CloseSectionLines(data);
    ini.LoadData(closed.data(), closed.size());
}

// The saved password in any form: sealed, plain (files of old) or the
// keyring's mark standing for it.
bool HoldsPassword(const CSimpleIniA &ini) {
    const char *value = ini.GetValue(kSettingsSection, kPasswordKey, nullptr);
    return value && *value;
}

// Writes the settings back, never through a link, and for the user alone
// while they hold a password.  A reader skips a UTF-8 byte order mark at
// the very start of the file, so a name that begins with one (the keys
// before any section come first) would lose it on the next read: such a
// file starts with an empty line instead.  Throws EIniError "Unable to
// write to %s", followed by the reason when the file was refused.
void SaveIni(const CSimpleIniA &ini, const std::string &path, std::string &notice) {
    std::string out;
    if (ini.Save(out, false) < 0)
        throw EIniError("Unable to write to " + path);
    if (out.compare(0, 3, "\xEF\xBB\xBF") == 0)
        out.insert(0, "\n");
    const TReplaceResult result = ReplaceFileSafely(path, out, HoldsPassword(ini));
    if (result.MadePrivate)
        notice = "The settings file " + path +
                 " could be read by other users. As it holds the saved password, it is now readable by you "
                 "alone.";
    if (!result.Ok)
        throw EIniError("Unable to write to " + path + (result.Refusal.empty() ? "" : ": " + result.Refusal));
}

}  // namespace

TSettingsFile::TSettingsFile(const std::string &path) : Path(path) {}

TSettingsFile::~TSettingsFile() = default;

std::vector<std::pair<std::string, std::string>> TSettingsFile::KeyNames() const {
    std::string data;
    ReadWholeFile(Path, data);
    CSimpleIniA ini;
    LoadIni(ini, data);
    std::vector<std::pair<std::string, std::string>> out;
    CSimpleIniA::TNamesDepend sections;
    ini.GetAllSections(sections);
    sections.sort(CSimpleIniA::Entry::LoadOrder());
    for (const auto &section : sections) {
        CSimpleIniA::TNamesDepend keys;
        ini.GetAllKeys(section.pItem, keys);
        keys.sort(CSimpleIniA::Entry::LoadOrder());
        for (const auto &key : keys)
            out.emplace_back(section.pItem, key.pItem);
    }
    return out;
}

bool TSettingsFile::SectionHasKeys(const std::string &section) const {
    std::string data;
    ReadWholeFile(Path, data);
    CSimpleIniA ini;
    LoadIni(ini, data);
    return ini.GetSectionSize(section.c_str()) > 0;
}

std::vector<std::string> TSettingsFile::KeyNames(const std::string &section) const {
    std::string data;
    ReadWholeFile(Path, data);
    CSimpleIniA ini;
    LoadIni(ini, data);
    CSimpleIniA::TNamesDepend keys;
    ini.GetAllKeys(section.c_str(), keys);
    keys.sort(CSimpleIniA::Entry::LoadOrder());
    std::vector<std::string> out;
    for (const auto &key : keys)
        out.emplace_back(key.pItem);
    return out;
}

std::string TSettingsFile::ReadString(const std::string &section, const std::string &key,
                                      const std::string &def) const {
    std::string data;
    ReadWholeFile(Path, data);
    CSimpleIniA ini;
    LoadIni(ini, data);
    const char *value = ini.GetValue(section.c_str(), key.c_str(), nullptr);
    return value ? std::string(value) : def;
}

bool TSettingsFile::ReadBool(const std::string &section, const std::string &key, bool def) const {
    std::string data;
    ReadWholeFile(Path, data);
    CSimpleIniA ini;
    LoadIni(ini, data);
    const char *value = ini.GetValue(section.c_str(), key.c_str(), nullptr);
    int32_t number = 0;
    if (!value || !TryStrToInt(value, number))
        return def;
    return number != 0;
}

void TSettingsFile::WriteString(const std::string &section, const std::string &key,
                                const std::string &value) {
    std::string data;
    if (ReadWholeFile(Path, data) == TReadState::Failed)
        throw EIniError("Unable to write to " + Path);
    CSimpleIniA ini;
    LoadIni(ini, data);
    if (ini.SetValue(section.c_str(), key.c_str(), value.c_str()) < 0)
        throw EIniError("Unable to write to " + Path);
    SaveIni(ini, Path, Notice);
}

void TSettingsFile::WriteBool(const std::string &section, const std::string &key, bool value) {
    WriteString(section, key, value ? "1" : "0");
}

void TSettingsFile::DeleteKey(const std::string &section, const std::string &key) { Delete(section, key.c_str()); }

void TSettingsFile::DeleteSection(const std::string &section) { Delete(section, nullptr); }

void TSettingsFile::Delete(const std::string &section, const char *key) {
    std::string data;
    const TReadState state = ReadWholeFile(Path, data);
    if (state == TReadState::Missing)
        return;
    if (state == TReadState::Failed)
        throw EIniError("Unable to write to " + Path);
    CSimpleIniA ini;
    LoadIni(ini, data);
    // Without a key the section goes with every key in it.
    if (!ini.Delete(section.c_str(), key, key == nullptr))
        return;
    SaveIni(ini, Path, Notice);
}

std::string TSettingsFile::TakeNotice() {
    std::string notice;
    notice.swap(Notice);
    return notice;
}

std::string ResolveSettingsPath(const std::string &exeDir, const std::string &commandLineFile) {
    if (!commandLineFile.empty())
        return commandLineFile;
    const std::string dir = exeDir.empty() ? std::string(".") : exeDir;
    const std::string beside = dir + (dir.back() == '/' ? "" : "/") + "settings.ini";
    if (access(beside.c_str(), F_OK) == 0 || access(dir.c_str(), W_OK) == 0)
        return beside;
    return UserConfigDir() + "/settings.ini";
}
