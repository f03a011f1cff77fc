// The tree follows the browser view: the page the user reached by a link
// or an address typed is the node selected.

#include "app/Quillet_Main.h"

#include "app/MainHelpers.h"

#include "forms/BrowserView.h"
#include "forms/Quillet_ObjectInfo.h"
#include "lib/ObjectKinds.h"
#include "session/Kinds.h"
#include "session/PageAddress.h"

#include <QTreeWidgetItem>

namespace {

// A listing on the way lets other handlers run; a page changing meanwhile
// is not followed as well.
bool Following = false;

QTreeWidgetItem *ChildById(QTreeWidgetItem *node, const std::string &id) {
    for (int i = 0; i < node->childCount(); ++i)
        if (RecordOf(node->child(i))->Id == id)
            return node->child(i);
    return nullptr;
}

}  // namespace

QTreeWidgetItem *TMainForm::ListedDownTo(const std::vector<std::string> &ids) {
    if (TreeView->topLevelItemCount() == 0)
        return nullptr;
    QTreeWidgetItem *node = TreeView->topLevelItem(0);
    for (const std::string &id : ids) {
        QTreeWidgetItem *child = ChildById(node, id);
        if (!child && !RecordOf(node)->Listed) {
            const uint64_t serial = RecordOf(node)->Serial;
            ListChildren(node);
            if (!(node = NodeOf(serial)))
                return nullptr;
            child = ChildById(node, id);
        }
        if (!child)
            return nullptr;
        node = child;
    }
    return node;
}

void TMainForm::FollowPage(const QUrl &url) {
    if (Following || Busy() || TreeView->topLevelItemCount() == 0)
        return;
    mainform::TFlagGuard following(Following);
    QTreeWidgetItem *node = TreeView->topLevelItem(0);
    const auto ids = PageObjectIds(S(url.toString(QUrl::FullyEncoded)), Session.Server(), NodePath(node));
    if (!ids)
        return;
    // An object the tree does not show (a method's name, a page acquired
    // from above, one made since the folder was listed): the selection
    // stays.
    if (!(node = ListedDownTo(*ids)))
        return;
    if (node == Selected())
        return;
    for (QTreeWidgetItem *up = node->parent(); up; up = up->parent())
        up->setExpanded(true);
    // Selecting shows the node in the object window; the page is already
    // the node's, so the browser view is not sent to it again.
    Select(node);
    if (FormObject)
        FormObject->ShowObject(*RecordOf(node));
}

void TMainForm::ShowFileText(const QUrl &url) {
    if (Busy() || TreeView->topLevelItemCount() == 0)
        return;
    const auto ids =
        PageObjectIds(S(url.toString(QUrl::FullyEncoded)), Session.Server(), NodePath(TreeView->topLevelItem(0)));
    QTreeWidgetItem *node = ids ? ListedDownTo(*ids) : nullptr;
    if (!node || SourceKindOf(RecordOf(node)->MetaType) != TSourceKind::File)
        return;
    const std::string path = RecordOf(node)->Path;
    const TTextRead read = ReadText(Session, path);
    if (!read.Read) {
        SetPanelText(4, WasStopped(read.Why)
                            ? StoppedNote(Fill(tr("the text of %1 was not read."), {path}))
                            : Fill(tr("The text of %1 was not read: %2"), {path, ReasonText(read.Why)}));
        return;
    }
    Browser->ShowText(read.Text, url);
}
