// The main window's part in talking to the server: the call wrappers,
// connecting (and what a new connection means for open editors and working
// files), and what stays at the end.

#include "app/Quillet_Main.h"

#include "app/MainHelpers.h"

#include "forms/BrowserView.h"
#include "forms/CertificateTrust.h"
#include "forms/BusyWait.h"
#include "forms/Icons.h"
#include "forms/Prompts.h"
#include "forms/Quillet_NewObject.h"
#include "forms/Quillet_ObjectInfo.h"
#include "forms/Quillet_Settings.h"
#include "forms/Quillet_TextFiles.h"
#include "lib/StringLib.h"
#include "lib/WorkFiles.h"
#include "lib/inifilelib.h"
#include "session/Profiles.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>


using namespace mainform;

// ---------------------------------------------------------------------------
// Server calls

void TMainForm::WaitForCall(TTransferJob &job) {
    BusyWait->Wait(job);
    // Said for any command the user stopped; one that says more of what
    // was not done says it over this.
    if (job.StopAsked())
        SetPanelText(4, StoppedNote());
    // A watcher's round that came meanwhile runs now that the request ended.
    Bench.CallEnded();
}

void TMainForm::CallXmlRpc(const std::string &path, const std::string &request, std::string &answer) {
    answer = Session.Call(path, request);
}

void TMainForm::CallHttp(const std::string &path, std::string &answer) { answer = Session.Get(path); }

int32_t TMainForm::ParsRawToParams() {
    return ::ParsRawToParams(Response, Params, [](const std::string &text) { ShowMessage(ReasonText(text)); });
}

// ---------------------------------------------------------------------------
// Connecting

void TMainForm::ConnectToServer() {
    // A certificate the user trusts on being asked is pinned from then on,
    // and the connection is made again with it.
    while (ConnectOnce()) {
    }
}

bool TMainForm::ConnectOnce() {
    if (Busy())
        return false;
    TFlagGuard connecting(Connecting);

    const TSettingsValue settings = Bench.Settings;
    TServer server = settings.Server();
    server.TrustedKey = TrustedFingerprint(SettingsFile, server);

    BeginConnection(server);
    // The address being connected to, from the start: a first request
    // that takes long shows where it goes.
    const std::string address = SchemePrefix(server.Https) + settings.Hostname + ":" + settings.Port + settings.TheObject;
    SetPanelText(0, address);

    const std::string rootName = settings.TheObject;
    QTreeWidgetItem *root = AddObjectNode(nullptr, rootName);
    const uint64_t rootSerial = RecordOf(root)->Serial;
    RecordOf(root)->Listed = true;
    const TConnectOutcome outcome = Session.Connect(NodePath(root));
    if (Session.Stopped()) {
        // Stopped by the user: no tree, and the status bar says so.
        if ((root = NodeOf(rootSerial)))
            DeleteNode(root);
        TreeView->setEnabled(false);
        SetPanelText(4, StoppedNote(Fill(tr("not connected to %1."), {address})));
        Panels[4]->setToolTip(QString());
        return false;
    }
    if (!(root = NodeOf(rootSerial)))
        return false;
    if (outcome.Listing.Result == xrOk)
        FillChildren(root, outcome.Listing.Entries);
    const std::string said = ReasonText(outcome.Problem.empty() ? outcome.Note : outcome.Problem);
    SetPanelText(4, said.empty() ? " " : said);
    Panels[4]->setToolTip(PlainToolTip(said));

    if (!(root = NodeOf(rootSerial)))
        return false;
    root->setExpanded(true);
    TreeView->setEnabled(true);
    ShowFolderLocks(root);
    SetPanelText(0, address);
    // The caption names the server and the user after the program's own.
    setWindowTitle(Q(Caption + " \u2014 " + server.UserName + "@" + server.HostPort()));
    return outcome.Untrusted &&
           TrustOnAsking(this, SettingsFile, server, outcome.CertificateReason, outcome.Fingerprint);
}

void TMainForm::BeginConnection(const TServer &server) {
    if (TreeView->topLevelItemCount() > 0)
        DeleteNode(TreeView->topLevelItem(0));
    // A new connection: every record of the old one goes.  An editor
    // window belongs to the server and user it was opened with: while
    // Quillet is connected to them (another root, another password, or
    // back after a connection elsewhere) it stores to its object by path;
    // while connected to another server or as another user, it stores
    // nothing, and the user is told of it once.  Working files of another
    // server are told of as well, and stay.
    const std::string before = ConnectionKey(Session.Server());
    const std::string now = ConnectionKey(server);
    const std::vector<std::string> orphaned = Session.Begin(server);
    std::vector<std::string> windows;
    for (TTheEditor *w : Editors) {
        w->NodeSerial = 0;
        if (w->TheirsOnly)
            continue;
        // Opened since the last connection began: that connection's.
        const std::string &own = EditorConnections.try_emplace(w->EditorIndex, before).first->second;
        if (own == now) {
            if (w->Orphaned)
                w->StatusBar1->clearMessage();
            w->Orphaned = false;
        } else if (!w->Orphaned) {
            w->Orphaned = true;
            windows.push_back(w->ObjectPath);
            w->StatusBar1->showMessage(tr("Not stored from here any more: Quillet is now connected to %1 as %2.")
                                           .arg(Q(server.HostPort()), Q(server.UserName)));
        }
    }
    NodesBySerial.clear();
    Browser->NewConnection();
    if (!orphaned.empty() || !windows.empty())
        TellOrphaned(server, orphaned, windows);
}

// Host, port and user, as the session tells a server of working files
// apart (TZopeSession::SameServer).
std::string TMainForm::ConnectionKey(const TServer &server) { return server.HostPort() + " " + server.UserName; }

void TMainForm::TellOrphaned(const TServer &server, const std::vector<std::string> &files,
                             const std::vector<std::string> &windows) {
    std::string text = Fill(tr("Quillet is now connected to %1 as %2, not to the server and user these came from, so "
                               "they are no longer sent there:"),
                            {server.HostPort(), server.UserName});
    for (const std::string &f : files)
        text += "\n  " + Fill(tr("the working file %1"), {WorkDir + "/" + f});
    for (const std::string &w : windows)
        text += "\n  " + Fill(tr("the editor window of %1"), {w});
    text += "\n" + S(tr("The working files stay when Quillet ends."));
    Prompts().Message(this, TMessageRequest{text, TMsgIcon::Warning, {mrOk}, mrOk, mrOk});
}

void TMainForm::TellKeptWorkFiles() {
    const std::vector<std::string> kept = Session.WorkFilesToKeep();
    if (kept.empty())
        return;
    std::string text = Fill(tr("These working files hold changes that were not stored on the server. They stay in %1 "
                               "after Quillet ends:"),
                            {WorkDir});
    for (const std::string &f : kept)
        text += "\n  " + f;
    Prompts().Message(this, TMessageRequest{text, TMsgIcon::Warning, {mrOk}, mrOk, mrOk});
}

bool TMainForm::ProbeInstalled(const std::string &path) { return Session.ProbeInstalled(path); }

void TMainForm::InstallProbe(QTreeWidgetItem *folder) { Session.InstallProbe(NodePath(folder)); }


// ---------------------------------------------------------------------------
// The servers kept by name

void TMainForm::ShowConnectTo() {
    MenuItem_ConnectTo->clear();
    QAction *current = MenuItem_ConnectTo->addAction(Q(ProfileTitle(Bench.Settings)));
    current->setCheckable(true);
    current->setChecked(true);
    current->setEnabled(false);
    for (const TServerProfile &profile : Bench.Settings.Profiles) {
        const std::string name = profile.Name;
        QAction *item = MenuItem_ConnectTo->addAction(Q(name), this, [this, name] { ConnectToProfile(name); });
        item->setToolTip(Q(profile.Username + "@" + profile.Hostname + ":" + profile.Port + profile.TheObject));
    }
    if (Bench.Settings.Profiles.empty()) {
        QAction *none = MenuItem_ConnectTo->addAction(tr("(keep servers by name in the settings window)"));
        none->setEnabled(false);
    }
}

void TMainForm::ConnectToProfile(const std::string &name) {
    if (Busy())
        return;
    TSettingsValue settings = Bench.Settings;
    if (settings.ProfileName.empty())
        settings.ProfileName = ProfileTitle(settings);
    const std::string trust = SettingsFile ? TrustEntryFor(*SettingsFile, settings.Server().HostPort()) : std::string();
    if (!SwitchProfile(settings, name, trust))
        return;
    TakeKeptPassword(settings);
    // No password kept for it: asked now, as a login; without one nothing
    // changes.
    if (settings.Password.empty()) {
        const std::optional<TLoginAnswer> login = Prompts().Login(this, TLoginRequest{settings.Server().HostPort(), name});
        if (!login) {
            SetPanelText(4, Fill(tr("Not connected to %1: no password was given."), {name}));
            return;
        }
        if (!login->UserName.empty())
            settings.Username = login->UserName;
        settings.Password = login->Password;
    }
    Bench.Settings = settings;
    ConnectToServer();
}
