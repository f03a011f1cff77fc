#include "app/TreeNodes.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMouseEvent>

#include <vector>

namespace {

bool IsAtOrBelow(const std::string &path, const std::string &top) {
    if (path.compare(0, top.size(), top) != 0)
        return false;
    return path.size() == top.size() || path[top.size()] == '/' || (!top.empty() && top.back() == '/');
}

}  // namespace

std::string ChildPath(const std::string &parentPath, const std::string &id) {
    std::string path = parentPath + "/" + id;
    if (path.size() >= 2 && path[0] == '/' && path[1] == '/')
        path.erase(0, 1);
    return path;
}

TItem *TRecordTable::RecordFor(const std::string &path, bool &isNew) {
    auto it = SerialByPath.find(path);
    if (it != SerialByPath.end()) {
        isNew = false;
        return Records[it->second].Record.get();
    }
    isNew = true;
    uint64_t serial = NextSerial++;
    auto record = std::make_unique<TItem>();
    record->Serial = serial;
    record->Path = path;
    TItem *raw = record.get();
    Records[serial].Record = std::move(record);
    SerialByPath[path] = serial;
    return raw;
}

TItem *TRecordTable::Find(uint64_t serial) const {
    auto it = Records.find(serial);
    return it == Records.end() ? nullptr : it->second.Record.get();
}

TTreeNode *TRecordTable::NodeOf(uint64_t serial) const {
    auto it = Records.find(serial);
    return it == Records.end() ? nullptr : it->second.Node;
}

void TRecordTable::Attach(TItem *record, TTreeNode *node) { Records[record->Serial].Node = node; }

void TRecordTable::Detach(TItem *record) {
    auto it = Records.find(record->Serial);
    if (it != Records.end())
        it->second.Node = nullptr;
}

void TRecordTable::Release(const std::string &path) {
    std::vector<std::string> gone;
    for (const auto &[p, serial] : SerialByPath)
        if (IsAtOrBelow(p, path))
            gone.push_back(p);
    for (const auto &p : gone) {
        Records.erase(SerialByPath[p]);
        SerialByPath.erase(p);
    }
}

void TRecordTable::Move(const std::string &oldPath, const std::string &newPath) {
    std::vector<std::pair<std::string, uint64_t>> moved;
    for (const auto &[p, serial] : SerialByPath)
        if (IsAtOrBelow(p, oldPath))
            moved.emplace_back(p, serial);
    for (const auto &[p, serial] : moved)
        SerialByPath.erase(p);
    for (const auto &[p, serial] : moved) {
        std::string np = newPath + p.substr(oldPath.size());
        SerialByPath[np] = serial;
        if (TItem *r = Find(serial))
            r->Path = np;
    }
}

void TRecordTable::Clear() {
    Records.clear();
    SerialByPath.clear();
}

TTreeView::TTreeView(QWidget *parent) : QTreeWidget(parent) {
    setHeaderHidden(true);
    setColumnCount(1);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::CopyAction);
    setExpandsOnDoubleClick(true);
    // Every row has the same height: the view need not measure 10,000 of
    // them to lay out a long folder.
    setUniformRowHeights(true);
}

QTreeWidgetItem *TTreeView::Walk(const std::function<bool(QTreeWidgetItem *, int)> &visit) const {
    int index = 0;
    std::vector<QTreeWidgetItem *> stack;
    for (int i = topLevelItemCount() - 1; i >= 0; --i)
        stack.push_back(topLevelItem(i));
    while (!stack.empty()) {
        QTreeWidgetItem *n = stack.back();
        stack.pop_back();
        if (visit(n, index++))
            return n;
        for (int i = n->childCount() - 1; i >= 0; --i)
            stack.push_back(n->child(i));
    }
    return nullptr;
}

int TTreeView::AbsoluteIndex(QTreeWidgetItem *node) const {
    int found = -1;
    Walk([&](QTreeWidgetItem *n, int index) {
        if (n != node)
            return false;
        found = index;
        return true;
    });
    return found;
}

QTreeWidgetItem *TTreeView::NodeAt(int absoluteIndex) const {
    return Walk([&](QTreeWidgetItem *, int index) { return index == absoluteIndex; });
}

void TTreeView::dragEnterEvent(QDragEnterEvent *event) {
    if (event->source() == this)
        event->acceptProposedAction();
    else
        event->ignore();
}

void TTreeView::dragMoveEvent(QDragMoveEvent *event) {
    // Accepted wherever it is; the view marks the node under the mouse.
    QTreeWidget::dragMoveEvent(event);
    if (event->source() == this) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    }
}

void TTreeView::dropEvent(QDropEvent *event) {
    if (event->source() != this) {
        event->ignore();
        return;
    }
    // The view must not move items itself: the server does, and the folders
    // are listed anew.
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
    if (OnDragDrop)
        OnDragDrop(event->position().toPoint());
}

void TTreeView::keyReleaseEvent(QKeyEvent *event) {
    QTreeWidget::keyReleaseEvent(event);
    if (event->isAutoRepeat() || !OnKeyUp)
        return;
    switch (event->key()) {
    case Qt::Key_Delete: OnKeyUp(46); break;
    case Qt::Key_Return:
    case Qt::Key_Enter: OnKeyUp(13); break;
    case Qt::Key_Insert: OnKeyUp(45); break;
    default: break;
    }
}

void TTreeView::mouseDoubleClickEvent(QMouseEvent *event) {
    QTreeWidget::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton) {
        // The release that ends a double click is no click of its own.
        SwallowRelease = true;
        if (OnDblClick)
            OnDblClick();
    }
}

void TTreeView::mouseReleaseEvent(QMouseEvent *event) {
    QTreeWidget::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    if (SwallowRelease) {
        SwallowRelease = false;
        return;
    }
    if (OnClick)
        OnClick();
}
