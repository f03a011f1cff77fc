#include "lib/inifilelib.h"

#include "lib/Errors.h"
#include "lib/Protect.h"
#include "lib/StringLib.h"
#include "lib/WorkFiles.h"

#include <SimpleIni.h>

#include <unistd.h>

TSettingsFile *SettingsFile = nullptr;

const char *const kSettingsSection = "SETTINGS";

namespace {

void LoadIni(CSimpleIniA &ini, const std::string &data) {
    ini.SetUnicode(false);
    ini.SetMultiKey(false);
    ini.SetMultiLine(false);
    ini.SetSpaces(false);
    if (!data.empty())
        ini.LoadData(data.data(), data.size());
}

}  // namespace

TSettingsFile::TSettingsFile(const std::string &path) : Path(path) {}

TSettingsFile::~TSettingsFile() = default;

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
    std::string out;
    if (ini.Save(out, false) < 0 || !ReplaceFileKeepingMode(Path, out))
        throw EIniError("Unable to write to " + Path);
}

void TSettingsFile::WriteBool(const std::string &section, const std::string &key, bool value) {
    WriteString(section, key, value ? "1" : "0");
}

void TSettingsFile::DeleteKey(const std::string &section, const std::string &key) {
    std::string data;
    const TReadState state = ReadWholeFile(Path, data);
    if (state == TReadState::Missing)
        return;
    if (state == TReadState::Failed)
        throw EIniError("Unable to write to " + Path);
    CSimpleIniA ini;
    LoadIni(ini, data);
    if (!ini.Delete(section.c_str(), key.c_str(), false))
        return;
    std::string out;
    if (ini.Save(out, false) < 0 || !ReplaceFileKeepingMode(Path, out))
        throw EIniError("Unable to write to " + Path);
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
