#pragma once
// TMainForm: the main window.  It owns the session (session/ZopeSession:
// the two clients, the records, the working files), the tree that shows
// the records, the editor windows and the change watcher's timer.  Its
// handlers gather what the user chose, call the session and show what
// came back.

#include "app/TreeNodes.h"
#include "forms/Quillet_TheEditor.h"
#include "session/ZopeSession.h"
#include "workbench/Workbench.h"

#include <QIcon>
#include <QUrl>
#include <QMainWindow>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

class QAction;
class QLabel;
class QMenu;
class QSplitter;
class QStatusBar;
class QTimer;
class TBrowserView;
class TBusyWait;
class TFindInFolder;
class TOpenEditsPanel;
class THistoryDialog;
class TLockHost;
class TTheEditor;
class TTheirsDialog;

// What the new-object dialog gave: the folder, the kind chosen, id, title
// and local file.
struct TNewObjectInput {
    uint64_t FolderSerial = 0;
    std::string FolderPath, Kind, Id, Title, File;
    bool Edit = false;   // open the new object for editing at once
};

class TMainForm : public QMainWindow, public TEditorHost, private TWorkbenchHost {
    Q_OBJECT
public:
    explicit TMainForm(QWidget *parent = nullptr);
    ~TMainForm() override;

    // --- controls ---
    QWidget *Panel1 = nullptr;
    TTreeView *TreeView = nullptr;
    QSplitter *Splitter1 = nullptr;
    TBrowserView *Browser = nullptr;
    QStatusBar *StatusBar = nullptr;
    std::vector<QPixmap> ImageList1;
    std::vector<QIcon> Icons;  // ImageList1 as the tree shows them
    std::vector<QIcon> LockedIcons;  // the same with the lock's mark
    QMenu *Settings1 = nullptr;
    QAction *MenuItem_Prefs = nullptr, *MenuItem_About = nullptr, *MenuItem_Exit = nullptr;
    // Options > Connect to: the servers kept by name (session/Profiles).
    QMenu *MenuItem_ConnectTo = nullptr;
    void ShowConnectTo();
    // Makes the kept server of that name the one in use and connects to
    // it; the one left is kept under its name.  What open work stays with
    // the server left is told as for any connection to another server.
    void ConnectToProfile(const std::string &name);
    // Stops the running request (Esc); enabled only while one runs.
    QAction *MenuItem_Stop = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QAction *Edit = nullptr, *Manage_browser = nullptr, *Add_object = nullptr, *Del_object = nullptr,
            *RebuildObject = nullptr;
    // F2 and Ctrl+Shift+F on the tree (Quillet_Main_Find.cpp).
    QAction *Rename = nullptr, *Find_in_folder = nullptr;
    // Saves the server's export of the selected object (Quillet_Main_Locks.cpp).
    QAction *Export = nullptr;

    // --- fields ---
    TWorkbench Bench;
    TZopeSession &Session = Bench.Session;
    TXMLRPC &XmlRpc = Session.XmlRpc;
    THTTP &Http = Session.Http;
    QTimer *WatchTimer = nullptr;
    std::string Response;
    std::vector<std::string> MetaTypes;
    std::vector<std::string> Params;
    std::vector<std::string> Scratch;
    std::string &WorkDir = Session.WorkDir;
    std::vector<TTheEditor *> Editors;

    // --- status bar ---
    std::string PanelText(int panel) const;
    void SetPanelText(int panel, const std::string &text);

    // --- start-up and shutdown ---
    // Connect to the settings' server at the first activation rather than
    // show the settings window (--connect).
    bool ConnectAtStart = false;
    void FormCreate();
    void FormDestroy();
    void FormActivate();
    void ShowHelpPage();
    void MenuItem_PrefsClick();
    // The settings window, showing the settings in use; what it gives back
    // is used from then on.  Its modal result.
    int EditSettings();
    void MenuItem_AboutClick();
    void MenuItem_ExitClick();
    // Where the help page is written.
    std::string HelpPageFile() const;
    // Where the windows' places are kept (app/WindowPlaces); empty: nowhere.
    std::string PlacesFile;

    // --- server calls ---
    // How the window waits for each request (forms/BusyWait).
    TBusyWait *BusyWait = nullptr;
    void WaitForCall(TTransferJob &job);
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
    // Lists the node's children: where the server gives them apart, their
    // ids and kinds first (the folder opens with them when expand), then
    // the probe's titles and sizes into the same nodes.
    int32_t ListChildren(QTreeWidgetItem *node, bool expand = false);
    QTreeWidgetItem *Selected() const;
    void Select(QTreeWidgetItem *node);
    QTreeWidgetItem *NodeByPath(const std::string &path) const;
    QTreeWidgetItem *NodeOf(uint64_t serial) const;
    const TRecordTable &RecordTable() const { return Session.Records; }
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
    // The page the browser view shows, when it is an object of the tree:
    // its node is selected (folders on the way listed), the page stays.
    void FollowPage(const QUrl &url);
    // A File of the tree's that the server sent the view as a download
    // (a style sheet, a script): its text, read anew, is shown as plain
    // text.
    void ShowFileText(const QUrl &url);
    void ManageInBrowser(QTreeWidgetItem *node, bool refresh);
    std::string ViewAddress(const std::string &path) const;
    std::string ManageAddress(const std::string &path) const;

    // --- editing ---
    int32_t FetchSource(QTreeWidgetItem *node, std::vector<std::string> &lines);
    int32_t EditSource(QTreeWidgetItem *node);
    void EditExecute();
    void WatchTimerTick();
    // The workbench's calm look at the open sources' server copies (and
    // their editing locks), on the watcher's tick and when the window is
    // activated: only while connected and nothing else runs or asks.
    void CheckOpenSources();
    // When the user last pressed a key or a button in any of Quillet's
    // windows: the look waits until they paused (its request takes no input).
    QObject *InputClock = nullptr;
    // Sends an escaped text as the object's source; false (after telling the
    // user) when the server did not take it.
    bool StoreSource(QTreeWidgetItem *node, const std::string &text);
    int32_t OpenInTheEditor(QTreeWidgetItem *node);
    int32_t OpenInTheEditor(QTreeWidgetItem *node, bool *explained);
    bool EditorSave(TTheEditor *window) override;
    void EditorClosed(TTheEditor *window) override;
    TTheEditor *EditorByNumber(int32_t number) const;

    // --- object management ---
    void Add_objectExecute();
    void AddFolder(const TNewObjectInput &input);
    void AddDTMLMethod(const TNewObjectInput &input);
    void AddDTMLDocument(const TNewObjectInput &input);
    void Del_objectExecute();
    void DeleteObject(QTreeWidgetItem *node);
    // False when nothing is to be pasted: the server refused, or the user
    // stopped it.
    bool CutObject(QTreeWidgetItem *node);
    bool CopyObject(QTreeWidgetItem *node);
    void PasteObjects(QTreeWidgetItem *target);

    // --- renaming and finding (Quillet_Main_Find.cpp) ---
    // The selected node's id edited in place: Return renames the object
    // (the node keeps its id when the server refuses), Esc cancels.
    void RenameExecute();
    // The find window for the selected folder (a node that is no folder:
    // its folder's).
    void Find_in_folderExecute();
    TFindInFolder *FindWindow = nullptr;
    // Opens the object at path in TheEditor at that line of its text, the
    // folders on its way listed; the window, nullptr when it did not open.
    TTheEditor *OpenAtLine(const std::string &path, int line);
    // --- the open edits (Quillet_Main_Edits.cpp) ---
    // A dock listing every source open for editing and its state
    // (Options > Open edits, Ctrl+Shift+E).
    TOpenEditsPanel *OpenEdits = nullptr;
    QAction *MenuItem_OpenEdits = nullptr;
    void OpenEditsStoreNow(int key);
    void OpenEditsDiff(int key);
    void OpenEditsOpen(int key);
    void OpenEditsForget(int key);

    // The node of the ids below the root, listing the folders on the way
    // that were not listed yet; nullptr when the tree shows no such node.
    QTreeWidgetItem *ListedDownTo(const std::vector<std::string> &ids);

    // --- history (Quillet_Main_History.cpp) ---
    // The selected object's revisions on the server, each against its
    // present source, with a restore.
    QAction *History = nullptr;
    void HistoryExecute();
    THistoryDialog *HistoryWindow = nullptr;   // the latest, while open
    // The conflict question's "Show theirs": their text against the user's.
    TTheirsDialog *TheirsWindow = nullptr;     // the latest, while open
    // --- WebDAV locks and exporting (Quillet_Main_Locks.cpp) ---
    // The object window's lock page calls through this.
    std::unique_ptr<TLockHost> MakeLockHost();
    // After a folder's listing: its children's lock marks, from one request.
    void ShowFolderLocks(QTreeWidgetItem *folder);
    // The node's icon with or without the lock's mark, as the session last
    // read the object's lock.
    void MarkNode(QTreeWidgetItem *node);
    void ShowLockMark(const std::string &path);
    // Before an object opens in TheEditor: who else holds a lock on it, as
    // its folder's listing found it (then the user is told, and it opens
    // read-only), empty when nobody does.  With the setting on, the
    // editor's own lock is taken, and a colleague's found by its refusal.
    std::string LockBeforeEditing(const std::string &path);
    // The editor's lock on the object goes back once no window edits it.
    void ReleaseEditLock(const std::string &path);
    // Every editor's lock goes back (the program ends).
    void ReleaseEditLocks();
    void ExportExecute();

protected:
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void BuildForm();
    void BuildMenus();
    void BuildBrowser();
    // One connection attempt; true when it ended on a certificate the user
    // has just trusted, so that it is worth another.
    bool ConnectOnce();
    void ShowInBrowser(const std::string &address, bool refresh);
    void AddObject(const TNewObjectInput &input, const std::string &addMethod, bool withFile);
    // The new-object dialog, its caption naming the kind in its box as the
    // user changes it; what it gave, the kind chosen among it.
    std::optional<TNewObjectInput> AskNewObject();
    // A Page Template, Script (Python) or File, through its product.
    void AddTextKind(const TNewObjectInput &input);
    // Fills a node with the children a listing gave.
    void FillChildren(QTreeWidgetItem *node, const std::vector<TProbeEntry> &entries);
    // Lists a node's children anew: delete them, list, then expand.
    void Refresh(QTreeWidgetItem *node, bool expand);
    // Lists a node's children anew and brings its nodes in line with the
    // listing: children that are still there keep their nodes (open
    // sub-folders stay open and listed), new ones are added where the
    // listing has them, gone ones go.
    void Merge(QTreeWidgetItem *node);
    // Brings a node's children in line with a listing, as Merge does.
    void MergeEntries(QTreeWidgetItem *node, const std::vector<TProbeEntry> &entries);
    // The probe's listing into the children the ids and kinds made: the
    // same objects in the same order take their titles, sizes and kinds,
    // nothing moves, opens, closes or changes selection; otherwise as
    // MergeEntries.
    void FillInChildren(QTreeWidgetItem *node, const std::vector<TProbeEntry> &entries);
    // Lists a node's children on the server: nothing when the node went
    // meanwhile or the answer broke off (then the status bar says why).
    // node follows the node found again.
    std::optional<TListing> ListAnew(QTreeWidgetItem *&node);
    // A listed child's record and icon as the listing gives them; its size.
    int64_t ShowEntry(QTreeWidgetItem *child, const TProbeEntry &entry);
    // After an object was made: its folder listed anew, the new object
    // selected (and opened for editing when the user asked for it).
    void ShowAdded(const TNewObjectInput &input);
    bool StoreSourceAt(const std::string &path, const std::string &title, const std::string &text);
    // Whether the node's object has a text source Quillet edits: DTML,
    // Page Templates, Scripts, and Files of a text type (whose type is
    // read when not yet known).  tell: say so of a File that is no text.
    bool EditableNode(QTreeWidgetItem *node, bool tell);
    // Zope's complaint about a text just stored, where the user looks.
    void ShowDiagnostic(const std::string &path, const std::string &diagnostic, TTheEditor *window);
    // What the workbench asks of the window (TWorkbenchHost).
    TConflictAnswer AskOverwrite(const std::string &path) override;
    // The server's text against the user's in a diff view, to take theirs,
    // keep mine or merge by hand (Quillet_Main_History.cpp).
    void ShowTheirs(const std::string &path, const std::string &theirs, const std::string &mine) override;
    void Warn(const std::string &text) override;
    void Note(const std::string &text) override;
    void WorkFileStored(uint64_t serial, const std::string &path, const std::string &diagnostic) override;
    bool Relist(uint64_t folderSerial, bool expand, bool select) override;
    // What a cut or copy of the node's object needs to know.
    TTakeRequest TakeRequest(QTreeWidgetItem *node, bool move) const;
    // EditSource, saying through explained whether the user was told why
    // nothing opened.
    int32_t EditSourceSaying(QTreeWidgetItem *node, bool *explained);
    // FetchSource for editing: a source that could not be read whole is
    // reported.
    TSource FetchSourceTelling(QTreeWidgetItem *node, bool *explained);
    TTheEditor *EditorOf(const TItem &record) const;
    void ApplyEditorLook(TTheEditor *window);
    // A refusal of the server's, in a warning box.
    void ReportRefusal(const std::string &text);
    // Clears the tree and starts the session anew for server.
    void BeginConnection(const TServer &server);
    // Tells once which working files and editor windows a connection to
    // another server left without their server.
    void TellOrphaned(const TServer &server, const std::vector<std::string> &files,
                      const std::vector<std::string> &windows);
    // The server and user a connection is made to, as one text.
    static std::string ConnectionKey(const TServer &server);
    // The connection each editor window was opened in, by its number.
    std::unordered_map<int32_t, std::string> EditorConnections;
    // Tells where the working files with changes not stored stay.
    void TellKeptWorkFiles();
    // After a store: the object's page, when the settings ask for it.
    void DisplayAfterStore(uint64_t serial, bool reload);
    // Whether a server call or a listing runs (other commands wait).
    bool Busy() const { return Connecting || Listing() || Session.CallRunning(); }

    void BuildRenameAndFind();
    void BuildOpenEdits();
    bool OpenEditsSized = false;
    void ShowOpenEdits();
    // The server's text of path beside the user's.
    void CompareWithServer(const std::string &path, const std::string &theirs, const std::string &mine);
    void BuildHistory();
    // Asks, restores the revision and brings an open editor window of the
    // object along; true once the server took it.
    bool RestoreRevision(QWidget *over, uint64_t serial, const std::string &path, const std::string &metaType,
                         const THistoryEntry &entry);
    void BuildLockIcons();
    void BuildExport();
    void RenameEdited(uint64_t serial, const std::string &newId);
    void RunFind();
    uint64_t RenamingSerial = 0;   // the node whose id is being edited
    bool RenameCommitted = false;
    std::string RenameText;

    std::unordered_map<uint64_t, TTreeNode *> NodesBySerial;   // the node showing each record
    int Nodes = 0;
    int ListingDepth = 0;
    uint64_t ShownSerial = 0;
    std::string Caption;        // the program's own caption, before the server's name   // the object the view and the object window were last shown by selection
    bool Connecting = false;
    bool FirstShowDone = false;
    int32_t NextEditorNumber = 0;
    QLabel *Panels[5] = {};
};

extern TMainForm *MainForm;

// The error box's rule and the top-level handler live in app/Application.
