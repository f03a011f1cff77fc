#pragma once
// Tree nodes and the tree view.  Each node shows one record of the
// session's record table (session/RecordTable.h); the record outlives its
// node, which a new listing replaces.

#include "lib/ObjectRecord.h"

#include <QTreeWidget>
#include <QTreeWidgetItem>

#include <functional>

class TTreeNode : public QTreeWidgetItem {
public:
    explicit TTreeNode(TItem *record) : Record(record) {}
    TItem *Data() const { return Record; }

private:
    TItem *Record;
};

inline TTreeNode *AsNode(QTreeWidgetItem *item) { return static_cast<TTreeNode *>(item); }
inline TItem *RecordOf(QTreeWidgetItem *item) { return item ? AsNode(item)->Data() : nullptr; }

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
    // The Return that ended an id's in-place edit was pressed in the
    // editor: its release, when it reaches the tree, is no Return of the
    // tree's (until the tree's next key press).
    bool SwallowReturnRelease = false;

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool SwallowRelease = false;
};
