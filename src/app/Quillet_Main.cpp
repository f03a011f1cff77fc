#include "app/Quillet_Main.h"

#include "app/MainHelpers.h"
#include "app/WindowPlaces.h"

#include "forms/BrowserView.h"
#include "forms/CertificateTrust.h"
#include "forms/BusyWait.h"
#include "forms/Icons.h"
#include "forms/Prompts.h"
#include "forms/Quillet_NewObject.h"
#include "forms/Quillet_ObjectInfo.h"
#include "lib/ObjectKinds.h"
#include "forms/Quillet_Settings.h"
#include "forms/Quillet_TextFiles.h"
#include "lib/StringLib.h"
#include "lib/WorkFiles.h"
#include "lib/inifilelib.h"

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

#include <unordered_set>


using namespace mainform;

TMainForm *MainForm = nullptr;

// ---------------------------------------------------------------------------
// Start-up and shutdown

TMainForm::TMainForm(QWidget *parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("MainForm"));
    BuildForm();
    FormCreate();
}

TMainForm::~TMainForm() { FormDestroy(); }

void TMainForm::BuildForm() {
    setWindowTitle(tr("Quillet"));

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto *layout = new QHBoxLayout(Panel1);
    layout->setContentsMargins(0, 0, 0, 0);

    Splitter1 = new QSplitter(Qt::Horizontal, Panel1);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->setHandleWidth(10);
    Splitter1->setOpaqueResize(true);
    Splitter1->setChildrenCollapsible(false);
    layout->addWidget(Splitter1);

    TreeView = new TTreeView(Splitter1);
    TreeView->setObjectName(QStringLiteral("TreeView"));
    TreeView->setAccessibleName(tr("Objects of the server"));
    TreeView->setIndentation(19);
    TreeView->setContextMenuPolicy(Qt::CustomContextMenu);
    TreeView->setToolTip(QString());
    Splitter1->addWidget(TreeView);

    BuildBrowser();
    Splitter1->addWidget(Browser);
    Splitter1->setStretchFactor(0, 0);
    Splitter1->setStretchFactor(1, 1);
    Splitter1->setSizes({176, 800});
    setCentralWidget(Panel1);

    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->setSizeGripEnabled(false);
    const int widths[5] = {150, 100, 100, 75, 75};
    const char *texts[5] = {QT_TR_NOOP("Root"), QT_TR_NOOP("Object count"), QT_TR_NOOP("Total object size"),
                            QT_TR_NOOP("Speed"), " "};
    for (int i = 0; i < 5; ++i) {
        Panels[i] = new QLabel(tr(texts[i]), StatusBar);
        Panels[i]->setObjectName(QStringLiteral("Panel%1").arg(i));
        Panels[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        Panels[i]->setMinimumWidth(widths[i]);
        // The panels show what servers said: never as markup.
        Panels[i]->setTextFormat(Qt::PlainText);
        // The last panel takes the rest of the bar, as the desktop's last
        // status panel does.
        StatusBar->addWidget(Panels[i], i == 4 ? 1 : 0);
    }
    Panels[3]->setToolTip(tr("How long the last request took (seconds:milliseconds)"));
    setStatusBar(StatusBar);

    BuildMenus();

    TreeView->OnClick = [this] { TreeViewClick(); };
    TreeView->OnDblClick = [this] { TreeViewDblClick(); };
    TreeView->OnKeyUp = [this](int key) { TreeViewKeyUp(key); };
    TreeView->OnDragDrop = [this](const QPoint &p) { TreeViewDragDrop(p); };
    connect(TreeView, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem *n) { TreeViewExpanding(n); });
    connect(TreeView, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) {
        if (QTreeWidgetItem *n = TreeView->itemAt(p))
            Select(n);
        PopupMenu1->popup(TreeView->viewport()->mapToGlobal(p));
    });
}

void TMainForm::BuildMenus() {
    Settings1 = menuBar()->addMenu(tr("&Options"));
    Settings1->setObjectName(QStringLiteral("Settings1"));
    MenuItem_Prefs = Settings1->addAction(tr("&Settings..."), this, [this] { MenuItem_PrefsClick(); });
    MenuItem_Prefs->setObjectName(QStringLiteral("MenuItem_Prefs"));
    // The servers kept by name, the one in use ticked.
    MenuItem_ConnectTo = Settings1->addMenu(tr("Connect &to"));
    MenuItem_ConnectTo->setObjectName(QStringLiteral("MenuItem_ConnectTo"));
    connect(MenuItem_ConnectTo, &QMenu::aboutToShow, this, [this] { ShowConnectTo(); });
    MenuItem_About = Settings1->addAction(tr("&About"), this, [this] { MenuItem_AboutClick(); });
    MenuItem_About->setObjectName(QStringLiteral("MenuItem_About"));
    MenuItem_Exit = Settings1->addAction(tr("E&xit"), this, [this] { MenuItem_ExitClick(); });
    MenuItem_Exit->setObjectName(QStringLiteral("MenuItem_Exit"));

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    auto action = [this](const char *name, const char *caption, void (TMainForm::*handler)()) {
        QAction *a = PopupMenu1->addAction(tr(caption));
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
        return a;
    };
    // Each with its key in the menu; the tree's own keys (Insert, Delete)
    // are shown beside the commands they give, after a tab as menus show
    // shortcuts (the tree answers them itself).
    Edit = action("Edit", QT_TR_NOOP("&Edit source"), &TMainForm::EditExecute);
    Manage_browser = action("Manage_browser", QT_TR_NOOP("&Manage in browser"), &TMainForm::Manage_browserExecute);
    Add_object = action("Add_object", QT_TR_NOOP("&Add object\tIns"), &TMainForm::Add_objectExecute);
    Del_object = action("Del_object", QT_TR_NOOP("&Delete object\tDel"), &TMainForm::Del_objectExecute);
    RebuildObject = action("RebuildObject", QT_TR_NOOP("Re&build object info"), &TMainForm::RebuildObjectExecute);
    BuildRenameAndFind();
    BuildOpenEdits();
    BuildHistory();
    BuildExport();
}

void TMainForm::BuildBrowser() {
    Browser = new TBrowserView(Splitter1);
    Browser->setObjectName(QStringLiteral("Browser"));
    Browser->ConnectedServer = [this] { return Session.Server(); };
    // The tree follows the page shown (Quillet_Main_Follow.cpp).
    connect(Browser, &QWebEngineView::urlChanged, this, [this](const QUrl &url) { FollowPage(url); });
    Browser->ShowTextOf = [this](const QUrl &url) { ShowFileText(url); };
}

void TMainForm::FormCreate() {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    resize(int(screen.width() * 0.8), int(screen.height() * 0.8));
    move(screen.x() + (screen.width() - width()) / 2, screen.y() + (screen.height() - height()) / 2);
    // Where the user left it the last time.
    if (SettingsFile)
        PlacesFile = WindowPlacesFile(SettingsFile->FilePath());
    RestoreMainPlace(PlacesFile, this, Splitter1);

    const QDateTime built = QFileInfo(QCoreApplication::applicationFilePath()).lastModified();
    Caption = "Quillet - 0.5B " + S(built.toString(QStringLiteral("yyyyMMdd")));
    setWindowTitle(Q(Caption));

    TreeView->setEnabled(false);
    Params.clear();
    Scratch.clear();
    MetaTypes = SplitLines(MetaTypeNames());
    ImageList1 = MetaTypeImages();
    for (const QPixmap &p : ImageList1)
        Icons.emplace_back(p);
    BuildLockIcons();
    Editors.clear();
    Bench.SetHost(this);
    Session.Hooks.Starting = [this](TCallKind) {
        setCursor(Qt::WaitCursor);
        SetPanelText(3, S(tr("waiting")));
        Panels[3]->setToolTip(tr("A request to the server is running"));
    };
    // Requests run on a worker thread; the window goes on painting and can
    // stop them meanwhile.
    BusyWait = new TBusyWait(this, TreeView, StatusBar);
    MenuItem_Stop = BusyWait->StopAction;
    Settings1->insertAction(MenuItem_Exit, MenuItem_Stop);
    Session.Hooks.Wait = [this](TTransferJob &job) { WaitForCall(job); };
    Session.Hooks.Finished = [this](TCallKind, const THttpClient &client) {
        SetPanelText(3, FormatElapsed(client.Elapsed));
        // The panel's figures are seconds and milliseconds (whole minutes
        // dropped); the tip says it in words.
        Panels[3]->setToolTip(tr("The last request took %1 seconds (the panel shows seconds:milliseconds)")
                                  .arg(client.Elapsed < 0 ? 0.0 : client.Elapsed, 0, 'f', 3));
        unsetCursor();
    };
    Session.Hooks.ReaderMessage = [](const std::string &text) { ShowMessage(ReasonText(text)); };

    WatchTimer = new QTimer(this);
    WatchTimer->setObjectName(QStringLiteral("WatchTimer"));
    WatchTimer->setInterval(3000);
    connect(WatchTimer, &QTimer::timeout, this, [this] {
        WatchTimerTick();
        CheckOpenSources();
    });

    WorkDir = CreateWorkDir(TempDirectory());
}

void TMainForm::FormDestroy() {
    if (WatchTimer)
        WatchTimer->stop();
    // Editor windows go without their closing question.
    std::vector<TTheEditor *> editors;
    editors.swap(Editors);
    for (TTheEditor *w : editors)
        delete w;
    while (TreeView && TreeView->topLevelItemCount() > 0)
        DeleteNode(TreeView->topLevelItem(0));
    Session.Records.Clear();
    Params.clear();
    Scratch.clear();
    MetaTypes.clear();
    // Files whose changes did not reach the server stay (the user was told
    // where when the window closed); the directory goes once it is empty.
    RemoveWorkDir(WorkDir, Session.WorkFilesToKeep());
}

void TMainForm::changeEvent(QEvent *event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        FormActivate();
        // Back from another program, perhaps the one that changed a source.
        QTimer::singleShot(0, this, [this] { CheckOpenSources(); });
    }
}

void TMainForm::showEvent(QShowEvent *event) {
    QMainWindow::showEvent(event);
    // Without a window manager the window may never be activated; the first
    // showing stands in for it.
    if (!FirstShowDone) {
        FirstShowDone = true;
        QTimer::singleShot(0, this, [this] {
            if (!WatchTimer->isActive())
                FormActivate();
        });
    }
}

void TMainForm::closeEvent(QCloseEvent *event) {
    QMainWindow::closeEvent(event);
    SaveMainPlace(PlacesFile, this, Splitter1);
    for (const TTheEditor *w : Editors)
        if (w->isVisible())
            SaveEditorSize(PlacesFile, w->size());
    // A change saved just before the end still goes out.
    if (WatchTimer->isActive())
        WatchTimerTick();
    TellKeptWorkFiles();
    // Locks the editors held go back before the program ends.
    ReleaseEditLocks();
    QCoreApplication::quit();
}

void TMainForm::FormActivate() {
    if (NewObject)
        NewObject->hide();
    if (WatchTimer->isActive())
        return;
    WatchTimer->start();
    if (Settings && !Settings->PasswordNote.empty())
        SetPanelText(4, ReasonText(Settings->PasswordNote));
    if (ConnectAtStart)
        ConnectToServer();
    else if (Settings && EditSettings() == mrConnect)
        ConnectToServer();
    if (FormObject) {
        // Beside the main window, never above the dialogs and message boxes:
        // where the screen has no room beside it, the main window moves
        // over to make that room (as long as both fit).
        FormObject->show();
        const QRect area = screen()->availableGeometry();
        const int both = frameGeometry().width() + kObjectWindowGap + FormObject->frameGeometry().width();
        if (!isMaximized() && both <= area.width() &&
            frameGeometry().right() + kObjectWindowGap + FormObject->frameGeometry().width() > area.right())
            move(pos() + QPoint(area.left() + (area.width() - both) / 2 - frameGeometry().left(), 0));
        FormObject->PlaceBeside(frameGeometry());
        FormObject->raise();
    }
    ShowHelpPage();
    TreeView->setFocus();
}

// In the private working directory, where no other account can have put
// anything under its name, and gone with it.
std::string TMainForm::HelpPageFile() const { return WorkDir + "/QuilletHelp.html"; }

void TMainForm::ShowHelpPage() {
    Scratch = SplitLines(HelpPageText());
    const std::string file = HelpPageFile();
    WriteFileReplacing(file, JoinLines(Scratch));
    Browser->setUrl(QUrl::fromLocalFile(Q(file)));
}

void TMainForm::MenuItem_PrefsClick() {
    if (Busy())
        return;
    if (EditSettings() == mrConnect)
        ConnectToServer();
}

int TMainForm::EditSettings() {
    Settings->ShowValue(Bench.Settings);
    const int result = Settings->exec();
    // Whichever way it closed, what it shows is what the user set, as
    // before: only Save writes it to the file.
    Bench.Settings = Settings->Value();
    return result;
}

void TMainForm::MenuItem_AboutClick() { ShowHelpPage(); }

void TMainForm::MenuItem_ExitClick() { close(); }

std::string TMainForm::PanelText(int panel) const { return S(Panels[panel]->text()); }

void TMainForm::SetPanelText(int panel, const std::string &text) { Panels[panel]->setText(Q(text)); }

// ---------------------------------------------------------------------------
// Tree commands

void TMainForm::TreeViewClick() {
    QTreeWidgetItem *node = Selected();
    if (!node)
        return;
    ShownSerial = RecordOf(node)->Serial;
    FormObject->ShowObject(*RecordOf(node));
    ViewInBrowser(node, false);
}

void TMainForm::TreeViewDblClick() {
    QTreeWidgetItem *node = Selected();
    if (!node)
        return;
    const uint64_t serial = RecordOf(node)->Serial;
    if (node->childCount() == 0) {
        if (Busy())
            return;
        const int32_t result = ListChildren(node, true);
        node = NodeOf(serial);
        if (!node || Session.Stopped())
            return;
        if (result == 0) {
            node->setExpanded(true);
        } else {
            if (EditableNode(node, true))
                EditSource(node);
            node = NodeOf(serial);
            if (!node)
                return;
        }
    }
    FormObject->ShowObject(*RecordOf(node));
    ViewInBrowser(node, false);
}

void TMainForm::TreeViewExpanding(QTreeWidgetItem *node) {
    if (!RecordOf(node)->Listed && !Busy())
        ListChildren(node);
}

void TMainForm::TreeViewKeyUp(int key) {
    switch (key) {
    case 46: DeleteObject(Selected()); break;
    case 13: TreeViewDblClick(); break;
    case 45: Add_objectExecute(); break;
    default:
        // A key that moved the selection shows the newly selected object,
        // as a click on it does: the view and the selection agree.
        if (key >= 33 && key <= 40 && Selected() && RecordOf(Selected())->Serial != ShownSerial)
            TreeViewClick();
        break;
    }
}

void TMainForm::Manage_browserExecute() {
    if (QTreeWidgetItem *node = Selected())
        ManageInBrowser(node, false);
}

void TMainForm::RebuildObjectExecute() {
    if (QTreeWidgetItem *node = Selected())
        RebuildNode(node);
}

void TMainForm::RebuildNode(QTreeWidgetItem *node) {
    if (!node || Busy())
        return;
    Refresh(node, true);
}


std::string TMainForm::ViewAddress(const std::string &path) const {
    const TSettingsValue &s = Bench.Settings;
    return ::ViewAddress(s.UseHttps, s.Hostname, s.Port, path);
}

std::string TMainForm::ManageAddress(const std::string &path) const {
    const TSettingsValue &s = Bench.Settings;
    return ::ManageAddress(s.UseHttps, s.Hostname, s.Port, path);
}

void TMainForm::ViewInBrowser(QTreeWidgetItem *node, bool refresh) {
    // Viewing a Script (Python) would run it (one that sends mail would
    // send it): its management page shows its source instead.
    if (SourceKindOf(RecordOf(node)->MetaType) == TSourceKind::Script) {
        ManageInBrowser(node, refresh);
        return;
    }
    ShowInBrowser(ViewAddress(NodePath(node)), refresh);
}

void TMainForm::ManageInBrowser(QTreeWidgetItem *node, bool refresh) {
    ShowInBrowser(ManageAddress(NodePath(node)), refresh);
}

void TMainForm::ShowInBrowser(const std::string &address, bool refresh) { Browser->ShowAddress(address, refresh); }
