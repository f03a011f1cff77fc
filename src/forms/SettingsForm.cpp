#include "forms/SettingsForm.h"

#include "forms/QtText.h"
#include "forms/Quillet_Settings.h"
#include "lib/Keyring.h"
#include "lib/Protect.h"
#include "lib/StringLib.h"
#include "lib/inifilelib.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QVariant>
#include <QWidget>

namespace {

int Tag(const QObject *component) {
    const QVariant tag = component->property("Tag");
    return tag.isValid() ? tag.toInt() : 0;
}

std::string Name(const QObject *component) { return component->objectName().toStdString(); }

bool AddedLater(const QObject *component) { return component->property("AddedLater").toBool(); }

bool IsPasswordBox(const QObject *component) {
    return component->objectName() == QLatin1String(kPasswordKey);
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

// The keyring entry of the saved password: the server and user the file
// names.  Hostname, Port and Username stand before Password in component
// order, so on saving the file already holds the values being saved, and
// the entry stored is the one the next start looks up.
TKeyringEntry KeyringEntryIn(const TSettingsFile &file) {
    return {file.ReadString(kSettingsSection, "Hostname", ""), file.ReadString(kSettingsSection, "Port", ""),
            file.ReadString(kSettingsSection, "Username", "")};
}

// The password a value of the file stands for: from the keyring for its
// mark, opened for a sealed value, as it is otherwise.  A keyring that
// cannot give it leaves the box empty and says why in note; nothing is
// asked of the user.
std::string StoredPassword(const TSettingsFile &file, const std::string &value, std::string &note) {
    if (IsKeyringMark(value)) {
        const TKeyringAnswer found = KeyringLookup(KeyringEntryIn(file));
        if (found.Ok())
            return found.Password;
        note = "The saved password was not read from the keyring: " + found.Reason;
        return {};
    }
    if (IsProtectedValue(value))
        return UnprotectText(value).value_or(std::string());
    return value;
}

// What the file keeps for a password the user asked to keep: the keyring's
// mark when a Secret Service took it, otherwise the sealed value.
std::string ValueToKeep(const TSettingsFile &file, const std::string &password) {
    if (KeyringStore(KeyringEntryIn(file), password).Ok())
        return kKeyringMark;
    return ProtectText(password);
}

// The item of a choice that a value of the file names, by the item's data
// and without case; the first item (the window's default) for a value no
// item has, a missing key included.
int ItemNamed(const QComboBox *combo, const std::string &value) {
    for (int i = 0; i < combo->count(); ++i)
        if (SameText(S(combo->itemData(i).toString()), value))
            return i;
    return combo->count() > 0 ? 0 : -1;
}

std::vector<QObject *> ComponentsOf(QWidget *window) {
    if (auto *settings = qobject_cast<TSettings *>(window))
        return settings->Components();
    const QList<QObject *> children = window->findChildren<QObject *>();
    return std::vector<QObject *>(children.begin(), children.end());
}

}  // namespace

std::string LoadControl(TSettingsFile &file, QObject *component) {
    const std::string key = Name(component);
    std::string note;
    if (auto *edit = qobject_cast<QLineEdit *>(component)) {
        std::string value = file.ReadString(kSettingsSection, key, "");
        if (IsPasswordBox(edit))
            value = StoredPassword(file, value, note);
        edit->setText(Q(value));
    } else if (auto *check = qobject_cast<QCheckBox *>(component)) {
        // A missing key reads as ticked, as it always has; a box the window
        // gained later keeps its default, so that a file written before it
        // existed means what it meant then.
        check->setChecked(file.ReadBool(kSettingsSection, key, AddedLater(check) ? check->isChecked() : true));
    } else if (auto *radio = qobject_cast<QRadioButton *>(component)) {
        SetRadio(radio, file.ReadBool(kSettingsSection, key, true));
    } else if (auto *combo = qobject_cast<QComboBox *>(component)) {
        combo->setCurrentIndex(ItemNamed(combo, file.ReadString(kSettingsSection, key, "")));
    }
    return note;
}

void SaveComponent(TSettingsFile &file, QObject *component) {
    const std::string key = Name(component);
    if (auto *edit = qobject_cast<QLineEdit *>(component)) {
        if (IsPasswordBox(edit)) {
            // The password is kept only when asked for, and only in the
            // keyring or sealed; one no longer wanted leaves the keyring too.
            if (Tag(edit) != 0) {
                file.DeleteKey(kSettingsSection, key);
                KeyringDelete(KeyringEntryIn(file));
            } else if (edit->text().isEmpty() && !edit->isModified() &&
                       IsKeyringMark(file.ReadString(kSettingsSection, key, ""))) {
                // Left empty because the keyring could not give the
                // password back (locked at start, say), and not typed in
                // since: the entry stays for a later start.
            } else {
                file.WriteString(kSettingsSection, key, ValueToKeep(file, S(edit->text())));
            }
            return;
        }
        if (Tag(edit) == 0)
            file.WriteString(kSettingsSection, key, edit->text().toStdString());
    } else if (auto *check = qobject_cast<QCheckBox *>(component)) {
        if (Tag(check) == 0)
            file.WriteBool(kSettingsSection, key, check->isChecked());
    } else if (auto *radio = qobject_cast<QRadioButton *>(component)) {
        if (Tag(radio) == 0)
            file.WriteBool(kSettingsSection, key, radio->isChecked());
    } else if (auto *combo = qobject_cast<QComboBox *>(component)) {
        if (Tag(combo) == 0)
            file.WriteString(kSettingsSection, key, S(combo->currentData().toString()));
    }
}

std::string LoadForm(TSettingsFile &file, QWidget *window) {
    const std::vector<QObject *> components = ComponentsOf(window);
    // Keys the file holds besides the window's (a trusted certificate, say)
    // are no settings of the window: without one of its own it keeps its
    // defaults.
    bool any = false;
    for (const std::string &key : file.KeyNames(kSettingsSection))
        for (QObject *component : components)
            any = any || SameText(key, Name(component));
    if (!any)
        return {};
    std::string note;
    for (QObject *component : components)
        if (std::string said = LoadControl(file, component); !said.empty())
            note = said;
    return note;
}

void SaveForm(TSettingsFile &file, QWidget *window) {
    for (QObject *component : ComponentsOf(window))
        SaveComponent(file, component);
}

