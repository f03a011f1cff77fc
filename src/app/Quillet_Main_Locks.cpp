// WebDAV locks in the main window: the tree's mark of a locked object, the
// object window's lock page, the editor's lock while an object is open;
// and exporting an object to a local file.

#include "app/Quillet_Main.h"

#include "app/MainHelpers.h"
#include "forms/Icons.h"
#include "forms/Prompts.h"
#include "forms/QtText.h"
#include "forms/Quillet_ObjectInfo.h"
#include "lib/StringLib.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QTimer>

namespace {

// The object window's lock page calls the server through the main window,
// which marks the node with what it learnt.
class TMainLockHost : public TLockHost {
public:
    explicit TMainLockHost(TMainForm &main) : Main(main) {}

    TLockInfo LockOf(const TItem &item, bool fresh) override {
        if (!fresh || Main.Session.CallRunning() || Main.Listing())
            return Main.Session.KnownLock(item.Path);
        const std::string path = item.Path;
        const TLockInfo lock = Main.Session.ReadLock(path);
        Main.ShowLockMark(path);
        return lock;
    }

    bool EditorHolds(const TItem &item) override {
        for (const std::string &held : Main.Session.EditLocksHeld())
            if (held == item.Path)
                return true;
        return false;
    }

    std::string ReleaseLockOf(const TItem &item, const TLockInfo &lock) override {
        if (Main.Session.CallRunning() || Main.Listing())
            return S(QCoreApplication::translate("TMainForm", "another request is running; try again once it ended."));
        const std::string path = item.Path;
        const TChangeOutcome released = Main.Session.ReleaseLock(path, lock.Token);
        Main.ShowLockMark(path);
        return released.Why;
    }

private:
    TMainForm &Main;
};

}  // namespace

std::unique_ptr<TLockHost> TMainForm::MakeLockHost() { return std::make_unique<TMainLockHost>(*this); }

void TMainForm::BuildLockIcons() {
    LockedIcons.clear();
    for (const QPixmap &p : ImageList1)
        LockedIcons.emplace_back(WithLockOverlay(p));
}

void TMainForm::MarkNode(QTreeWidgetItem *node) {
    TItem *record = RecordOf(node);
    const TLockInfo lock = Session.KnownLock(record->Path);
    const size_t index = size_t(MetaTypeIndex(MetaTypes, record->MetaType));
    if (index >= Icons.size() || index >= LockedIcons.size())
        return;
    node->setIcon(0, lock.Locked ? LockedIcons[index] : Icons[index]);
    QString tip;
    if (lock.Locked && lock.Own())
        tip = tr("Locked through WebDAV by you");
    else if (lock.Locked && lock.Owner.empty())
        tip = tr("Locked through WebDAV");
    else if (lock.Locked)
        tip = tr("Locked through WebDAV by \"%1\"").arg(Q(lock.Owner));
    node->setToolTip(0, tip);
}

void TMainForm::ShowLockMark(const std::string &path) {
    if (QTreeWidgetItem *node = NodeByPath(path))
        MarkNode(node);
}

void TMainForm::ShowFolderLocks(QTreeWidgetItem *folder) {
    // The answer holds some 200 bytes an object: past a few thousand
    // children it would cost more than the listing itself, so such a
    // folder's locks are learnt as its objects are opened or stored.
    constexpr int kMostChildrenAsked = 2000;
    if (!folder || folder->childCount() == 0 || folder->childCount() > kMostChildrenAsked)
        return;
    const uint64_t serial = RecordOf(folder)->Serial;
    // One request for the whole folder, after its listing; a server that
    // does not tell leaves the marks as they were.
    if (!Session.ReadFolderLocks(RecordOf(folder)->Path))
        return;
    if (!(folder = NodeOf(serial)))
        return;
    for (int i = 0; i < folder->childCount(); ++i)
        MarkNode(folder->child(i));
    MarkNode(folder);
}

std::string TMainForm::LockBeforeEditing(const std::string &path) {
    const std::string where = path;
    std::string lockedBy;
    if (Bench.Settings.LockWhileEditing) {
        const TEditLock lock = Session.LockForEditing(where);
        lockedBy = lock.LockedBy;
        if (lockedBy.empty() && !lock.Why.empty())
            SetPanelText(4, Fill(tr("No lock was taken on %1 for editing: %2"), {where, ReasonText(lock.Why)}));
    } else {
        // As its folder's listing found it: no request of its own.  A lock
        // taken since still refuses the store, naming its owner.
        const TLockInfo lock = Session.KnownLock(where);
        if (lock.Locked && !lock.Own())
            lockedBy = lock.Owner.empty() ? "someone who gave no name" : "\"" + lock.Owner + "\"";
    }
    ShowLockMark(where);
    if (!lockedBy.empty())
        Prompts().Message(this, TMessageRequest{Fill(tr("%1 is locked through WebDAV by %2, so it opens read-only. "
                                                        "The object window's Lock page shows what the server tells "
                                                        "of the lock."),
                                                     {where, ReasonText(lockedBy)}),
                                                TMsgIcon::Information, {mrOk}, mrOk, mrOk});
    return lockedBy;
}

void TMainForm::ReleaseEditLock(const std::string &path) {
    bool held = false;
    for (const std::string &p : Session.EditLocksHeld())
        held = held || p == path;
    if (!held)
        return;
    // Another window of the same object still holds it.
    for (TTheEditor *w : Editors)
        if (w->ObjectPath == path && !w->TheirsOnly)
            return;
    if (Session.CallRunning() || Listing()) {
        // Given back once the request that runs ended.
        QTimer::singleShot(200, this, [this, path] { ReleaseEditLock(path); });
        return;
    }
    const TChangeOutcome released = Session.ReleaseEditLock(path);
    if (!released.Done())
        SetPanelText(4, Fill(tr("The lock on %1 was not released: %2"), {path, ReasonText(released.Why)}));
    ShowLockMark(path);
}

void TMainForm::ReleaseEditLocks() {
    for (const std::string &path : Session.EditLocksHeld())
        if (!Session.CallRunning())
            Session.ReleaseEditLock(path);
}

// ---------------------------------------------------------------------------
// Exporting

void TMainForm::ExportExecute() {
    QTreeWidgetItem *node = Selected();
    if (!node || Busy())
        return;
    const TItem record = *RecordOf(node);
    if (!node->parent()) {
        ReportRefusal(S(tr("The root folder cannot be exported: Zope exports an object from the folder that holds it.")));
        return;
    }
    const auto file = Prompts().SaveFileName(this, Fill(tr("Export %1"), {record.Path}), record.Id + ".zexp",
                                             S(tr("Zope exports (*.zexp);;All files (*)")));
    if (!file || file->empty())
        return;
    const TChangeOutcome exported = Session.ExportObject(record.Path, *file);
    if (!exported.Done() && Session.Stopped()) {
        // Stopped by the user: said where the user looks, no box.
        SetPanelText(4, Fill(tr("The export of %1 was not saved: %2"), {record.Path, ReasonText(exported.Why)}));
        return;
    }
    if (!exported.Done()) {
        ReportRefusal(Fill(tr("The export of %1 was not saved: %2"), {record.Path, ReasonText(exported.Why)}));
        return;
    }
    SetPanelText(4, Fill(tr("Exported %1 to %2"), {record.Path, *file}));
}

void TMainForm::BuildExport() {
    Export = PopupMenu1->addAction(tr("E&xport\u2026"));
    Export->setObjectName(QStringLiteral("Export"));
    connect(Export, &QAction::triggered, this, [this] { ExportExecute(); });
}
