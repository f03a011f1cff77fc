/*
 * Builds the settings window and carries a settings value into its controls and out again. The
 * constructor makes and lays out the controls, connects them and, as nearly its last step, has
 * FormCreate load the file, if there is one, and show the result. ShowValue and Value are the two
 * directions of one mapping, so a setting added to one belongs in the other too. The server
 * buttons take Value, change it and show it again. PasswordUnread and KeptProfiles hold what no
 * control can show and travel the same way. Only Save writes the settings; Connect and Exit just
 * end the dialog with different answers.
 */
#include "forms/Quillet_Settings.h"

#include "forms/Colors.h"
#include "forms/Prompts.h"
#include "forms/QtText.h"
#include "workbench/Language.h"
#include "lib/StringLib.h"
#include "lib/inifilelib.h"
#include "net/Server.h"
#include "session/Profiles.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QTime>
#include <QTimer>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>
#include <limits>

// The constructor does not set this pointer: whoever makes the window assigns it, and until then
// it is null.
TSettings *Settings = nullptr;

namespace {

// The font and colour settings are kept in edit boxes that the user never
// sees: they are set only through the Font and Background buttons.
QLineEdit *HiddenBox(QWidget *parent, const char *text) {
    auto *box = new QLineEdit(Q(text), parent);
    box->setFocusPolicy(Qt::NoFocus);
    // Hidden explicitly, because Qt shows the children of a window along with it unless they were
    // hidden by a call of their own.
    box->hide();
    return box;
}

// The items of Protocol, in the order shown, and what each says.  The
// first is the default.
struct TProtocolItem {
    TProtocol Protocol;
    // Kept untranslated: the table is filled before a translator can be installed. The constructor
    // passes it to tr, whose context is the TSettings named in the macro.
    const char *Caption;
};
// A row's position here is also its index in the Protocol box, which the constructor fills in this
// order and ChosenProtocol reads back by index. Sorting or filtering the box would break that
// link.
const TProtocolItem kProtocolItems[] = {
    {TProtocol::Auto, QT_TRANSLATE_NOOP("TSettings", "Automatic (XML-RPC where the server answers it)")},
    {TProtocol::XmlRpc, QT_TRANSLATE_NOOP("TSettings", "XML-RPC")},
    {TProtocol::Http, QT_TRANSLATE_NOOP("TSettings", "HTTP only (no XML-RPC)")},
};

// Sets a radio button the way the desktop does when it is set from code:
// selecting one clears the others of its group, clearing the selected one
// leaves the group without a selection.
void SetRadio(QRadioButton *radio, bool checked) {
    // Checking a button, or clearing one that is already clear, needs no special care: the group
    // does the rest.
    if (checked || !radio->isChecked()) {
        radio->setChecked(checked);
        return;
    }
    // Here the button is the selected one and has to be cleared. Qt ignores setChecked(false) on
    // the checked button of an exclusive group, so the group is made non-exclusive for that one
    // call and then gets its former setting back.
    QButtonGroup *group = radio->group();
    const bool exclusive = group && group->exclusive();
    if (group)
        group->setExclusive(false);
    radio->setChecked(false);
    if (group)
        group->setExclusive(exclusive);
}

// A focus change that merely follows the window (another window activated,
// a menu popped up) is not the user leaving the box.
bool LeavesBox(const QEvent *event) {
    if (event->type() != QEvent::FocusOut)
        return false;
    // The cast is valid only because the type was tested first: Qt delivers FocusOut as a
    // QFocusEvent.
    const Qt::FocusReason reason = static_cast<const QFocusEvent *>(event)->reason();
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

}  // namespace

TSettings::TSettings(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Settings"));
    setWindowTitle(tr("Settings for Quillet"));
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(478, 383);

    // Gives the object its name, appends it to ComponentList and returns it with its own type, so
    // making and registering stay one expression. The order of the calls is the component order;
    // moving one changes what Components hands out.
    auto named = [this](auto *object, const char *name) {
        object->setObjectName(Q(name));
        ComponentList.push_back(object);
        return object;
    };

    PageControl = named(new QTabWidget(this), "PageControl");

    // --- Server ---
    TabSheet1 = named(new QWidget(PageControl), "TabSheet1");
    Label1 = named(new QLabel(tr("Host"), TabSheet1), "Label1");
    Label2 = named(new QLabel(tr("Port"), TabSheet1), "Label2");
    Label3 = named(new QLabel(tr("Object"), TabSheet1), "Label3");
    Label4 = named(new QLabel(tr("Username"), TabSheet1), "Label4");
    Label5 = named(new QLabel(tr("Password"), TabSheet1), "Label5");
    // This and the other starting texts do not outlast the constructor: FormCreate shows a loaded
    // or default TSettingsValue over them before the window appears.
    Hostname = named(new QLineEdit(QStringLiteral("127.0.0.1"), TabSheet1), "Hostname");
    Port = named(new QLineEdit(QStringLiteral("8080"), TabSheet1), "Port");
    TheObject = named(new QLineEdit(QStringLiteral("/"), TabSheet1), "TheObject");
    Username = named(new QLineEdit(QStringLiteral("username"), TabSheet1), "Username");
    Password = named(new QLineEdit(TabSheet1), "Password");
    SavePassword = named(
        new QCheckBox(tr("Save password in settings file (security risk!)"), TabSheet1),
        "SavePassword");
    Password->setEchoMode(QLineEdit::Password);
    // The style sheet wants the character as a number: 42 is the asterisk, shown in place of the
    // style's own mark.
    Password->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
    Port->setMaximumWidth(80);
    Label1->setBuddy(Hostname);
    Label2->setBuddy(Port);
    Label3->setBuddy(TheObject);
    Label4->setBuddy(Username);
    Label5->setBuddy(Password);
    // Named (and so put in component order) after every other control.
    UseHttps = new QCheckBox(tr("Use HTTPS"), TabSheet1);
    PasswordWarning =
        new QLabel(tr("Without HTTPS the password crosses the network unencrypted."), TabSheet1);
    PasswordWarning->setWordWrap(true);
    PasswordWarning->setTextFormat(Qt::PlainText);
    Label6 = new QLabel(tr("Protocol"), TabSheet1);
    Protocol = new QComboBox(TabSheet1);
    for (const TProtocolItem &item : kProtocolItems)
        Protocol->addItem(tr(item.Caption), Q(ProtocolValue(item.Protocol)));
    // ShowValue later picks the item by its protocol, so the first item stays only if the value
    // says so or names a protocol the table does not have.
    Protocol->setCurrentIndex(0);
    Protocol->setAccessibleName(tr("Protocol"));
    Protocol->setToolTip(
        tr("Zope 6.2 and later switch XML-RPC off unless \"enable-xmlrpc on\" is set in zope.conf. "
           "Automatic finds out on connecting."));
    Label6->setBuddy(Protocol);
    auto *profileLabel = new QLabel(tr("Ser&ver"), TabSheet1);
    ProfileBox = new QComboBox(TabSheet1);
    // The server list's controls get their object names directly, not through named, so Components
    // does not list them and the component order stays free of them.
    ProfileBox->setObjectName(QStringLiteral("ProfileBox"));
    ProfileBox->setAccessibleName(tr("Server kept by name"));
    ProfileBox->setToolTip(tr("The servers kept by name: choose one to show its settings."));
    // The label's mnemonic, Alt+V in the English text, moves the focus to its buddy; without this
    // line it would do nothing.
    profileLabel->setBuddy(ProfileBox);
    ProfileName = new QLineEdit(TabSheet1);
    ProfileName->setObjectName(QStringLiteral("ProfileName"));
    ProfileName->setAccessibleName(tr("Name of this server"));
    ProfileName->setPlaceholderText(tr("Name"));
    ProfileNew = new QPushButton(tr("&New"), TabSheet1);
    ProfileNew->setObjectName(QStringLiteral("ProfileNew"));
    ProfileNew->setToolTip(tr("Keep this server and add another, starting from its settings"));
    ProfileDelete = new QPushButton(tr("&Delete"), TabSheet1);
    ProfileDelete->setObjectName(QStringLiteral("ProfileDelete"));
    ProfileDelete->setToolTip(tr("Forget this server and show the next one kept"));
    {
        auto *protocolRow = new QHBoxLayout;
        protocolRow->addWidget(Label6);
        protocolRow->addWidget(Protocol, 1);

        auto *profileRow = new QHBoxLayout;
        profileRow->addWidget(profileLabel);
        profileRow->addWidget(ProfileBox, 2);
        profileRow->addWidget(ProfileName, 2);
        profileRow->addWidget(ProfileNew);
        profileRow->addWidget(ProfileDelete);

        auto *grid = new QGridLayout(TabSheet1);
        grid->setVerticalSpacing(3);
        grid->addLayout(profileRow, 0, 0, 1, 3);
        grid->addWidget(Label1, 1, 0);
        grid->addWidget(Label2, 1, 1);
        grid->addWidget(Hostname, 2, 0);
        grid->addWidget(Port, 2, 1);
        grid->addWidget(UseHttps, 2, 2);
        grid->addLayout(protocolRow, 3, 0, 1, 3);
        grid->addWidget(Label3, 4, 0, 1, 3);
        grid->addWidget(TheObject, 5, 0, 1, 3);
        grid->addWidget(Label4, 6, 0, 1, 3);
        grid->addWidget(Username, 7, 0, 1, 3);
        grid->addWidget(Label5, 8, 0, 1, 3);
        grid->addWidget(Password, 9, 0, 1, 3);
        grid->addWidget(SavePassword, 10, 0, 1, 3);
        grid->addWidget(PasswordWarning, 11, 0, 1, 3);
        // Row 12 is empty and takes all spare height, which keeps the rows above it packed at the
        // top. A new row at the bottom means moving this number on.
        grid->setRowStretch(12, 1);
        grid->setColumnStretch(0, 1);
    }
    PageControl->addTab(TabSheet1, tr("Server"));

    // --- Editor ---
    TabSheet2 = named(new QWidget(PageControl), "TabSheet2");
    DisplayAfterEdit = named(new QCheckBox(tr("Show page in browser after save"), TabSheet2),
                             "DisplayAfterEdit");
    DisplayAfterEdit->setToolTip(
        tr("When enabled Quillet will display a newly saved document in the browser"));
    LockWhileEditing = named(
        new QCheckBox(tr("Lock objects through WebDAV while TheEditor has them open"), TabSheet2),
        "LockWhileEditing");
    LockWhileEditing->setToolTip(tr("Colleagues cannot store an object meanwhile; the lock goes back "
                                    "when the window closes or Quillet ends"));
    GroupBox1 = named(new QGroupBox(tr("How to invoke an editor"), TabSheet2), "GroupBox1");
    Button1 = named(new QPushButton(tr("Browse"), GroupBox1), "Button1");
    EditorExecutable = named(new QLineEdit(QStringLiteral("notepad.exe"), GroupBox1), "EditorExecutable");
    EditByExe = named(new QRadioButton(tr("Editor executable"), GroupBox1), "EditByExe");
    EditByExtension = named(
        new QRadioButton(tr("Default handler for specific file extension"), GroupBox1),
        "EditByExtension");
    DefaultExtension = named(new QLineEdit(QStringLiteral(".html"), GroupBox1), "DefaultExtension");
    EditByTheEditor = named(new QRadioButton(tr("Use the build-in TheEditor"), GroupBox1),
                            "EditByTheEditor");
    {
        // The explicit group is what SetRadio switches to non-exclusive; it finds it through the
        // button itself.
        auto *group = new QButtonGroup(this);
        group->setExclusive(true);
        group->addButton(EditByExe);
        group->addButton(EditByExtension);
        group->addButton(EditByTheEditor);
        EditByTheEditor->setChecked(true);

        auto *grid = new QGridLayout(GroupBox1);
        grid->addWidget(EditByExe, 0, 0, 1, 2);
        grid->addWidget(EditorExecutable, 1, 0);
        grid->addWidget(Button1, 1, 1);
        grid->addWidget(EditByExtension, 2, 0, 1, 2);
        grid->addWidget(DefaultExtension, 3, 0);
        grid->addWidget(EditByTheEditor, 4, 0, 1, 2);
        grid->setColumnStretch(0, 1);

        auto *page = new QVBoxLayout(TabSheet2);
        page->addWidget(DisplayAfterEdit);
        page->addWidget(LockWhileEditing);
        page->addWidget(GroupBox1);
        page->addStretch(1);
    }
    PageControl->addTab(TabSheet2, tr("Editor"));

    // --- TheEditor ---
    TabSheet3 = named(new QWidget(PageControl), "TabSheet3");
    GroupBox2 = named(new QGroupBox(tr("Settings for build-in TheEditor "), TabSheet3),
                      "GroupBox2");
    Button2 = named(new QPushButton(tr("Font"), GroupBox2), "Button2");
    EditorFontName = named(HiddenBox(GroupBox2, "MS Sans Serif"), "EditorFontName");
    EditorFontSize = named(HiddenBox(GroupBox2, "8"), "EditorFontSize");
    EditorFontColor = named(HiddenBox(GroupBox2, "-2147483640"), "EditorFontColor");
    Button3 = named(new QPushButton(tr("Background"), GroupBox2), "Button3");
    EditorBackgroundColor =
        named(HiddenBox(GroupBox2, "16777215"), "EditorBackgroundColor");
    {
        Button2->setMinimumWidth(100);
        Button3->setMinimumWidth(100);
        auto *row = new QHBoxLayout(GroupBox2);
        row->addWidget(Button2);
        row->addWidget(Button3);
        row->addStretch(1);

        auto *page = new QVBoxLayout(TabSheet3);
        page->addWidget(GroupBox2);
        page->addStretch(1);
    }
    PageControl->addTab(TabSheet3, tr("TheEditor"));

    // --- Buttons ---
    Exit = named(new QPushButton(tr("E&xit"), this), "Exit");
    Save = named(new QPushButton(tr("&Save"), this), "Save");
    Connect = named(new QPushButton(tr("&Connect"), this), "Connect");
    SavedNote = new QLabel(this);
    SavedNote->setObjectName(QStringLiteral("SavedNote"));
    {
        auto *buttons = new QHBoxLayout;
        buttons->addWidget(SavedNote);
        buttons->addStretch(1);
        buttons->addWidget(Save);
        buttons->addWidget(Connect);
        buttons->addWidget(Exit);
        auto *window = new QVBoxLayout(this);
        window->addWidget(PageControl, 1);
        window->addLayout(buttons);
    }
    // The server page's later controls, in the order they came.
    named(UseHttps, "UseHttps");
    named(PasswordWarning, "PasswordWarning");
    named(Label6, "Label6");
    named(Protocol, "Protocol");

    // A value is kept whole however long it is: the boxes' own limit of
    // 32767 characters would cut a longer one, and the next Save would
    // write it cut.
    for (QObject *component : ComponentList)
        if (auto *box = qobject_cast<QLineEdit *>(component))
            box->setMaxLength(std::numeric_limits<int>::max());

    // Qt's tab order follows creation, which would put UseHttps and Protocol after the password
    // controls. These calls give Port, UseHttps, Protocol, TheObject instead. Each one places its
    // second control right after its first, so they have to run in this sequence.
    setTabOrder(Port, UseHttps);
    setTabOrder(UseHttps, Protocol);
    setTabOrder(Protocol, TheObject);
    // Exit was created before Save and Connect; the two calls make the Tab key follow the buttons
    // from left to right.
    setTabOrder(Save, Connect);
    setTabOrder(Connect, Exit);

    // Enter presses the button that has the focus and nothing else, so no
    // button takes Enter away from the edit boxes.
    for (QPushButton *button : {Button1, Button2, Button3, Exit, Save, Connect, ProfileNew, ProfileDelete}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }

    connect(Exit, &QPushButton::clicked, this, &TSettings::ExitClick);
    connect(Save, &QPushButton::clicked, this, &TSettings::SaveClick);
    connect(Connect, &QPushButton::clicked, this, &TSettings::ConnectClick);
    connect(Button1, &QPushButton::clicked, this, &TSettings::BrowseClick);
    connect(Button2, &QPushButton::clicked, this, &TSettings::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TSettings::Button3Click);
    // Both boxes need to know when the user leaves them. Their focus events come to eventFilter,
    // which calls PasswordExit or DefaultExtensionExit.
    Password->installEventFilter(this);
    DefaultExtension->installEventFilter(this);
    // textChanged also fires when ShowValue sets the text, so the warning follows a change of
    // server as well as typing.
    connect(Hostname, &QLineEdit::textChanged, this, &TSettings::UpdatePasswordWarning);
    // activated is sent only when the user picks an item. With currentIndexChanged, refilling the
    // list from code could look like a choice.
    connect(ProfileBox, qOverload<int>(&QComboBox::activated), this, &TSettings::ProfileBoxChange);
    connect(ProfileNew, &QPushButton::clicked, this, &TSettings::ProfileNewClick);
    connect(ProfileDelete, &QPushButton::clicked, this, &TSettings::ProfileDeleteClick);
    // The first item names the server shown.
    connect(ProfileName, &QLineEdit::textEdited, this, [this] { ShowProfiles(); });
    connect(UseHttps, &QCheckBox::toggled, this, &TSettings::UpdatePasswordWarning);

    FormCreate();
    // The signals above fire only on a change. If the loaded host and HTTPS setting equal what the
    // controls already held, none came, so the warning is set once by hand.
    UpdatePasswordWarning();
    Hostname->setFocus();
}

TProtocol TSettings::ChosenProtocol() const {
    // The index is -1 when nothing is selected; that and any index past the table count as Auto.
    const int index = Protocol->currentIndex();
    if (index < 0 || index >= static_cast<int>(std::size(kProtocolItems)))
        return TProtocol::Auto;
    return kProtocolItems[index].Protocol;
}

void TSettings::FormCreate() {
    PageControl->setCurrentWidget(TabSheet1);
    // Without a settings file this value is shown as it was constructed, so the controls then hold
    // the defaults of TSettingsValue.
    TSettingsValue value;
    if (SettingsFile)
        PasswordNote = LoadSettings(*SettingsFile, value);
    ShowValue(value);
}

void TSettings::ShowValue(const TSettingsValue &value) {
    Hostname->setText(Q(value.Hostname));
    Port->setText(Q(value.Port));
    TheObject->setText(Q(value.TheObject));
    Username->setText(Q(value.Username));
    // setText also clears the box's modified mark. Value relies on that: until the user types, the
    // password still counts as the one loaded.
    Password->setText(Q(value.Password));
    PasswordUnread = value.PasswordUnread;
    SavePassword->setChecked(value.SavePassword);
    UseHttps->setChecked(value.UseHttps);
    // The item is looked up by protocol and not by number, so the table can be reordered without
    // changing what a loaded value selects.
    for (int i = 0; i < static_cast<int>(std::size(kProtocolItems)); ++i)
        if (kProtocolItems[i].Protocol == value.Protocol)
            Protocol->setCurrentIndex(i);
    DisplayAfterEdit->setChecked(value.DisplayAfterEdit);
    LockWhileEditing->setChecked(value.LockWhileEditing);
    EditorExecutable->setText(Q(value.EditorExecutable));
    // With TEditBy::None all three calls clear, and the group ends with no selection. With Exe,
    // the first call checks its button, the group clears the former one, and the other two calls
    // find nothing to do.
    SetRadio(EditByExe, value.EditBy == TEditBy::Exe);
    SetRadio(EditByExtension, value.EditBy == TEditBy::Extension);
    SetRadio(EditByTheEditor, value.EditBy == TEditBy::TheEditor);
    DefaultExtension->setText(Q(value.DefaultExtension));
    EditorFontName->setText(Q(value.EditorFontName));
    EditorFontSize->setText(Q(value.EditorFontSize));
    EditorFontColor->setText(Q(value.EditorFontColor));
    EditorBackgroundColor->setText(Q(value.EditorBackgroundColor));
    ProfileName->setText(Q(value.ProfileName));
    // The profiles come last: ShowProfiles reads KeptProfiles and also the name, host and port
    // boxes, which must hold the new value by then.
    KeptProfiles = value.Profiles;
    ShowProfiles();
}

void TSettings::ShowProfiles() {
    // Clearing and refilling moves the current index several times; the blocker keeps these steps
    // from whoever listens to the box.
    const QSignalBlocker quiet(ProfileBox);
    ProfileBox->clear();
    // A scratch value holding only the name, host and port, from which ProfileTitle makes the text
    // of the first item. The name is trimmed just as Value trims it.
    TSettingsValue shown;
    shown.ProfileName = Trim(S(ProfileName->text()));
    shown.Hostname = S(Hostname->text());
    shown.Port = S(Port->text());
    ProfileBox->addItem(Q(ProfileTitle(shown)));
    for (const TServerProfile &profile : KeptProfiles)
        ProfileBox->addItem(Q(profile.Name));
    // Item 0 is the server shown, so KeptProfiles[i] stands at item i + 1. With two kept servers
    // the box has three items, and item 2 is KeptProfiles[1].
    ProfileBox->setCurrentIndex(0);
    // Deleting shows the next kept server in place of the one shown, so at least one must be kept.
    ProfileDelete->setEnabled(!KeptProfiles.empty());
}

std::string TSettings::ShownTrust() const {
    // The entry is looked up by the host and port now in the controls, so it has to be read before
    // ShowValue puts another server there. Without a settings file the answer is empty.
    return SettingsFile ? TrustEntryFor(*SettingsFile, Value().Server().HostPort()) : std::string();
}

void TSettings::ProfileBoxChange(int index) {
    // Item 0 is the server already shown, so choosing it changes nothing.
    if (index <= 0 || index > static_cast<int>(KeptProfiles.size()))
        return;
    // Read from the controls, so edits that were never saved go along with the server being left.
    TSettingsValue value = Value();
    // The server being left becomes an item in the list, and items are chosen by name; an empty
    // name is therefore replaced by its title first.
    if (value.ProfileName.empty())
        value.ProfileName = ProfileTitle(value);
    // The name is passed from KeptProfiles, not from value.Profiles: value holds its own copy of
    // the list, so changes to that copy cannot touch the name while it is in use.
    if (SwitchProfile(value, KeptProfiles[index - 1].Name, ShownTrust()))
        TakeKeptPassword(value);
    // Runs after a failed switch too. ShowProfiles then puts the box back on its first item, so it
    // does not go on naming a server the fields do not show.
    ShowValue(value);
}

void TSettings::ProfileNewClick() {
    TSettingsValue value = Value();
    if (value.ProfileName.empty())
        value.ProfileName = ProfileTitle(value);
    // The server shown is kept at the front of the list, with its trust entry, before the name
    // changes. All other settings stay in value and become the start of the new server.
    value.Profiles.insert(value.Profiles.begin(), CurrentProfile(value, ShownTrust()));
    // A name no kept server has.
    std::string name = S(tr("New server"));
    // The server just put in the list is checked too. If "New server" and "New server 2" are
    // taken, the first pass makes the name "New server 2", the second "New server 3", and the test
    // then ends the loop. Numbering starts at 2 because the plain name counts as the first.
    for (int n = 2; std::any_of(value.Profiles.begin(), value.Profiles.end(),
                                [&](const TServerProfile &p) { return p.Name == name; });
         ++n)
        name = S(tr("New server %1").arg(Q(IntToText(n))));
    value.ProfileName = name;
    ShowValue(value);
    // With the whole name selected, the first key typed replaces the proposed one.
    ProfileName->setFocus();
    ProfileName->selectAll();
}

void TSettings::ProfileDeleteClick() {
    if (KeptProfiles.empty())
        return;
    TSettingsValue value = Value();
    value.ProfileName = ProfileTitle(value);
    // With S shown and A, B kept, the switch shows A and leaves S, B; erasing the first entry then
    // leaves B. Only the front entry may be chosen here, because the erase below relies on S
    // landing there. The trust entry is not passed, since the entry for S is dropped anyway.
    if (!SwitchProfile(value, KeptProfiles.front().Name))
        return;
    // The one shown so far took the next one's place: it goes.
    value.Profiles.erase(value.Profiles.begin());
    TakeKeptPassword(value);
    ShowValue(value);
}

TSettingsValue TSettings::Value() const {
    TSettingsValue value;
    value.Hostname = S(Hostname->text());
    value.Port = S(Port->text());
    value.TheObject = S(TheObject->text());
    value.Username = S(Username->text());
    value.Password = S(Password->text());
    // isModified is set by the user's typing and not by setText. Once something was typed, the
    // box's text is the user's own password, even if it was emptied again, and the unread mark no
    // longer holds.
    value.PasswordUnread = PasswordUnread && !Password->isModified();
    value.SavePassword = SavePassword->isChecked();
    value.UseHttps = UseHttps->isChecked();
    value.Protocol = ChosenProtocol();
    value.DisplayAfterEdit = DisplayAfterEdit->isChecked();
    value.LockWhileEditing = LockWhileEditing->isChecked();
    value.EditorExecutable = S(EditorExecutable->text());
    // None is the answer when no button is checked, a state ShowValue can produce through
    // SetRadio.
    value.EditBy = EditByExe->isChecked()         ? TEditBy::Exe
                   : EditByExtension->isChecked() ? TEditBy::Extension
                   : EditByTheEditor->isChecked() ? TEditBy::TheEditor
                                                  : TEditBy::None;
    value.DefaultExtension = S(DefaultExtension->text());
    value.EditorFontName = S(EditorFontName->text());
    value.EditorFontSize = S(EditorFontSize->text());
    value.EditorFontColor = S(EditorFontColor->text());
    value.EditorBackgroundColor = S(EditorBackgroundColor->text());
    value.ProfileName = Trim(S(ProfileName->text()));
    value.Profiles = KeptProfiles;
    return value;
}

// Closes without saving: what the controls show is written only by SaveClick. The window object
// stays, so its owner can still ask for Value.
void TSettings::ExitClick() { done(mrOk); }

// No connection is made here; the different answer tells the caller of the dialog what the user
// wants.
void TSettings::ConnectClick() { done(mrConnect); }

// QDialog calls this for Esc and for the close box. Its own version would answer 0, so the
// override keeps the cancel answer in line with the other mr values.
void TSettings::reject() { done(mrCancel); }

void TSettings::SaveClick() {
    if (!SettingsFile)
        return;
    // What the file's writes had to do on their own (make it private) is
    // told once, also when a later key stops the save.
    const auto tell = [this] {
        if (const std::string notice = SettingsFile->TakeNotice(); !notice.empty())
            Prompts().Message(this, TMessageRequest{ReasonText(notice), TMsgIcon::Information, {mrOk}, mrOk, mrOk});
    };
    // Cleared before writing, so that a save that fails does not leave the time of an earlier one
    // standing.
    SavedNote->clear();
    try {
        SaveSettings(*SettingsFile, Value());
    } catch (...) {
        // The notice comes out before the exception travels on; after the rethrow nothing more of
        // this method runs, and the saved time is not set.
        tell();
        throw;
    }
    tell();
    SavedNote->setText(tr("Saved ") + QTime::currentTime().toString(QStringLiteral("hh:mm:ss")));
}

void TSettings::UpdatePasswordWarning() {
    // Trimmed, so a box with only blanks counts as empty. The warning needs all three: HTTPS off,
    // a host given, and a host that is not this machine.
    const std::string host = Trim(S(Hostname->text()));
    PasswordWarning->setVisible(!UseHttps->isChecked() && !host.empty() && !IsLoopbackHost(host));
}

void TSettings::BrowseClick() {
    const auto file = Prompts().OpenFileName(this, S(tr("Select an editor for the source files")), "/usr/bin",
                                             "Executables (*)");
    // After a cancelled dialog there is no file, and the box keeps its text. The choice between
    // the three kinds of editor is not touched either way.
    if (file)
        EditorExecutable->setText(Q(*file));
}

void TSettings::PasswordExit() {
    // Wherever the focus was going, Connect gets it, so Tab and then Enter after the password
    // connects at once. By the time of the focus-out event Qt already counts the new control as
    // the focus widget; if that is Connect, there is nothing to move.
    if (focusWidget() != Connect)
        Connect->setFocus(Qt::OtherFocusReason);
}

void TSettings::DefaultExtensionExit() {
    // Only text the user typed is corrected; setText leaves the mark clear, so a value from the
    // file stays as it was read.
    if (!DefaultExtension->isModified())
        return;
    const std::string text = S(DefaultExtension->text());
    // Blank text becomes ".html" and "htm" becomes ".htm"; ".txt" stays. This test also guards
    // text[0] below, which needs at least one character.
    if (Trim(text).empty())
        DefaultExtension->setText(QStringLiteral(".html"));
    else if (text[0] != '.')
        DefaultExtension->setText(Q("." + text));
    // Text that already began with a dot was not set again and would still carry the mark, so it
    // is cleared here for every case.
    DefaultExtension->setModified(false);
}

void TSettings::Button2Click() {
    // Both numbers are checked before the dialog opens: a bad value must
    // not leave the user choosing a font that cannot be stored.
    const int32_t color = StrToInt(S(EditorFontColor->text()));
    const int32_t size = StrToInt(S(EditorFontSize->text()));

    QFont initial(EditorFontName->text());
    // QFont accepts only point sizes above 0; otherwise the font keeps its default size.
    if (size > 0)
        initial.setPointSize(size);
    // Nothing is stored until both dialogs are answered. Cancelling either one leaves name, size
    // and colour as they were, never a new font with an old colour.
    const auto font = Prompts().ChooseFont(this, initial);
    if (!font)
        return;
    const auto chosenColor = Prompts().ChooseColor(this, ColorFromValue(color), S(tr("Font colour")));
    if (!chosenColor)
        return;

    // pointSize gives -1 for a font whose size was set in pixels, and a whole number otherwise;
    // the next two steps find a size for the remaining cases.
    int points = font->pointSize();
    if (points <= 0)
        points = qRound(font->pointSizeF());
    // A point is 1/72 inch, so at 96 dots per inch a font of 16 pixels gives 16 * 72 / 96 = 12
    // points.
    if (points <= 0 && font->pixelSize() > 0)
        points = qRound(font->pixelSize() * 72.0 / logicalDpiY());
    EditorFontName->setText(font->family());
    EditorFontSize->setText(Q(IntToText(points)));
    EditorFontColor->setText(Q(IntToText(ValueFromColor(*chosenColor))));
}

void TSettings::Button3Click() {
    // As with the font, the stored number is converted before the dialog opens. A cancelled dialog
    // leaves it unchanged.
    const int32_t color = StrToInt(S(EditorBackgroundColor->text()));
    const auto chosen = Prompts().ChooseColor(this, ColorFromValue(color), S(tr("Background colour")));
    if (chosen)
        EditorBackgroundColor->setText(Q(IntToText(ValueFromColor(*chosen))));
}

bool TSettings::eventFilter(QObject *watched, QEvent *event) {
    if (LeavesBox(event)) {
        if (watched == Password)
            PasswordExit();
        else if (watched == DefaultExtension)
            DefaultExtensionExit();
    }
    // The event is not swallowed: the box still has to handle its own focus-out, for example to
    // stop its cursor.
    return QDialog::eventFilter(watched, event);
}

void TSettings::keyPressEvent(QKeyEvent *event) {
    // Enter on the number pad carries KeypadModifier, which is masked out so that both Enter keys
    // act alike.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        (event->modifiers() & ~Qt::KeypadModifier) == 0) {
        if (auto *button = qobject_cast<QPushButton *>(focusWidget()); button && button->isEnabled())
            button->click();
        // Accepted even when no button has the focus, so Enter in an edit box ends here and does
        // not reach QDialog's own handling.
        event->accept();
        return;
    }
    // Everything else, Esc among it, goes to QDialog, which answers Esc by calling reject.
    QDialog::keyPressEvent(event);
}

void TSettings::showEvent(QShowEvent *event) {
    // Centred on the screen each time it opens, whatever window owns it.
    if (!event->spontaneous()) {
        if (QScreen *display = screen()) {
            const QRect area = display->availableGeometry();
            // On a free area of 1920 by 1080 at the origin the centre is (959, 539); less half of
            // 478 by 383, which is (239, 191), the window goes to (720, 348). Spontaneous show
            // events, such as a restore after minimizing, skip this and leave the window where the
            // user put it.
            move(area.center() - QPoint(width() / 2, height() / 2));
        }
    }
    QDialog::showEvent(event);
    // Without a window manager nothing would put it above the main window,
    // which its web view may restack once more after this.
    QTimer::singleShot(200, this, [this] {
        if (isVisible()) {
            raise();
            activateWindow();
        }
    });
}
