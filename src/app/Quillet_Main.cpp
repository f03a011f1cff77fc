#include "app/Quillet_Main.h"

#include "forms/Colors.h"
#include "forms/Icons.h"
#include "forms/Prompts.h"
#include "forms/Quillet_MoveCopyDialog.h"
#include "forms/Quillet_NewObject.h"
#include "forms/Quillet_ObjectInfo.h"
#include "forms/Quillet_Settings.h"
#include "forms/Quillet_TextFiles.h"
#include "lib/Errors.h"
#include "lib/ProbeLib.h"
#include "lib/RunCmd.h"
#include "lib/StringLib.h"
#include "lib/WorkFiles.h"

#include <QApplication>
#include <QAuthenticator>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

TMainForm *MainForm = nullptr;

namespace {

QString Q(const std::string &s) { return QString::fromStdString(s); }
std::string S(const QString &s) { return s.toStdString(); }

const char *const kEditorTag = "TheEditor_";

bool IsEditorTag(const std::string &editFile) { return editFile.rfind(kEditorTag, 0) == 0; }

bool IsXmlRpcAnswer(const std::string &answer) { return answer.find("<methodResponse>") != std::string::npos; }

// Counts a running listing for as long as it lives, also when the listing
// ends with an exception.
struct TDepthGuard {
    int &Depth;
    explicit TDepthGuard(int &depth) : Depth(depth) { ++Depth; }
    ~TDepthGuard() { --Depth; }
};

struct TFlagGuard {
    bool &Flag;
    explicit TFlagGuard(bool &flag) : Flag(flag) { Flag = true; }
    ~TFlagGuard() { Flag = false; }
};

// The text between the first open and close marks after from, or "".
std::string Between(const std::string &text, const std::string &open, const std::string &close,
                    size_t from = 0) {
    size_t a = text.find(open, from);
    if (a == std::string::npos)
        return {};
    a += open.size();
    size_t b = text.find(close, a);
    return b == std::string::npos ? std::string() : text.substr(a, b - a);
}

// Markup removed and blanks folded: a readable line from an error page.
std::string PlainText(const std::string &html) {
    std::string out;
    bool inTag = false;
    for (char c : html) {
        if (c == '<')
            inTag = true;
        else if (c == '>') {
            inTag = false;
            out += ' ';
        } else if (!inTag)
            out += (c == '\r' || c == '\n' || c == '\t') ? ' ' : c;
    }
    std::string folded;
    for (char c : out)
        if (!(c == ' ' && (folded.empty() || folded.back() == ' ')))
            folded += c;
    return Trim(UnescapeMarkup(folded));
}

}  // namespace

// ---------------------------------------------------------------------------
// Start-up and shutdown

TMainForm::TMainForm(QWidget *parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("MainForm"));
    BuildForm();
    FormCreate();
}

TMainForm::~TMainForm() { FormDestroy(); }

void TMainForm::BuildForm() {
    setWindowTitle(QStringLiteral("Quillet"));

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
    const char *texts[5] = {"Root", "Object count", "Total object size", "Speed", " "};
    for (int i = 0; i < 5; ++i) {
        Panels[i] = new QLabel(QString::fromLatin1(texts[i]), StatusBar);
        Panels[i]->setObjectName(QStringLiteral("Panel%1").arg(i));
        Panels[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        Panels[i]->setMinimumWidth(widths[i]);
        // The last panel takes the rest of the bar, as the desktop's last
        // status panel does.
        StatusBar->addWidget(Panels[i], i == 4 ? 1 : 0);
    }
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
    Settings1 = menuBar()->addMenu(QStringLiteral("&Options"));
    Settings1->setObjectName(QStringLiteral("Settings1"));
    MenuItem_Prefs = Settings1->addAction(QStringLiteral("&Settings..."), this, [this] { MenuItem_PrefsClick(); });
    MenuItem_Prefs->setObjectName(QStringLiteral("MenuItem_Prefs"));
    MenuItem_About = Settings1->addAction(QStringLiteral("&About"), this, [this] { MenuItem_AboutClick(); });
    MenuItem_About->setObjectName(QStringLiteral("MenuItem_About"));
    MenuItem_Exit = Settings1->addAction(QStringLiteral("E&xit"), this, [this] { MenuItem_ExitClick(); });
    MenuItem_Exit->setObjectName(QStringLiteral("MenuItem_Exit"));

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    auto action = [this](const char *name, const char *caption, void (TMainForm::*handler)()) {
        QAction *a = PopupMenu1->addAction(QString::fromLatin1(caption));
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
        return a;
    };
    Edit = action("Edit", "Edit source", &TMainForm::EditExecute);
    Manage_browser = action("Manage_browser", "Manage in browser", &TMainForm::Manage_browserExecute);
    Add_object = action("Add_object", "Add object", &TMainForm::Add_objectExecute);
    Del_object = action("Del_object", "Delete object", &TMainForm::Del_objectExecute);
    RebuildObject = action("RebuildObject", "Rebuild object info", &TMainForm::RebuildObjectExecute);
}

void TMainForm::BuildBrowser() {
    QWebEngineProfile *profile = QWebEngineProfile::defaultProfile();
    profile->setHttpUserAgent(QStringLiteral("Quillet"));
    // Every page comes from the server, never from a cache.
    profile->setHttpCacheType(QWebEngineProfile::NoCache);
    Browser = new QWebEngineView(Splitter1);
    Browser->setObjectName(QStringLiteral("Browser"));
    connect(Browser->page(), &QWebEnginePage::authenticationRequired, this,
            [this](const QUrl &url, QAuthenticator *a) { OnAuthenticationRequired(url, a); });
    connect(Browser, &QWebEngineView::loadFinished, this, [this](bool) { LoginAttempts = 0; });
}

void TMainForm::OnAuthenticationRequired(const QUrl &url, QAuthenticator *authenticator) {
    const bool connectedServer = !XmlRpc.Host.empty() && S(url.host()) == XmlRpc.Host &&
                                 url.port(80) == (XmlRpc.Port == 0 ? 80 : XmlRpc.Port);
    // The connection's own login first; if the server refuses it (or it is
    // another server), the user is asked.
    if (connectedServer && LoginAttempts == 0) {
        ++LoginAttempts;
        authenticator->setUser(Q(XmlRpc.UserName));
        authenticator->setPassword(Q(XmlRpc.Password));
        return;
    }
    ++LoginAttempts;
    TLoginRequest request{S(url.host()) + ":" + std::to_string(url.port(80)), S(authenticator->realm())};
    if (auto answer = Prompts().Login(this, request)) {
        authenticator->setUser(Q(answer->UserName));
        authenticator->setPassword(Q(answer->Password));
    } else {
        *authenticator = QAuthenticator();
    }
}

void TMainForm::FormCreate() {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    resize(int(screen.width() * 0.8), int(screen.height() * 0.8));
    move(screen.x() + (screen.width() - width()) / 2, screen.y() + (screen.height() - height()) / 2);

    const QDateTime built = QFileInfo(QCoreApplication::applicationFilePath()).lastModified();
    setWindowTitle(QStringLiteral("Quillet - 0.5B ") + built.toString(QStringLiteral("yyyyMMdd")));

    TreeView->setEnabled(false);
    Params.clear();
    Scratch.clear();
    MetaTypes = SplitLines(MetaTypeNames());
    ImageList1 = MetaTypeImages();
    Editors.clear();
    XmlRpc.Agent = "Quillet";
    Http.Agent = "Quillet";
    CutParent = nullptr;

    WatchTimer = new QTimer(this);
    WatchTimer->setObjectName(QStringLiteral("WatchTimer"));
    WatchTimer->setInterval(3000);
    connect(WatchTimer, &QTimer::timeout, this, [this] { WatchTimerTick(); });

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
    Records.Clear();
    Params.clear();
    Scratch.clear();
    MetaTypes.clear();
    RemoveWorkDir(WorkDir);
}

void TMainForm::changeEvent(QEvent *event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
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
    QCoreApplication::quit();
}

void TMainForm::FormActivate() {
    if (NewObject)
        NewObject->hide();
    if (WatchTimer->isActive())
        return;
    WatchTimer->start();
    if (Settings && Settings->exec() == mrConnect)
        ConnectToServer();
    if (FormObject) {
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        FormObject->setWindowFlag(Qt::WindowStaysOnTopHint, true);
        FormObject->show();
        const QRect frame = FormObject->frameGeometry();
        FormObject->move(screen.width() - frame.width() - 20, screen.height() - frame.height() - 20);
    }
    ShowHelpPage();
    TreeView->setFocus();
}

std::string TMainForm::HelpPageFile() const { return TempDirectory() + "/QuilletHelp.html"; }

void TMainForm::ShowHelpPage() {
    Scratch = SplitLines(HelpPageText());
    const std::string file = HelpPageFile();
    WriteFileReplacing(file, JoinLines(Scratch));
    Browser->setUrl(QUrl::fromLocalFile(Q(file)));
}

void TMainForm::MenuItem_PrefsClick() {
    if (Connecting || Listing())
        return;
    if (Settings->exec() == mrConnect)
        ConnectToServer();
}

void TMainForm::MenuItem_AboutClick() { ShowHelpPage(); }

void TMainForm::MenuItem_ExitClick() { close(); }

std::string TMainForm::PanelText(int panel) const { return S(Panels[panel]->text()); }

void TMainForm::SetPanelText(int panel, const std::string &text) { Panels[panel]->setText(Q(text)); }

// ---------------------------------------------------------------------------
// Server calls

void TMainForm::CallXmlRpc(const std::string &path, const std::string &request, std::string &answer) {
    setCursor(Qt::WaitCursor);
    SetPanelText(3, "waiting");
    QApplication::processEvents();
    answer = XmlRpc.Post(path, request);
    SetPanelText(3, FormatElapsed(XmlRpc.Elapsed));
    unsetCursor();
}

void TMainForm::CallHttp(const std::string &path, std::string &answer) {
    setCursor(Qt::WaitCursor);
    SetPanelText(3, "waiting");
    answer = Http.Get(path);
    SetPanelText(3, FormatElapsed(Http.Elapsed));
    unsetCursor();
}

int32_t TMainForm::ParsRawToParams() {
    return ::ParsRawToParams(Response, Params, [](const std::string &text) { ShowMessage(text); });
}

// ---------------------------------------------------------------------------
// Connecting

void TMainForm::ConnectToServer() {
    if (Connecting || Listing())
        return;
    TFlagGuard connecting(Connecting);

    XmlRpc.Host = S(Settings->Hostname->text());
    XmlRpc.UserName = S(Settings->Username->text());
    XmlRpc.Password = S(Settings->Password->text());
    XmlRpc.Port = TextToInt(S(Settings->Port->text()));
    Http.Host = S(Settings->Hostname->text());
    Http.UserName = S(Settings->Username->text());
    Http.Password = S(Settings->Password->text());
    Http.Port = TextToInt(S(Settings->Port->text()));

    if (TreeView->topLevelItemCount() > 0) {
        QTreeWidgetItem *root = TreeView->topLevelItem(0);
        DeleteChildren(root);
        DeleteNode(root);
    }
    // A new connection: every record of the old one goes.
    Records.Clear();
    WorkFileOwners.clear();
    CutParent = nullptr;
    DocumentSrcMissing = false;
    LoginAttempts = 0;

    QTreeWidgetItem *root = AddObjectNode(nullptr, S(Settings->TheObject->text()));
    const uint64_t rootSerial = RecordOf(root)->Serial;
    const std::string rootPath = NodePath(root);

    if (!ProbeInstalled(rootPath))
        InstallProbe(root);

    root = NodeOf(rootSerial);
    if (!root)
        return;
    std::string problem;
    if (ListChildren(root) != 0) {
        std::string answer;
        CallHttp(rootPath + "/QuilletProbe", answer);
        problem = ConnectionProblem(answer);
    }
    SetPanelText(4, problem.empty() ? " " : problem);
    Panels[4]->setToolTip(Q(problem));

    root = NodeOf(rootSerial);
    if (!root)
        return;
    root->setExpanded(true);
    TreeView->setEnabled(true);
    SetPanelText(0, "http://" + S(Settings->Hostname->text()) + ":" + S(Settings->Port->text()) +
                        S(Settings->TheObject->text()));
}

std::string TMainForm::ConnectionProblem(const std::string &probeAnswer) const {
    // The transport keeps the last answer's status; an empty listing of a
    // folder that answers 200 is no problem at all (an empty root).
    const int status = Http.Status;
    if (status == 200 && probeAnswer.empty())
        return {};
    if (status == 0)
        return "Cannot reach " + Http.Host + ":" + IntToText(Http.Port);
    if (status == 401)
        return "Login refused";
    if (XmlRpc.Response.find("Unsupported request type") != std::string::npos)
        return "XML-RPC is off on the server (enable-xmlrpc)";
    return "The probe could not be installed";
}

bool TMainForm::ProbeInstalled(const std::string &path) {
    CallXmlRpc(path, BuildMethodCall({"objectIds"}), Response);
    if (IsXmlRpcAnswer(Response)) {
        if (ParsRawToParams() != 0)
            return false;
        for (const auto &id : Params)
            if (SameText(id, kProbeId))
                return true;
        return false;
    }
    // Servers since Zope 4 do not publish objectIds; the folder's own
    // listing tells whether the probe is there.
    std::string body;
    CallHttp(path + "/QuilletProbe", body);
    std::vector<TProbeEntry> entries;
    if (ParseProbeListing(body, entries) != 0)
        return false;
    for (const auto &e : entries)
        if (SameText(e.Id, kProbeId))
            return true;
    return false;
}

void TMainForm::InstallProbe(QTreeWidgetItem *folder) {
    const std::string path = NodePath(folder);
    CallXmlRpc(path, BuildMethodCall({"manage_addDTMLDocument", kProbeId, ""}), Response);
    CallXmlRpc(path + "/QuilletProbe", BuildMethodCall({"manage_edit", EscapeMarkup(ProbeText()), ""}),
               Response);
}

// ---------------------------------------------------------------------------
// The tree

QTreeWidgetItem *TMainForm::AddObjectNode(QTreeWidgetItem *parent, const std::string &name) {
    const std::string path = parent ? ChildPath(RecordOf(parent)->Path, name) : name;
    bool isNew = false;
    TItem *record = Records.RecordFor(path, isNew);
    // A record taken up again keeps its editing state (working file, editor
    // window, hand-out time); what the listing tells is filled in anew.
    record->Id = name;
    record->Title.clear();
    record->MetaType.clear();
    record->DateTime.clear();
    record->Size = 0;
    record->Listed = false;
    if (isNew) {
        record->EditFile.clear();
        record->LastOpened = 0.0;
    }

    auto *node = new TTreeNode(record);
    node->setText(0, Q(name));
    node->setIcon(0, QIcon(ImageList1[0]));
    if (parent)
        parent->addChild(node);
    else
        TreeView->addTopLevelItem(node);
    Records.Attach(record, node);
    ++Nodes;

    if (!parent) {
        record->MetaType = "Folder";
        node->setIcon(0, QIcon(ImageList1[1]));
        if (FormObject)
            FormObject->ShowObject(*record);
    }
    return node;
}

std::string TMainForm::NodePath(QTreeWidgetItem *node) const { return RecordOf(node)->Path; }

void TMainForm::TreeViewDeletion(QTreeWidgetItem *node) {
    // The node goes; its record stays with the object for as long as the
    // connection knows it (see TRecordTable).
    Records.Detach(RecordOf(node));
    --Nodes;
    if (node == CutParent)
        CutParent = nullptr;
}

void TMainForm::DeleteNode(QTreeWidgetItem *node) {
    DeleteChildren(node);
    TreeViewDeletion(node);
    delete node;
}

void TMainForm::DeleteChildren(QTreeWidgetItem *node) {
    const QList<QTreeWidgetItem *> children = node->takeChildren();
    for (QTreeWidgetItem *child : children)
        DeleteNode(child);
}

int32_t TMainForm::ListChildren(QTreeWidgetItem *node) {
    TItem *record = RecordOf(node);
    record->Listed = true;
    std::string body;
    CallHttp(NodePath(node) + "/QuilletProbe", body);
    std::vector<TProbeEntry> entries;
    if (ParseProbeListing(body, entries) != 0)
        return -3;

    TDepthGuard listing(ListingDepth);
    QElapsedTimer slice;
    slice.start();
    for (const TProbeEntry &e : entries) {
        QTreeWidgetItem *child = AddObjectNode(node, e.Id);
        TItem *r = RecordOf(child);
        r->Title = e.Title;
        r->DateTime = e.DateTime;
        r->MetaType = e.MetaType;
        child->setIcon(0, QIcon(ImageList1[size_t(MetaTypeIndex(MetaTypes, r->MetaType))]));
        r->Size = TextToInt(e.SizeText);
        SetPanelText(1, "Total objects: " + IntToText(Nodes));
        // Let the window redraw and take input while a long listing goes on,
        // on a short time slice rather than after every child.
        if (slice.elapsed() >= 20) {
            QApplication::processEvents();
            slice.restart();
        }
    }
    return 0;
}

QTreeWidgetItem *TMainForm::Selected() const { return TreeView->currentItem(); }

void TMainForm::Select(QTreeWidgetItem *node) {
    TreeView->setCurrentItem(node);
    TreeView->scrollToItem(node);
}

QTreeWidgetItem *TMainForm::NodeByPath(const std::string &path) const {
    std::vector<QTreeWidgetItem *> stack;
    for (int i = 0; i < TreeView->topLevelItemCount(); ++i)
        stack.push_back(TreeView->topLevelItem(i));
    while (!stack.empty()) {
        QTreeWidgetItem *n = stack.back();
        stack.pop_back();
        if (RecordOf(n)->Path == path)
            return n;
        for (int i = 0; i < n->childCount(); ++i)
            stack.push_back(n->child(i));
    }
    return nullptr;
}

// ---------------------------------------------------------------------------
// Tree commands

void TMainForm::TreeViewClick() {
    QTreeWidgetItem *node = Selected();
    if (!node)
        return;
    FormObject->ShowObject(*RecordOf(node));
    ViewInBrowser(node, false);
}

void TMainForm::TreeViewDblClick() {
    QTreeWidgetItem *node = Selected();
    if (!node)
        return;
    const uint64_t serial = RecordOf(node)->Serial;
    if (node->childCount() == 0) {
        if (Connecting || Listing())
            return;
        const int32_t result = ListChildren(node);
        node = NodeOf(serial);
        if (!node)
            return;
        if (result == 0) {
            node->setExpanded(true);
        } else {
            const std::string &type = RecordOf(node)->MetaType;
            if (type == "DTML Document" || type == "DTML Method")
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
    if (!RecordOf(node)->Listed && !Listing() && !Connecting)
        ListChildren(node);
}

void TMainForm::TreeViewKeyUp(int key) {
    switch (key) {
    case 46: DeleteObject(Selected()); break;
    case 13: TreeViewDblClick(); break;
    case 45: Add_objectExecute(); break;
    default: break;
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
    if (!node || Connecting || Listing())
        return;
    Refresh(node, true);
}

void TMainForm::Refresh(QTreeWidgetItem *node, bool expand) {
    const uint64_t serial = RecordOf(node)->Serial;
    DeleteChildren(node);
    ListChildren(node);
    if ((node = NodeOf(serial)))
        node->setExpanded(expand);
}

std::string TMainForm::ViewAddress(const std::string &path) const {
    std::string address =
        "http://" + S(Settings->Hostname->text()) + ":" + S(Settings->Port->text()) + "/" + path;
    if (!address.empty() && address.back() == '/')
        address.pop_back();
    return address;
}

std::string TMainForm::ManageAddress(const std::string &path) const {
    return "http://" + S(Settings->Hostname->text()) + ":" + S(Settings->Port->text()) + "/" + path +
           "/manage_workspace";
}

void TMainForm::ViewInBrowser(QTreeWidgetItem *node, bool refresh) {
    const QUrl url(Q(ViewAddress(NodePath(node))));
    // The view keeps no cache, so a new navigation always fetches anew; the
    // same address again needs an explicit reload.
    if (refresh && Browser->url() == url)
        Browser->reload();
    else
        Browser->setUrl(url);
}

void TMainForm::ManageInBrowser(QTreeWidgetItem *node, bool refresh) {
    const QUrl url(Q(ManageAddress(NodePath(node))));
    if (refresh && Browser->url() == url)
        Browser->reload();
    else
        Browser->setUrl(url);
}

// ---------------------------------------------------------------------------
// Editing

int32_t TMainForm::FetchSource(QTreeWidgetItem *node, std::vector<std::string> &lines) {
    const std::string path = NodePath(node);
    int32_t result = xrNoAnswer;
    bool answered = false;
    if (!DocumentSrcMissing) {
        CallXmlRpc(path, BuildMethodCall({"document_src"}), Response);
        answered = IsXmlRpcAnswer(Response);
        result = ParsRawToParams();
    }
    if (!answered) {
        // Zope 4 and later publish manage_DAVget instead of document_src.
        CallXmlRpc(path, BuildMethodCall({"manage_DAVget"}), Response);
        answered = IsXmlRpcAnswer(Response);
        result = ParsRawToParams();
        if (answered && result == xrOk)
            DocumentSrcMissing = true;
    }
    if (result != xrOk)
        return result;
    if (Params.empty())
        return xrNoAnswer;  // an answer without a value: no source
    lines = SplitLines(UnescapeMarkup(Params.front()));
    return xrOk;
}

int32_t TMainForm::EditSource(QTreeWidgetItem *node) {
    if (!node)
        return xrNoAnswer;
    if (Settings->EditByTheEditor->isChecked())
        return OpenInTheEditor(node);

    const uint64_t serial = RecordOf(node)->Serial;
    Scratch.clear();
    const int32_t result = FetchSource(node, Scratch);
    if (result != xrOk)
        return result;
    // The source is ours from here on: a question's message loop may let
    // other operations use Scratch.
    const std::vector<std::string> source = Scratch;

    TItem *record = Records.Find(serial);
    if (!record)
        return xrOk;
    if (record->LastOpened > 0) {
        TMessageRequest question;
        question.Text = "The source of " + record->Id + " was saved in the file '" + record->EditFile +
                        "' and opened in the editor once before. Quillet cannot see if it was closed "
                        "again. Do you want to open it once more ?";
        question.Buttons = {mrYes, mrNo};
        question.DefaultButton = mrYes;
        question.EscapeButton = mrCancel;  // only No stops
        if (Prompts().Message(this, question) == mrNo)
            return xrOk;
        if (!(record = Records.Find(serial)))
            return xrOk;
    }
    node = NodeOf(serial);
    if (!node)
        return xrOk;

    std::string name =
        WorkFileName(TreeView->AbsoluteIndex(node), record->Id, S(Settings->DefaultExtension->text()));
    // The index in a name can come round again for another object; its
    // file is then kept, and this one gets a name of its own.
    for (int n = 2; WorkFileOwner(name) != 0 && WorkFileOwner(name) != serial; ++n)
        name = WorkFileName(TreeView->AbsoluteIndex(node), record->Id + "(" + IntToText(n) + ")",
                            S(Settings->DefaultExtension->text()));
    record->EditFile = name;
    const std::string file = WorkDir + "/" + name;
    WriteFileBytes(file, JoinLines(source));
    WorkFileOwners[name] = serial;
    record->LastOpened = DateTimeNow();

    if (Settings->EditByExe->isChecked())
        RunProgram(S(Settings->EditorExecutable->text()), file);
    else if (Settings->EditByExtension->isChecked())
        ShellOpen(file, "");
    return xrOk;
}

void TMainForm::EditExecute() {
    QTreeWidgetItem *node = Selected();
    if (!node)
        return;
    if (EditSource(node) != 0)
        ShowMessage("no source available or error executing the editor");
}

uint64_t TMainForm::WorkFileOwner(const std::string &fileName) const {
    auto it = WorkFileOwners.find(fileName);
    return it == WorkFileOwners.end() ? 0 : it->second;
}

void TMainForm::WatchTimerTick() {
    // A tick that begins inside another tick's server call would find the
    // same file still newer and store it twice.
    if (InWatcherTick)
        return;
    TFlagGuard inTick(InWatcherTick);

    const std::vector<TDirEntry> entries = ListEntries(WorkDir, S(Settings->DefaultExtension->text()));
    for (const TDirEntry &entry : entries) {
        // Files are matched to their objects by name, never by the index in
        // the name: the index may name another node by now.
        const uint64_t serial = WorkFileOwner(entry.Name);
        TItem *record = serial ? Records.Find(serial) : nullptr;
        if (!record)
            continue;  // not ours, or the object is gone
        if (!(entry.Time > record->LastOpened))
            continue;
        // A list of its own: Scratch may hold another operation's text.
        const std::vector<std::string> lines = SplitLines(ReadFileBytes(WorkDir + "/" + entry.Name));
        const std::string text = EscapeMarkup(JoinLines(lines));
        StoreSourceAt(record->Path, record->Title, text);
        if (!(record = Records.Find(serial)))
            continue;
        // Set also when the store failed (the user has been told): the file
        // goes again when it next changes.
        record->LastOpened = DateTimeNow();
        if (Settings->DisplayAfterEdit->isChecked()) {
            if (QTreeWidgetItem *node = NodeOf(serial)) {
                Select(node);
                ViewInBrowser(node, true);
            }
        }
    }
}

bool TMainForm::StoreSource(QTreeWidgetItem *node, const std::string &text) {
    TItem *record = RecordOf(node);
    return StoreSourceAt(record->Path, record->Title, text);
}

bool TMainForm::StoreSourceAt(const std::string &path, const std::string &title, const std::string &text) {
    CallXmlRpc(path, BuildMethodCall({"manage_edit", text, EscapeMarkup(title)}), Response);
    const std::string why = StoreFailure(Response);
    if (why.empty())
        return true;
    Prompts().Message(this, TMessageRequest{"The source of " + path + " was not stored: " + why,
                                            TMsgIcon::Warning, {mrOk}, mrOk, mrOk});
    return false;
}

std::string TMainForm::StoreFailure(const std::string &answer) const {
    if (answer.empty())
        return "the server did not answer (no connection, or the login was refused).";
    const std::string head = UpperCase(std::string_view(answer).substr(0, 14));
    if (head.rfind("<HTML", 0) == 0 || head.rfind("<!DOCTYPE HTML", 0) == 0) {
        std::string detail = PlainText(Between(answer, "Error Value:", "</"));
        if (detail.empty())
            detail = PlainText(Between(answer, "<title>", "</title>"));
        return "the server answered with an error page" + (detail.empty() ? "" : " (" + detail + ")") + ".";
    }
    if (answer.find("<name>faultCode</name>") != std::string::npos)
        return "the server reported a fault (" +
               UnescapeMarkup(Between(answer, "<string>", "</string>",
                                      answer.find("<name>faultString</name>"))) +
               ").";
    if (!IsXmlRpcAnswer(answer))
        return "the server's answer is not XML-RPC (" + Trim(answer.substr(0, answer.find('\n'))) + ").";
    std::string rest = answer;
    std::vector<std::string> values;
    if (::ParsRawToParams(rest, values, [](const std::string &) {}) != xrOk)
        return "the server's answer could not be read.";
    return {};
}

TTheEditor *TMainForm::EditorByNumber(int32_t number) const {
    for (TTheEditor *w : Editors)
        if (w->EditorIndex == number)
            return w;
    return nullptr;
}

int32_t TMainForm::OpenInTheEditor(QTreeWidgetItem *node) {
    TItem *record = RecordOf(node);
    const uint64_t serial = record->Serial;
    if (IsEditorTag(record->EditFile)) {
        const int32_t number = TextToInt(record->EditFile.substr(std::string(kEditorTag).size(), 5));
        if (TTheEditor *w = EditorByNumber(number)) {
            w->show();
            w->raise();
            w->activateWindow();
            return xrOk;
        }
    }
    const int32_t result = FetchSource(node, Scratch);
    if (result != xrOk)
        return result;
    if (!(record = Records.Find(serial)))
        return xrOk;
    node = NodeOf(serial);

    // Window numbers are never used twice, so a number names one window for
    // the whole run, whichever windows close meanwhile.
    const int32_t number = NextEditorNumber++;
    auto *w = new TTheEditor(this, this);
    Editors.push_back(w);
    record->EditFile = kEditorTag + IntToText(number);
    w->EditorIndex = number;
    w->NodeIndex = node ? TreeView->AbsoluteIndex(node) : -1;
    w->NodeSerial = serial;
    w->LoadEditorText(Scratch);
    w->SetEditorObject(record->Path);

    QFont font(Q(S(Settings->EditorFontName->text())));
    const int32_t color = TextToInt(S(Settings->EditorFontColor->text()));
    const int32_t size = TextToInt(S(Settings->EditorFontSize->text()));
    const int32_t background = TextToInt(S(Settings->EditorBackgroundColor->text()));
    if (size > 0)
        font.setPointSize(size);
    w->Memo->setFont(font);
    QPalette palette = w->Memo->palette();
    palette.setColor(QPalette::Text, ColorFromValue(color));
    palette.setColor(QPalette::Base, ColorFromValue(background));
    w->Memo->setPalette(palette);
    w->show();
    return xrOk;
}

bool TMainForm::EditorSave(TTheEditor *window) {
    TItem *record = Records.Find(window->NodeSerial);
    if (!record) {
        Prompts().Message(this, TMessageRequest{"The source of " + window->ObjectPath +
                                                    " was not stored: the object is no longer known "
                                                    "(it was deleted, or Quillet connected anew).",
                                                TMsgIcon::Warning, {mrOk}, mrOk, mrOk});
        return false;
    }
    const std::string text = EscapeMarkup(JoinLines(window->EditorLines()));
    const uint64_t serial = record->Serial;
    const bool stored = StoreSourceAt(record->Path, record->Title, text);
    if (Settings->DisplayAfterEdit->isChecked()) {
        if (QTreeWidgetItem *node = NodeOf(serial)) {
            Select(node);
            ViewInBrowser(node, false);
            Browser->reload();
        }
    }
    return stored;
}

void TMainForm::EditorClosed(TTheEditor *window) {
    if (TItem *record = Records.Find(window->NodeSerial))
        if (record->EditFile == kEditorTag + IntToText(window->EditorIndex))
            record->EditFile.clear();
    auto it = std::find(Editors.begin(), Editors.end(), window);
    if (it != Editors.end())
        Editors.erase(it);
    // Destroyed once its own close handling has returned.
    window->deleteLater();
}

// ---------------------------------------------------------------------------
// Object management

void TMainForm::Add_objectExecute() {
    if (Connecting || Listing() || !Selected())
        return;
    const std::string kind = S(NewObject->NewObject->currentText());
    if (kind == "DTML Method")
        AddDTMLMethod();
    else if (kind == "DTML Document")
        AddDTMLDocument();
    else if (kind == "Folder")
        AddFolder();
}

void TMainForm::AddFolder() { AddObject("Give ID and optional TITLE for new Folder", "manage_addFolder", false); }

void TMainForm::AddDTMLMethod() {
    AddObject("Give ID and optional TITLE for new Method", "manage_addDTMLMethod", true);
}

void TMainForm::AddDTMLDocument() {
    AddObject("Give ID and optional TITLE for new Method", "manage_addDTMLDocument", true);
}

void TMainForm::AddObject(const std::string &caption, const std::string &addMethod, bool withFile) {
    QTreeWidgetItem *node = Selected();
    if (!node)
        return;
    if (RecordOf(node)->MetaType != "Folder" && node->parent()) {
        node = node->parent();
        Select(node);
    }
    const uint64_t serial = RecordOf(node)->Serial;
    NewObject->setWindowTitle(Q(caption));
    NewObject->exec();
    if (NewObject->Cancelled)
        return;
    const std::string id = S(NewObject->Id->text());
    const std::string title = S(NewObject->Title->text());
    const std::string file = S(NewObject->Filename->text());
    TItem *record = Records.Find(serial);
    if (!record)
        return;
    const std::string path = record->Path;

    CallXmlRpc(path, BuildMethodCall({addMethod, EscapeMarkup(id), EscapeMarkup(title)}), Response);
    if (withFile && !file.empty()) {
        if (!FileExists(file)) {
            ShowMessage("File not found: '" + file + "'");
        } else {
            Scratch = SplitLines(ReadFileBytes(file));
            CallXmlRpc(ChildPath(path, id),
                       BuildMethodCall({"manage_edit", EscapeMarkup(JoinLines(Scratch)), EscapeMarkup(title)}),
                       Response);
        }
    }
    if ((node = NodeOf(serial)))
        Refresh(node, true);
}

void TMainForm::Del_objectExecute() { DeleteObject(Selected()); }

void TMainForm::DeleteObject(QTreeWidgetItem *node) {
    // The root has no folder to be deleted through.
    if (!node || !node->parent() || Connecting || Listing())
        return;
    const TItem record = *RecordOf(node);
    const uint64_t parentSerial = RecordOf(node->parent())->Serial;
    if (AskYesNo("You are about to delete object '" + record.Id + "'\nAre you sure ?", mrYes) != mrYes)
        return;
    QTreeWidgetItem *parent = NodeOf(parentSerial);
    if (!parent)
        return;
    CallXmlRpc(NodePath(parent), BuildMethodCall({"manage_delObjects", EscapeMarkup(record.Id)}), Response);
    if (!(parent = NodeOf(parentSerial)))
        return;
    Select(parent);
    Refresh(parent, true);
    if (!NodeByPath(record.Path))
        Records.Release(record.Path);  // gone from the server: its records go
    if ((parent = NodeOf(parentSerial)))
        ViewInBrowser(parent, false);
}

void TMainForm::TreeViewDragDrop(const QPoint &position) {
    if (Connecting || Listing())
        return;
    QTreeWidgetItem *target = TreeView->itemAt(position);
    QTreeWidgetItem *source = Selected();
    // Nothing is sent for a drop below the last node, nor for the root.
    if (!target || !source || !source->parent())
        return;
    const uint64_t sourceSerial = RecordOf(source)->Serial;
    const uint64_t targetSerial = RecordOf(target)->Serial;
    const int result = MoveCopyDialog->exec();
    if (result != mrCopy && result != mrMove)
        return;
    if (!(source = NodeOf(sourceSerial)) || !(target = NodeOf(targetSerial)) || !source->parent())
        return;
    if (result == mrCopy) {
        CopyObject(source);
    } else {
        CutObject(source);
    }
    if ((target = NodeOf(targetSerial)))
        PasteObjects(target);
}

void TMainForm::CutObject(QTreeWidgetItem *node) {
    QTreeWidgetItem *parent = node->parent();
    if (!parent)
        return;
    const uint64_t parentSerial = RecordOf(parent)->Serial;
    CallXmlRpc(NodePath(parent), BuildMethodCall({"manage_cutObjects", EscapeMarkup(RecordOf(node)->Id)}),
               Response);
    CutParent = NodeOf(parentSerial);
    CutPath = RecordOf(node)->Path;
    CutId = RecordOf(node)->Id;
}

void TMainForm::CopyObject(QTreeWidgetItem *node) {
    QTreeWidgetItem *parent = node->parent();
    if (!parent)
        return;
    CallXmlRpc(NodePath(parent), BuildMethodCall({"manage_copyObjects", EscapeMarkup(RecordOf(node)->Id)}),
               Response);
}

void TMainForm::PasteObjects(QTreeWidgetItem *target) {
    const uint64_t targetSerial = RecordOf(target)->Serial;
    const std::string targetPath = NodePath(target);
    CallXmlRpc(targetPath, BuildMethodCall({"manage_pasteObjects"}), Response);
    if (CutParent) {
        QTreeWidgetItem *source = CutParent;
        CutParent = nullptr;
        const uint64_t sourceSerial = RecordOf(source)->Serial;
        Refresh(source, false);
        // When the object has left its folder, its records (working files,
        // editor windows) follow it to the target.
        if (!CutPath.empty() && !NodeByPath(CutPath) && NodeOf(sourceSerial))
            Records.Move(CutPath, ChildPath(Records.Find(targetSerial) ? Records.Find(targetSerial)->Path
                                                                         : targetPath,
                                            CutId));
        CutPath.clear();
        CutId.clear();
    }
    // Listing the source folder may have made a new node for the target;
    // its record, found by the target's path, leads to it.
    target = NodeOf(targetSerial);
    if (!target)
        return;
    Select(target);
    Refresh(target, true);
}
