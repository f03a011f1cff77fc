#include "forms/SettingsForm.h"

#include "forms/QtText.h"
#include "forms/Quillet_Settings.h"
#include "lib/Protect.h"
#include "lib/StringLib.h"
#include "lib/inifilelib.h"

#include <QButtonGroup>
#include <QCheckBox>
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

void LoadControl(TSettingsFile &file, QObject *component) {
    const std::string key = Name(component);
    if (auto *edit = qobject_cast<QLineEdit *>(component)) {
        std::string value = file.ReadString(kSettingsSection, key, "");
        if (IsPasswordBox(edit) && IsProtectedValue(value))
            value = UnprotectText(value).value_or(std::string());
        edit->setText(Q(value));
    } else if (auto *check = qobject_cast<QCheckBox *>(component)) {
        // A missing key reads as ticked, as it always has; a box the window
        // gained later keeps its default, so that a file written before it
        // existed means what it meant then.
        check->setChecked(file.ReadBool(kSettingsSection, key, AddedLater(check) ? check->isChecked() : true));
    } else if (auto *radio = qobject_cast<QRadioButton *>(component)) {
        SetRadio(radio, file.ReadBool(kSettingsSection, key, true));
    }
}

void SaveComponent(TSettingsFile &file, QObject *component) {
    const std::string key = Name(component);
    if (auto *edit = qobject_cast<QLineEdit *>(component)) {
        if (IsPasswordBox(edit)) {
            // The password is kept only when asked for, and only sealed.
            if (Tag(edit) != 0)
                file.DeleteKey(kSettingsSection, key);
            else
                file.WriteString(kSettingsSection, key, ProtectText(edit->text().toStdString()));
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
    }
}

void LoadForm(TSettingsFile &file, QWidget *window) {
    const std::vector<QObject *> components = ComponentsOf(window);
    // Keys the file holds besides the window's (a trusted certificate, say)
    // are no settings of the window: without one of its own it keeps its
    // defaults.
    bool any = false;
    for (const std::string &key : file.KeyNames(kSettingsSection))
        for (QObject *component : components)
            any = any || SameText(key, Name(component));
    if (!any)
        return;
    for (QObject *component : components)
        LoadControl(file, component);
}

void SaveForm(TSettingsFile &file, QWidget *window) {
    for (QObject *component : ComponentsOf(window))
        SaveComponent(file, component);
}

