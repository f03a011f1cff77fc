#pragma once
// TMainForm: the main window.  It owns the session: the two clients, the
// tree and its records, the working directory, the editor windows and the
// change watcher.

#include "app/TreeNodes.h"
#include "forms/Quillet_TheEditor.h"
#include "net/httplib.h"
#include "net/xmlrpclib.h"

#include <QIcon>
#include <QMainWindow>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class QAction;
class QLabel;
class QMenu;
class QSplitter;
class QStatusBar;
class QTimer;
class QWebEngineView;
class QWebEnginePage;
class QAuthenticator;
class TTheEditor;

class TMainForm : public QMainWindow, public TEditorHost {
    Q_OBJECT
public:
    explicit TMainForm(QWidget *parent = nullptr);
    ~TMainForm() override;

    // --- controls ---
    QWidget *Panel1 = nullptr;
    TTreeView *TreeView = nullptr;
    QSplitter *Splitter1 = nullptr;
    QWebEngineView *Browser = nullptr;
    QStatusBar *StatusBar = nullptr;
    std::vector<QPixmap> ImageList1;
    std::vector<QIcon> Icons;  // ImageList1 as the tree shows them
    QMenu *Settings1 = nullptr;
    QAction *MenuItem_Prefs = nullptr, *MenuItem_About = nullptr, *MenuItem_Exit = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QAction *Edit = nullptr, *Manage_browser = nullptr, *Add_object = nullptr, *Del_object = nullptr,
            *RebuildObject = nullptr;

    // --- fields ---
    TXMLRPC XmlRpc;
    THTTP Http;
    QTimer *WatchTimer = nullptr;
    std::string Response;
    std::vector<std::string> MetaTypes;
    std::vector<std::string> Params;
    std::vector<std::string> Scratch;
    std::string WorkDir;
    std::vector<TTheEditor *> Editors;
    QTreeWidgetItem *CutParent = nullptr;

    // --- status bar ---
    std::string PanelText(int panel) const;
    void SetPanelText(int panel, const std::string &text);

    // --- start-up and shutdown ---
    void FormCreate();
    void FormDestroy();
    void FormActivate();
    void ShowHelpPage();
    void MenuItem_PrefsClick();
    void MenuItem_AboutClick();
    void MenuItem_ExitClick();
    // Where the help page is written.
    std::string HelpPageFile() const;

    // --- server calls ---
    void CallXmlRpc(const std::string &path, const std::string &request, std::string &answer);
    void CallHttp(const std::string &path, std::string &answer);
    int32_t ParsRawToParams();

    // --- connecting ---
    void ConnectToServer();
    bool ProbeInstalled(const std::string &path);
    void InstallProbe(QTreeWidgetItem *folder);

    // --- the tree ---
    QTreeWidgetItem *AddObjectNode(QTreeWidgetItem *parent, const std::string &name);
    // A node for a child of parent with its record, not yet in the tree.
    TTreeNode *MakeNode(QTreeWidgetItem *parent, const std::string &name);
    std::string NodePath(QTreeWidgetItem *node) const;
    void TreeViewDeletion(QTreeWidgetItem *node);
    void DeleteNode(QTreeWidgetItem *node);
    void DeleteChildren(QTreeWidgetItem *node);
    int NodeCount() const { return Nodes; }
    int32_t ListChildren(QTreeWidgetItem *node);
    QTreeWidgetItem *Selected() const;
    void Select(QTreeWidgetItem *node);
    QTreeWidgetItem *NodeByPath(const std::string &path) const;
    QTreeWidgetItem *NodeOf(uint64_t serial) const { return Records.NodeOf(serial); }
    const TRecordTable &RecordTable() const { return Records; }
    // True while a folder listing runs (it lets other handlers run between
    // children; those must not take the tree apart under it).
    bool Listing() const { return ListingDepth > 0; }
    // How often a listing lets pending messages be processed, in ms of
    // work; 0 processes them after every child.
    int ListingSliceMs = 20;

    // --- tree commands ---
    void TreeViewClick();
    void TreeViewDblClick();
    void TreeViewExpanding(QTreeWidgetItem *node);
    void TreeViewKeyUp(int key);
    void TreeViewDragDrop(const QPoint &position);
    void Manage_browserExecute();
    void RebuildObjectExecute();
    void RebuildNode(QTreeWidgetItem *node);
    void ViewInBrowser(QTreeWidgetItem *node, bool refresh);
    void ManageInBrowser(QTreeWidgetItem *node, bool refresh);
    std::string ViewAddress(const std::string &path) const;
    std::string ManageAddress(const std::string &path) const;

    // --- editing ---
    int32_t FetchSource(QTreeWidgetItem *node, std::vector<std::string> &lines);
    int32_t EditSource(QTreeWidgetItem *node);
    void EditExecute();
    void WatchTimerTick();
    // Sends an escaped text as the object's source; false (after telling the
    // user) when the server did not take it.
    bool StoreSource(QTreeWidgetItem *node, const std::string &text);
    int32_t OpenInTheEditor(QTreeWidgetItem *node);
    bool EditorSave(TTheEditor *window) override;
    void EditorClosed(TTheEditor *window) override;
    TTheEditor *EditorByNumber(int32_t number) const;
    // The object a working file was written for (0 when none).
    uint64_t WorkFileOwner(const std::string &fileName) const;

    // --- object management ---
    void Add_objectExecute();
    void AddFolder();
    void AddDTMLMethod();
    void AddDTMLDocument();
    void Del_objectExecute();
    void DeleteObject(QTreeWidgetItem *node);
    void CutObject(QTreeWidgetItem *node);
    void CopyObject(QTreeWidgetItem *node);
    void PasteObjects(QTreeWidgetItem *target);

protected:
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void BuildForm();
    void BuildMenus();
    void BuildBrowser();
    void ShowInBrowser(const std::string &address, bool refresh);
    void OnAuthenticationRequired(const QUrl &url, QAuthenticator *authenticator);
    void AddObject(const std::string &caption, const std::string &addMethod, bool withFile);
    // Lists a node's children anew: delete them, list, then expand.
    void Refresh(QTreeWidgetItem *node, bool expand);
    bool StoreSourceAt(const std::string &path, const std::string &title, const std::string &text);
    std::string StoreFailure(const std::string &answer) const;
    std::string ConnectionProblem(int rpcStatus, bool refused, bool rpcOff) const;

    // Members used only by Quillet_Main_Editing.cpp go here.
    // (editing: begin)
    // (editing: end)

    // Members used only by Quillet_Main_Objects.cpp go here.
    // (objects: begin)
    std::string CutPath, CutId;  // the object being moved
    // (objects: end)

    TRecordTable Records;
    int Nodes = 0;
    int ListingDepth = 0;
    bool Connecting = false;
    bool InWatcherTick = false;
    bool FirstShowDone = false;
    bool DocumentSrcMissing = false;   // the server does not publish document_src
    int32_t NextEditorNumber = 0;
    std::map<std::string, uint64_t> WorkFileOwners;  // working file name -> record serial
    int LoginAttempts = 0;
    int LoginRefusals = 0;
    // A folder's listing just fetched while connecting: (path, answer).
    std::pair<std::string, std::string> FreshListing;  // answers of 401 so far, for telling the user why
    QLabel *Panels[5] = {};
};

extern TMainForm *MainForm;

// The error box's rule and the top-level handler live in app/Application.
