#include "lib/inifilelib.h"

#include "forms/Quillet_Settings.h"
#include "lib/Errors.h"
#include "lib/Protect.h"
#include "lib/StringLib.h"
#include "lib/WorkFiles.h"

#include <SimpleIni.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QVariant>
#include <QWidget>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

TSettingsFile *SettingsFile = nullptr;

namespace {

const char *const kSection = "SETTINGS";

enum class TReadState { Ok, Missing, Failed };

// The whole file; a path that is not a readable regular file reads as
// nothing, and is reported so that a write does not overwrite what it could
// not read.
TReadState ReadWholeFile(const std::string &path, std::string &data) {
    data.clear();
    // Non-blocking, so that a path naming a pipe cannot stall the window.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT || errno == ENOTDIR ? TReadState::Missing : TReadState::Failed;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return TReadState::Failed;
    }
    char buffer[8192];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            close(fd);
            data.clear();
            return TReadState::Failed;
        }
        if (n == 0)
            break;
        data.append(buffer, size_t(n));
    }
    close(fd);
    return TReadState::Ok;
}

void LoadIni(CSimpleIniA &ini, const std::string &data) {
    ini.SetUnicode(false);
    ini.SetMultiKey(false);
    ini.SetMultiLine(false);
    ini.SetSpaces(false);
    if (!data.empty())
        ini.LoadData(data.data(), data.size());
}

// Replaces the file's contents.  A new copy is written beside the file and
// renamed over it, so a failed write (full disk, size limit) leaves the old
// contents whole; where no copy can be made beside it (a directory we may
// not write to, a file of another owner) the file is written in place, as
// long as the file itself lets us.
bool ReplaceFile(const std::string &path, const std::string &data) {
    std::string target = path;
    struct stat old;
    bool exists = stat(path.c_str(), &old) == 0;
    if (exists) {
        // A file the user made read-only stays as it is.
        if (!S_ISREG(old.st_mode) || access(path.c_str(), W_OK) != 0)
            return false;
        if (char *real = realpath(path.c_str(), nullptr)) {
            target = real;
            free(real);
        }
    } else if (!MakePrivateDirs(DirName(path))) {
        return false;
    }

    if (!exists || old.st_uid == geteuid()) {
        std::string temp = target + ".XXXXXX";
        const int fd = mkostemp(temp.data(), O_CLOEXEC);
        if (fd >= 0) {
            mode_t mode;
            if (exists) {
                mode = old.st_mode & 07777;
            } else {
                const mode_t mask = umask(0);
                umask(mask);
                mode = 0666 & ~mask;
            }
            bool ok = fchmod(fd, mode) == 0 && WriteAllBytes(fd, data.data(), data.size());
            ok = close(fd) == 0 && ok;
            if (ok && rename(temp.c_str(), target.c_str()) == 0)
                return true;
            unlink(temp.c_str());
            return false;
        }
        if (!exists)
            return false;
    }

    const int fd = open(target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = WriteAllBytes(fd, data.data(), data.size());
    return close(fd) == 0 && ok;
}

int Tag(const QObject *component) {
    const QVariant tag = component->property("Tag");
    return tag.isValid() ? tag.toInt() : 0;
}

QString Q(const std::string &text) { return QString::fromStdString(text); }

std::string Name(const QObject *component) { return component->objectName().toStdString(); }

bool IsPasswordBox(const QObject *component) {
    return component->objectName() == QStringLiteral("Password");
}

// Sets a radio button the way the desktop does when it is set from code:
// selecting one clears the others of its group, clearing the selected one
// leaves the group without a selection.
void SetRadio(QRadioButton *radio, bool checked) {
    if (checked || !radio->isChecked()) {
        radio->setChecked(checked);
        return;
    }
    if (QButtonGroup *group = radio->group()) {
        const bool exclusive = group->exclusive();
        group->setExclusive(false);
        radio->setChecked(false);
        group->setExclusive(exclusive);
    } else {
        const bool autoExclusive = radio->autoExclusive();
        radio->setAutoExclusive(false);
        radio->setChecked(false);
        radio->setAutoExclusive(autoExclusive);
    }
}

std::vector<QObject *> ComponentsOf(QWidget *window) {
    if (auto *settings = qobject_cast<TSettings *>(window))
        return settings->Components();
    const QList<QObject *> children = window->findChildren<QObject *>();
    return std::vector<QObject *>(children.begin(), children.end());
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

bool TSettingsFile::HasKey(const std::string &section, const std::string &key) const {
    std::string data;
    ReadWholeFile(Path, data);
    CSimpleIniA ini;
    LoadIni(ini, data);
    return ini.GetValue(section.c_str(), key.c_str(), nullptr) != nullptr;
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
    if (ini.Save(out, false) < 0 || !ReplaceFile(Path, out))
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
    if (ini.Save(out, false) < 0 || !ReplaceFile(Path, out))
        throw EIniError("Unable to write to " + Path);
}

void TSettingsFile::LoadControl(QObject *component) {
    const std::string key = Name(component);
    if (auto *edit = qobject_cast<QLineEdit *>(component)) {
        std::string value = ReadString(kSection, key, "");
        if (IsPasswordBox(edit) && IsProtectedValue(value))
            value = UnprotectText(value).value_or(std::string());
        edit->setText(Q(value));
    } else if (auto *check = qobject_cast<QCheckBox *>(component)) {
        check->setChecked(ReadBool(kSection, key, true));
    } else if (auto *radio = qobject_cast<QRadioButton *>(component)) {
        SetRadio(radio, ReadBool(kSection, key, true));
    }
}

void TSettingsFile::SaveComponent(QObject *component) {
    const std::string key = Name(component);
    if (auto *edit = qobject_cast<QLineEdit *>(component)) {
        if (IsPasswordBox(edit)) {
            // The password is kept only when asked for, and only sealed.
            if (Tag(edit) != 0)
                DeleteKey(kSection, key);
            else
                WriteString(kSection, key, ProtectText(edit->text().toStdString()));
            return;
        }
        if (Tag(edit) == 0)
            WriteString(kSection, key, edit->text().toStdString());
    } else if (auto *check = qobject_cast<QCheckBox *>(component)) {
        if (Tag(check) == 0)
            WriteBool(kSection, key, check->isChecked());
    } else if (auto *radio = qobject_cast<QRadioButton *>(component)) {
        if (Tag(radio) == 0)
            WriteBool(kSection, key, radio->isChecked());
    }
}

void TSettingsFile::LoadForm(QWidget *window) {
    if (!SectionHasKeys(kSection))
        return;
    for (QObject *component : ComponentsOf(window))
        LoadControl(component);
}

void TSettingsFile::SaveForm(QWidget *window) {
    for (QObject *component : ComponentsOf(window))
        SaveComponent(component);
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
