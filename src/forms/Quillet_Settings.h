#pragma once
// TSettings: the settings window.  It shows a settings value
// (session/SettingsValue) in its controls and gives back what the user made
// of it; the program keeps the value, not the window.

#include "session/SettingsValue.h"

#include <QDialog>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QEvent;
class QKeyEvent;
class QShowEvent;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QWidget;

class TSettings : public QDialog {
    Q_OBJECT
public:
    explicit TSettings(QWidget *parent = nullptr);

    // Controls, in the window's component order.
    QTabWidget *PageControl = nullptr;
    QWidget *TabSheet1 = nullptr;
    QLabel *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr, *Label4 = nullptr, *Label5 = nullptr;
    QLineEdit *Hostname = nullptr;
    QLineEdit *Port = nullptr;
    QLineEdit *TheObject = nullptr;
    QLineEdit *Username = nullptr;
    QLineEdit *Password = nullptr;
    QCheckBox *SavePassword = nullptr;
    QWidget *TabSheet2 = nullptr;
    QCheckBox *DisplayAfterEdit = nullptr;
    QCheckBox *LockWhileEditing = nullptr;
    QGroupBox *GroupBox1 = nullptr;
    QPushButton *Button1 = nullptr;
    QLineEdit *EditorExecutable = nullptr;
    QRadioButton *EditByExe = nullptr;
    QRadioButton *EditByExtension = nullptr;
    QLineEdit *DefaultExtension = nullptr;
    QRadioButton *EditByTheEditor = nullptr;
    QWidget *TabSheet3 = nullptr;
    QGroupBox *GroupBox2 = nullptr;
    QPushButton *Button2 = nullptr;
    QLineEdit *EditorFontName = nullptr;
    QLineEdit *EditorFontSize = nullptr;
    QLineEdit *EditorFontColor = nullptr;
    QPushButton *Button3 = nullptr;
    QLineEdit *EditorBackgroundColor = nullptr;
    QPushButton *Exit = nullptr;
    QPushButton *Save = nullptr;
    QPushButton *Connect = nullptr;
    // On the server page; last in component order, so that their keys
    // follow those of the first versions.
    QCheckBox *UseHttps = nullptr;
    QLabel *PasswordWarning = nullptr;   // shown while the password would cross the network unencrypted
    QLabel *Label6 = nullptr;
    QComboBox *Protocol = nullptr;       // how connections speak; each item's data is its value in the file
    QLabel *SavedNote = nullptr;         // "Saved hh:mm:ss" after a Save; no setting
    // The servers kept by name (session/Profiles), at the top of the server
    // page: the one shown first in ProfileBox is the one the fields show,
    // named in ProfileName; choosing another shows that one, the one left
    // kept as it stands.  New keeps the one shown and starts another from
    // it; Delete forgets the one shown and shows the next.
    QComboBox *ProfileBox = nullptr;
    QLineEdit *ProfileName = nullptr;
    QPushButton *ProfileNew = nullptr;
    QPushButton *ProfileDelete = nullptr;

    // Why the saved password is not in the password box (the keyring is
    // locked, refused or gone), as the last loading of the file found;
    // empty when nothing is amiss.  Nothing is asked: the main window shows
    // it in its status bar.
    std::string PasswordNote;

    // The controls show value.
    void ShowValue(const TSettingsValue &value);
    // The value the controls show now.
    TSettingsValue Value() const;
    // The protocol the user chose in Protocol.
    TProtocol ChosenProtocol() const;

    // Every component the window owns, in component order.
    const std::vector<QObject *> &Components() const { return ComponentList; }

    // Handlers
    void FormCreate();
    void ExitClick();
    void SaveClick();
    void ConnectClick();
    void BrowseClick();
    void PasswordExit();
    void DefaultExtensionExit();
    void Button2Click();
    void Button3Click();
    void UpdatePasswordWarning();
    void ProfileBoxChange(int index);
    void ProfileNewClick();
    void ProfileDeleteClick();

    // The close box and Esc answer 2, as the desktop's cancel does.
    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    std::vector<QObject *> ComponentList;
    // Whether the password shown is one the keyring did not give back
    // (see TSettingsValue::PasswordUnread), as last shown.
    bool PasswordUnread = false;
    // The servers kept besides the one shown.
    std::vector<TServerProfile> KeptProfiles;
    void ShowProfiles();
    // The certificate the file trusts for the server shown.
    std::string ShownTrust() const;
};

// The one settings window; made after the main window.
extern TSettings *Settings;
