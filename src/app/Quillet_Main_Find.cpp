// Renaming an object in place in the tree, and the find in a folder.

#include "app/Quillet_Main.h"

#include "app/MainHelpers.h"
#include "forms/QtText.h"
#include "forms/Quillet_FindInFolder.h"
#include "forms/Quillet_ObjectInfo.h"
#include "lib/StringLib.h"

#include <QAbstractItemDelegate>
#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QTimer>

void TMainForm::BuildRenameAndFind() {
    // On the tree as well as in its menu, so that the keys work where the
    // nodes are.
    auto action = [this](const char *name, const char *caption, const QKeySequence &keys,
                         void (TMainForm::*handler)()) {
        QAction *a = PopupMenu1->addAction(tr(caption));
        a->setObjectName(QString::fromLatin1(name));
        a->setShortcut(keys);
        a->setShortcutContext(Qt::WidgetShortcut);
        TreeView->addAction(a);
        connect(a, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
        return a;
    };
    Rename = action("Rename", QT_TR_NOOP("&Rename"), QKeySequence(Qt::Key_F2), &TMainForm::RenameExecute);
    Find_in_folder = action("Find_in_folder", QT_TR_NOOP("&Find in folder\u2026"), QKeySequence(QStringLiteral("Ctrl+Shift+F")),
                            &TMainForm::Find_in_folderExecute);

    // The id's editor: Return (or leaving the field) hands over the text,
    // Esc closes it with nothing handed over.  The node keeps showing its
    // old id until the server took the new one.
    QAbstractItemDelegate *delegate = TreeView->itemDelegate();
    connect(delegate, &QAbstractItemDelegate::commitData, this, [this](QWidget *editor) {
        if (auto *field = qobject_cast<QLineEdit *>(editor)) {
            RenameText = S(field->text());
            RenameCommitted = true;
        }
    });
    connect(delegate, &QAbstractItemDelegate::closeEditor, this,
            [this](QWidget *, QAbstractItemDelegate::EndEditHint hint) {
                const uint64_t serial = RenamingSerial;
                const bool committed = RenameCommitted && hint != QAbstractItemDelegate::RevertModelCache;
                const std::string newId = RenameText;
                RenamingSerial = 0;
                RenameCommitted = false;
                RenameText.clear();
                if (QTreeWidgetItem *node = NodeOf(serial)) {
                    node->setFlags(node->flags() & ~Qt::ItemIsEditable);
                    node->setText(0, Q(RecordOf(node)->Id));
                }
                if (!committed)
                    return;
                // The Return's release comes to the tree once the field
                // is gone: it opens nothing.
                TreeView->SwallowReturnRelease = true;
                // After the view has taken the field down.
                QTimer::singleShot(0, this, [this, serial, newId] { RenameEdited(serial, newId); });
            });
}

void TMainForm::RenameExecute() {
    QTreeWidgetItem *node = Selected();
    // The root has no folder to be renamed in.
    if (!node || !node->parent() || Busy() || RenamingSerial != 0)
        return;
    RenamingSerial = RecordOf(node)->Serial;
    RenameCommitted = false;
    node->setFlags(node->flags() | Qt::ItemIsEditable);
    TreeView->editItem(node, 0);
}

namespace {

// The paths of the expanded nodes below node, each before those inside it.
void ExpandedBelow(QTreeWidgetItem *node, std::vector<std::string> &paths) {
    for (int i = 0; i < node->childCount(); ++i) {
        QTreeWidgetItem *child = node->child(i);
        if (child->isExpanded()) {
            paths.push_back(RecordOf(child)->Path);
            ExpandedBelow(child, paths);
        }
    }
}

}  // namespace

void TMainForm::RenameEdited(uint64_t serial, const std::string &newId) {
    QTreeWidgetItem *node = NodeOf(serial);
    if (!node || !node->parent() || Busy())
        return;
    const std::string from = RecordOf(node)->Path;
    std::vector<std::string> expanded;
    ExpandedBelow(node->parent(), expanded);
    if (!Bench.Rename(TRenameRequest{serial, RecordOf(node->parent())->Serial, from, newId}))
        return;
    const TItem *record = Session.Records.Find(serial);
    const std::string to = record ? record->Path : from;
    // The folder was listed anew; what was open in it opens again, under
    // the new path inside the renamed object.
    for (std::string path : expanded) {
        if (path == from || path.rfind(from + "/", 0) == 0)
            path = to + path.substr(from.size());
        QTreeWidgetItem *open = NodeByPath(path);
        if (!open || Session.Stopped())
            continue;
        if (!RecordOf(open)->Listed) {
            const uint64_t s = RecordOf(open)->Serial;
            ListChildren(open);
            open = NodeOf(s);
        }
        if (open && open->childCount() > 0)
            open->setExpanded(true);
    }
    // Editor windows of the object, or of what the renamed folder holds,
    // name their object's new path.
    for (TTheEditor *w : Editors)
        if (const TItem *r = Session.Records.Find(w->NodeSerial); r && r->Path != w->ObjectPath && !w->Orphaned)
            w->SetEditorObject(r->Path);
    if ((node = NodeOf(serial))) {
        Select(node);
        if (FormObject)
            FormObject->ShowObject(*RecordOf(node));
    }
    SetPanelText(4, Fill(tr("Renamed %1 to %2"), {from, to}));
}

// ---------------------------------------------------------------------------
// The find in a folder

void TMainForm::Find_in_folderExecute() {
    QTreeWidgetItem *node = Selected();
    if (!node || Busy())
        return;
    // A node that holds no other objects gives way to its folder.
    const TItem *record = RecordOf(node);
    const bool folder = !node->parent() || node->childCount() > 0 ||
                        record->MetaType.find("Folder") != std::string::npos;
    if (!folder)
        node = node->parent();
    if (!FindWindow) {
        FindWindow = new TFindInFolder(this);
        FindWindow->OnFind = [this] { RunFind(); };
        FindWindow->OnOpen = [this](const std::string &path, int line) { OpenAtLine(path, line); };
    }
    FindWindow->SetFolder(RecordOf(node)->Path);
    FindWindow->show();
    FindWindow->raise();
    FindWindow->activateWindow();
    FindWindow->FindText->setFocus();
    FindWindow->FindText->selectAll();
}

void TMainForm::RunFind() {
    if (Busy() || !FindWindow)
        return;
    QPointer<TFindInFolder> window(FindWindow);
    const TFindChoice choice{S(window->FindText->text()), window->MatchCase->isChecked(),
                             window->WholeWord->isChecked()};
    window->SetRunning(true);
    window->SetStatus(S(tr("Finding ...")));
    int lines = 0;
    const std::string why = Bench.FindInFolder(window->Folder(), choice, [&](const TFindHit &hit) {
        if (!window)
            return;
        window->AddResult(hit.Path, hit.Match.Line, hit.Match.Text, hit.Match.Marks);
        ++lines;
    });
    if (!window)
        return;
    window->SetRunning(false);
    std::string said = Fill(lines == 1 ? tr("%1 line found") : tr("%1 lines found"), {IntToText(lines)});
    if (Session.Stopped())
        said = Fill(tr("Stopped: %1 so far."), {said});
    else if (!why.empty())
        said += "; " + ReasonText(why);
    else
        said += ".";
    window->SetStatus(said);
}

TTheEditor *TMainForm::OpenAtLine(const std::string &path, int line) {
    if (Busy() || TreeView->topLevelItemCount() == 0)
        return nullptr;
    std::string root = RecordOf(TreeView->topLevelItem(0))->Path;
    if (root == "/")
        root.clear();
    if (path.rfind(root + "/", 0) != 0)
        return nullptr;
    std::vector<std::string> ids;
    for (const std::string &id : SplitAt(path.substr(root.size() + 1), '/'))
        if (!id.empty())
            ids.push_back(id);
    QTreeWidgetItem *node = ListedDownTo(ids);
    if (!node) {
        SetPanelText(4, Fill(tr("%1 is not in the tree (any more)."), {path}));
        return nullptr;
    }
    for (QTreeWidgetItem *up = node->parent(); up; up = up->parent())
        up->setExpanded(true);
    Select(node);
    const uint64_t serial = RecordOf(node)->Serial;
    if (OpenInTheEditor(node) != xrOk)
        return nullptr;
    const TItem *record = Session.Records.Find(serial);
    TTheEditor *window = record ? EditorOf(*record) : nullptr;
    if (window)
        window->GoToTextLine(line);
    return window;
}
