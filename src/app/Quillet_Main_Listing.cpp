// The main window's tree: its nodes and their records, and listing a
// folder's children into it (ids and kinds first where the server gives
// them, then the probe's titles and sizes), refreshing and merging.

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

namespace {

// Counts a running listing for as long as it lives, also when the listing
// ends with an exception.
struct TDepthGuard {
    int &Depth;
    explicit TDepthGuard(int &depth) : Depth(depth) { ++Depth; }
    ~TDepthGuard() { --Depth; }
};

}  // namespace

// ---------------------------------------------------------------------------
// The tree

TTreeNode *TMainForm::MakeNode(QTreeWidgetItem *parent, const std::string &name) {
    const std::string path = parent ? ChildPath(RecordOf(parent)->Path, name) : name;
    TItem *record = Bench.Tree.TakeUp(path, name);
    auto *node = new TTreeNode(record);
    node->setText(0, Q(name));
    node->setIcon(0, Icons[0]);
    NodesBySerial[record->Serial] = node;
    ++Nodes;
    return node;
}

QTreeWidgetItem *TMainForm::AddObjectNode(QTreeWidgetItem *parent, const std::string &name) {
    TTreeNode *node = MakeNode(parent, name);
    if (parent) {
        parent->addChild(node);
        return node;
    }
    TreeView->addTopLevelItem(node);
    TItem *record = node->Data();
    record->MetaType = "Folder";
    node->setIcon(0, Icons[1]);
    if (FormObject)
        FormObject->ShowObject(*record);
    return node;
}

std::string TMainForm::NodePath(QTreeWidgetItem *node) const { return RecordOf(node)->Path; }

void TMainForm::TreeViewDeletion(QTreeWidgetItem *node) {
    // The node goes; its record stays with the object for as long as the
    // connection knows it (see TRecordTable).
    const uint64_t serial = RecordOf(node)->Serial;
    auto it = NodesBySerial.find(serial);
    if (it != NodesBySerial.end() && it->second == node) {
        NodesBySerial.erase(it);
        Bench.Tree.Hide(serial);
    }
    --Nodes;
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

namespace {

// A request for any path below a Script (Python) runs the script: Zope
// hands the rest of the path to it as traverse_subpath and publishes it
// (Shared.DC.Scripts.Bindings), so the probe is never asked for below one.
// A Script holds no children anyway.
bool MayList(const TItem &record) { return SourceKindOf(record.MetaType) != TSourceKind::Script; }

}  // namespace

int32_t TMainForm::ListChildren(QTreeWidgetItem *node, bool expand) {
    TItem *record = RecordOf(node);
    record->Listed = true;
    if (!MayList(*record))
        return xrNoAnswer;   // as a listing that found nothing to read
    const uint64_t serial = record->Serial;
    const std::string path = record->Path;
    // A large folder shows its ids and kinds long before the probe has read
    // every object; the probe then fills in the rest.
    bool shown = false;
    if (node->childCount() == 0 && IsFolderKind(record->MetaType)) {
        const TListing kinds = Session.ListKinds(path);
        if (!(node = NodeOf(serial)) || Session.Stopped())
            return kinds.Result;
        // A folder Zope lists empty holds nothing the probe would list
        // either: no listing, as the probe's empty answer gives.
        if (kinds.Result == xrOk && kinds.Entries.empty())
            return xrNoAnswer;
        if (kinds.Result == xrOk) {
            FillChildren(node, kinds.Entries);
            if (!(node = NodeOf(serial)))
                return xrOk;
            if (expand)
                node->setExpanded(true);
            shown = true;
        }
    }
    const TListing listing = Session.List(path);
    if (!(node = NodeOf(serial)))
        return shown ? xrOk : listing.Result;
    if (listing.Result != xrOk) {
        // The ids and kinds stay; the status bar says why the rest is missing.
        if (shown && !listing.Why.empty())
            SetPanelText(4, Fill(tr("The listing of %1 failed: %2"), {path, ReasonText(listing.Why)}));
        return shown ? xrOk : listing.Result;
    }
    if (shown)
        FillInChildren(node, listing.Entries);
    else
        FillChildren(node, listing.Entries);
    ShowFolderLocks(NodeOf(serial));
    return xrOk;
}

void TMainForm::FillInChildren(QTreeWidgetItem *node, const std::vector<TProbeEntry> &entries) {
    bool same = node->childCount() == static_cast<int>(entries.size());
    for (int i = 0; same && i < node->childCount(); ++i)
        same = RecordOf(node->child(i))->Id == entries[size_t(i)].Id;
    if (!same) {
        MergeEntries(node, entries);
        return;
    }
    TDepthGuard listing(ListingDepth);
    const uint64_t serial = RecordOf(node)->Serial;
    int64_t totalSize = 0;
    QElapsedTimer slice;
    slice.start();
    for (size_t i = 0; i < entries.size(); ++i) {
        totalSize += ShowEntry(node->child(int(i)), entries[i]);
        if (slice.elapsed() >= ListingSliceMs) {
            QApplication::processEvents();
            if (!(node = NodeOf(serial)) || node->childCount() != static_cast<int>(entries.size()))
                return;
            slice.restart();
        }
    }
    SetPanelText(1, S(tr("Total objects: %1").arg(Q(IntToText(Nodes)))));
    SetPanelText(2, S(tr("Total size: %1").arg(Q(ReasonText(SizeText(totalSize))))));
    // The object shown beside the tree may be one of them.
    if (FormObject && ShownSerial != 0)
        if (QTreeWidgetItem *shownNode = NodeOf(ShownSerial); shownNode && shownNode->parent() == node)
            FormObject->ShowObject(*RecordOf(shownNode));
}

void TMainForm::FillChildren(QTreeWidgetItem *node, const std::vector<TProbeEntry> &entries) {
    TDepthGuard listing(ListingDepth);
    // Children go into the tree in batches, each time the window gets its
    // turn: the tree and the status bar look the same as if every child
    // were shown on its own, at a fraction of the cost.
    QList<QTreeWidgetItem *> batch;
    // Grown once here: growing them on the way rebuilds them whole, which
    // at a hundred thousand records holds the window up for milliseconds.
    NodesBySerial.reserve(NodesBySerial.size() + entries.size());
    Bench.Tree.Reserve(entries.size());
    int64_t totalSize = 0;   // of the folder's children, as the listing gives their sizes
    auto flush = [&] {
        node->addChildren(batch);
        batch.clear();
        SetPanelText(1, S(tr("Total objects: %1").arg(Q(IntToText(Nodes)))));
        SetPanelText(2, S(tr("Total size: %1").arg(Q(ReasonText(SizeText(totalSize))))));
    };
    QElapsedTimer slice;
    slice.start();
    try {
        for (const TProbeEntry &e : entries) {
            TTreeNode *child = MakeNode(node, e.Id);
            batch.append(child);
            totalSize += ShowEntry(child, e);
            // Let the window redraw and take input while a long listing goes
            // on, on a short time slice rather than after every child.
            if (slice.elapsed() >= ListingSliceMs) {
                flush();
                QApplication::processEvents();
                slice.restart();
            }
        }
    } catch (...) {
        flush();  // what was listed so far stays, as it would have
        throw;
    }
    flush();
}

QTreeWidgetItem *TMainForm::NodeOf(uint64_t serial) const {
    auto it = NodesBySerial.find(serial);
    return it == NodesBySerial.end() ? nullptr : it->second;
}

QTreeWidgetItem *TMainForm::Selected() const { return TreeView->currentItem(); }

void TMainForm::Select(QTreeWidgetItem *node) {
    TreeView->setCurrentItem(node);
    TreeView->scrollToItem(node);
}

QTreeWidgetItem *TMainForm::NodeByPath(const std::string &path) const {
    return TreeView->Walk([&](QTreeWidgetItem *n, int) { return RecordOf(n)->Path == path; });
}


int64_t TMainForm::ShowEntry(QTreeWidgetItem *child, const TProbeEntry &entry) {
    TItem *r = RecordOf(child);
    const int32_t size = TTreeModel::Fill(*r, entry);
    child->setIcon(0, Icons[size_t(MetaTypeIndex(MetaTypes, r->MetaType))]);
    return size;
}

std::optional<TListing> TMainForm::ListAnew(QTreeWidgetItem *&node) {
    TItem *record = RecordOf(node);
    const uint64_t serial = record->Serial;
    record->Listed = true;
    if (!MayList(*record))
        return std::nullopt;
    TListing listing = Session.List(record->Path);
    if (!(node = NodeOf(serial)))
        return std::nullopt;
    // An answer that broke off lists nothing: the folder keeps what it
    // showed, and the status bar says why.
    if (WasStopped(listing.Why)) {
        SetPanelText(4, StoppedNote(Fill(tr("the listing of %1 did not finish."), {RecordOf(node)->Path})));
        return std::nullopt;
    }
    if (!listing.Why.empty()) {
        SetPanelText(4, Fill(tr("The listing of %1 failed: %2"), {RecordOf(node)->Path, ReasonText(listing.Why)}));
        return std::nullopt;
    }
    return listing;
}

void TMainForm::Refresh(QTreeWidgetItem *node, bool expand) {
    const uint64_t serial = RecordOf(node)->Serial;
    const std::optional<TListing> found = ListAnew(node);
    if (!found)
        return;
    const TListing &listing = *found;
    DeleteChildren(node);
    if (listing.Result == xrOk)
        FillChildren(node, listing.Entries);
    ShowFolderLocks(NodeOf(serial));
    if ((node = NodeOf(serial)))
        node->setExpanded(expand);
}

void TMainForm::Merge(QTreeWidgetItem *node) {
    const std::optional<TListing> found = ListAnew(node);
    if (!found)
        return;
    const TListing &listing = *found;
    if (listing.Result != xrOk) {
        DeleteChildren(node);
        return;
    }
    MergeEntries(node, listing.Entries);
}

void TMainForm::MergeEntries(QTreeWidgetItem *node, const std::vector<TProbeEntry> &entries) {
    // Children the folder no longer holds go first.
    std::unordered_set<std::string> listed;
    for (const TProbeEntry &e : entries)
        listed.insert(e.Id);
    for (int i = node->childCount() - 1; i >= 0; --i)
        if (!listed.count(RecordOf(node->child(i))->Id))
            DeleteNode(node->child(i));
    // Then each listed object at its place: its node where it has one (moved
    // there when the server's order changed), a new node otherwise.
    std::unordered_map<std::string, QTreeWidgetItem *> shown;
    for (int i = 0; i < node->childCount(); ++i)
        shown.emplace(RecordOf(node->child(i))->Id, node->child(i));
    int64_t totalSize = 0;
    for (int index = 0; index < static_cast<int>(entries.size()); ++index) {
        const TProbeEntry &e = entries[size_t(index)];
        QTreeWidgetItem *child = nullptr;
        if (auto it = shown.find(e.Id); it != shown.end()) {
            child = it->second;
            if (node->indexOfChild(child) != index)
                node->insertChild(index, node->takeChild(node->indexOfChild(child)));
        } else {
            child = MakeNode(node, e.Id);
            node->insertChild(index, child);
        }
        totalSize += ShowEntry(child, e);
    }
    SetPanelText(1, S(tr("Total objects: %1").arg(Q(IntToText(Nodes)))));
    SetPanelText(2, S(tr("Total size: %1").arg(Q(ReasonText(SizeText(totalSize))))));
    ShowFolderLocks(node);
}
