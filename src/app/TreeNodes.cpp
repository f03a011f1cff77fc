/*
 * A single-column tree that turns drops, key releases and clicks into calls of the callbacks its
 * owner sets, and numbers its nodes in walk order. The mouse and key handlers run Qt's own
 * handling first, so a callback finds the view already updated. Two flags carry state from one
 * event to a later release that must not be reported.
 */
#include "app/TreeNodes.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMouseEvent>

#include <vector>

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

// An explicit stack gives the parent-first order: roots and children are pushed last to first, so
// the first is popped first. With roots A (children B, C) and D, the indices are A 0, B 1, C 2, D
// 3. A node's children are read after visit returns, so visit must not delete it.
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

// Gives -1 for a node that is not in the tree.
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

// An index below 0 or past the last node gives nullptr, after a walk of the whole tree.
QTreeWidgetItem *TTreeView::NodeAt(int absoluteIndex) const {
    return Walk([&](QTreeWidgetItem *, int index) { return index == absoluteIndex; });
}

void TTreeView::dragEnterEvent(QDragEnterEvent *event) {
    // The source is null for a drag from another application, so only this tree's own drags enter.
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

void TTreeView::keyPressEvent(QKeyEvent *event) {
    SwallowReturnRelease = false;
    QTreeWidget::keyPressEvent(event);
}

void TTreeView::keyReleaseEvent(QKeyEvent *event) {
    QTreeWidget::keyReleaseEvent(event);
    // Only a Return or Enter release uses up the flag; other keys leave it set and are reported.
    if (SwallowReturnRelease && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        SwallowReturnRelease = false;
        return;
    }
    // A held key can send auto-repeat releases; only the final one counts.
    if (event->isAutoRepeat() || !OnKeyUp)
        return;
    switch (event->key()) {
    case Qt::Key_Delete: OnKeyUp(46); break;
    case Qt::Key_Return:
    case Qt::Key_Enter: OnKeyUp(13); break;
    case Qt::Key_Insert: OnKeyUp(45); break;
    // The keys that move the selection, by the desktop's numbers.
    case Qt::Key_PageUp: OnKeyUp(33); break;
    case Qt::Key_PageDown: OnKeyUp(34); break;
    case Qt::Key_End: OnKeyUp(35); break;
    case Qt::Key_Home: OnKeyUp(36); break;
    case Qt::Key_Left: OnKeyUp(37); break;
    case Qt::Key_Up: OnKeyUp(38); break;
    case Qt::Key_Right: OnKeyUp(39); break;
    case Qt::Key_Down: OnKeyUp(40); break;
    default: break;
    }
}

void TTreeView::mouseDoubleClickEvent(QMouseEvent *event) {
    QTreeWidget::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton) {
        // The release that ends a double click is no click of its own.
        SwallowRelease = true;
        // The flag is already set here, because a callback that runs its own event loop can let
        // the release arrive before it returns.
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
