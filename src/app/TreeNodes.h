#pragma once
// Tree nodes and the records behind them.
//
// A node's absolute index moves whenever nodes before it come or go, so the
// program does not bind working files and editor windows to indices.  Each
// object of the connected server has one record for the whole connection,
// named by a serial number: listing a folder again gives its children new
// nodes, which take up the records their objects already had (keeping the
// editing state: working file, editor window tag, last hand-out time).  A
// record goes when its object is deleted through the program or when a new
// connection starts.

#include "lib/ObjectRecord.h"

#include <QTreeWidget>
#include <QTreeWidgetItem>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

class TTreeNode;

class TRecordTable {
public:
    // The record of the object at path, made when there is none.
    TItem *RecordFor(const std::string &path, bool &isNew);
    TItem *Find(uint64_t serial) const;
    TTreeNode *NodeOf(uint64_t serial) const;
    void Attach(TItem *record, TTreeNode *node);
    void Detach(TItem *record);
    // Releases the records of path and of every object below it.
    void Release(const std::string &path);
    // The objects at oldPath and below now live at newPath.
    void Move(const std::string &oldPath, const std::string &newPath);
    void Clear();
    size_t RecordCount() const { return Records.size(); }

private:
    struct TEntry {
        std::unique_ptr<TItem> Record;
        TTreeNode *Node = nullptr;
    };
    std::unordered_map<uint64_t, TEntry> Records;
    std::unordered_map<std::string, uint64_t> SerialByPath;
    uint64_t NextSerial = 1;
};

class TTreeNode : public QTreeWidgetItem {
public:
    explicit TTreeNode(TItem *record) : Record(record) {}
    TItem *Data() const { return Record; }

private:
    TItem *Record;
};

inline TTreeNode *AsNode(QTreeWidgetItem *item) { return static_cast<TTreeNode *>(item); }
inline TItem *RecordOf(QTreeWidgetItem *item) { return item ? AsNode(item)->Data() : nullptr; }

// "/" + id below the parent's path, a leading pair of slashes reduced to one.
std::string ChildPath(const std::string &parentPath, const std::string &id);

// The tree view: drags start on nodes and drops are reported, not performed
// by the view itself; keys are reported when released.
class TTreeView : public QTreeWidget {
    Q_OBJECT
public:
    explicit TTreeView(QWidget *parent = nullptr);

    std::function<void(const QPoint &)> OnDragDrop;   // position in viewport coordinates
    std::function<void(int)> OnKeyUp;                 // desktop key code (46, 13, 45, ...)
    std::function<void()> OnDblClick;
    std::function<void()> OnClick;

    // A node's position in a parent-before-children walk from the first root.
    int AbsoluteIndex(QTreeWidgetItem *node) const;
    QTreeWidgetItem *NodeAt(int absoluteIndex) const;
    // Visits the nodes parent before children from the first root, with
    // their absolute indices, until visit returns true; that node is
    // returned.
    QTreeWidgetItem *Walk(const std::function<bool(QTreeWidgetItem *, int)> &visit) const;

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool SwallowRelease = false;
};
