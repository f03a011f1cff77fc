// The main window's part in managing objects: creating, deleting,
// copying and moving.

#include "app/Quillet_Main.h"

#include "app/MainHelpers.h"

#include "forms/Colors.h"
#include "forms/Icons.h"
#include "forms/Prompts.h"
#include "forms/Quillet_MoveCopyDialog.h"
#include "forms/Quillet_NewObject.h"
#include "forms/Quillet_ObjectInfo.h"
#include "forms/Quillet_Settings.h"
#include "forms/Quillet_TextFiles.h"
#include "lib/Errors.h"
#include "lib/ProbeLib.h"
#include "lib/RunCmd.h"
#include "lib/StringLib.h"
#include "lib/WorkFiles.h"

#include <QApplication>
#include <QAuthenticator>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>


using namespace mainform;

// ---------------------------------------------------------------------------
// Object management

void TMainForm::Add_objectExecute() {
    if (Connecting || Listing() || !Selected())
        return;
    const std::string kind = S(NewObject->NewObject->currentText());
    if (kind == "DTML Method")
        AddDTMLMethod();
    else if (kind == "DTML Document")
        AddDTMLDocument();
    else if (kind == "Folder")
        AddFolder();
}

void TMainForm::AddFolder() { AddObject("Give ID and optional TITLE for new Folder", "manage_addFolder", false); }

void TMainForm::AddDTMLMethod() {
    AddObject("Give ID and optional TITLE for new Method", "manage_addDTMLMethod", true);
}

void TMainForm::AddDTMLDocument() {
    AddObject("Give ID and optional TITLE for new Method", "manage_addDTMLDocument", true);
}

void TMainForm::AddObject(const std::string &caption, const std::string &addMethod, bool withFile) {
    QTreeWidgetItem *node = Selected();
    if (!node)
        return;
    if (RecordOf(node)->MetaType != "Folder" && node->parent()) {
        node = node->parent();
        Select(node);
    }
    const uint64_t serial = RecordOf(node)->Serial;
    NewObject->setWindowTitle(Q(caption));
    NewObject->exec();
    if (NewObject->Cancelled)
        return;
    const std::string id = S(NewObject->Id->text());
    const std::string title = S(NewObject->Title->text());
    const std::string file = S(NewObject->Filename->text());
    TItem *record = Records.Find(serial);
    if (!record)
        return;
    const std::string path = record->Path;

    CallXmlRpc(path, BuildMethodCall({addMethod, EscapeMarkup(id), EscapeMarkup(title)}), Response);
    if (withFile && !file.empty()) {
        if (!FileExists(file)) {
            ShowMessage("File not found: '" + file + "'");
        } else {
            Scratch = SplitLines(ReadFileBytes(file));
            CallXmlRpc(ChildPath(path, id),
                       BuildMethodCall({"manage_edit", EscapeMarkup(JoinLines(Scratch)), EscapeMarkup(title)}),
                       Response);
        }
    }
    if ((node = NodeOf(serial)))
        Refresh(node, true);
}

void TMainForm::Del_objectExecute() { DeleteObject(Selected()); }

void TMainForm::DeleteObject(QTreeWidgetItem *node) {
    // The root has no folder to be deleted through.
    if (!node || !node->parent() || Connecting || Listing())
        return;
    const TItem record = *RecordOf(node);
    const uint64_t parentSerial = RecordOf(node->parent())->Serial;
    if (AskYesNo("You are about to delete object '" + record.Id + "'\nAre you sure ?", mrYes) != mrYes)
        return;
    QTreeWidgetItem *parent = NodeOf(parentSerial);
    if (!parent)
        return;
    CallXmlRpc(NodePath(parent), BuildMethodCall({"manage_delObjects", EscapeMarkup(record.Id)}), Response);
    if (!(parent = NodeOf(parentSerial)))
        return;
    Select(parent);
    Refresh(parent, true);
    if (!NodeByPath(record.Path))
        Records.Release(record.Path);  // gone from the server: its records go
    if ((parent = NodeOf(parentSerial)))
        ViewInBrowser(parent, false);
}

void TMainForm::TreeViewDragDrop(const QPoint &position) {
    if (Connecting || Listing())
        return;
    QTreeWidgetItem *target = TreeView->itemAt(position);
    QTreeWidgetItem *source = Selected();
    // Nothing is sent for a drop below the last node, nor for the root.
    if (!target || !source || !source->parent())
        return;
    const uint64_t sourceSerial = RecordOf(source)->Serial;
    const uint64_t targetSerial = RecordOf(target)->Serial;
    const int result = MoveCopyDialog->exec();
    if (result != mrCopy && result != mrMove)
        return;
    if (!(source = NodeOf(sourceSerial)) || !(target = NodeOf(targetSerial)) || !source->parent())
        return;
    if (result == mrCopy) {
        CopyObject(source);
    } else {
        CutObject(source);
    }
    if ((target = NodeOf(targetSerial)))
        PasteObjects(target);
}

void TMainForm::CutObject(QTreeWidgetItem *node) {
    QTreeWidgetItem *parent = node->parent();
    if (!parent)
        return;
    const uint64_t parentSerial = RecordOf(parent)->Serial;
    CallXmlRpc(NodePath(parent), BuildMethodCall({"manage_cutObjects", EscapeMarkup(RecordOf(node)->Id)}),
               Response);
    CutParent = NodeOf(parentSerial);
    CutPath = RecordOf(node)->Path;
    CutId = RecordOf(node)->Id;
}

void TMainForm::CopyObject(QTreeWidgetItem *node) {
    QTreeWidgetItem *parent = node->parent();
    if (!parent)
        return;
    CallXmlRpc(NodePath(parent), BuildMethodCall({"manage_copyObjects", EscapeMarkup(RecordOf(node)->Id)}),
               Response);
}

void TMainForm::PasteObjects(QTreeWidgetItem *target) {
    const uint64_t targetSerial = RecordOf(target)->Serial;
    const std::string targetPath = NodePath(target);
    CallXmlRpc(targetPath, BuildMethodCall({"manage_pasteObjects"}), Response);
    if (CutParent) {
        QTreeWidgetItem *source = CutParent;
        CutParent = nullptr;
        const uint64_t sourceSerial = RecordOf(source)->Serial;
        Refresh(source, false);
        // When the object has left its folder, its records (working files,
        // editor windows) follow it to the target.
        if (!CutPath.empty() && !NodeByPath(CutPath) && NodeOf(sourceSerial))
            Records.Move(CutPath, ChildPath(Records.Find(targetSerial) ? Records.Find(targetSerial)->Path
                                                                         : targetPath,
                                            CutId));
        CutPath.clear();
        CutId.clear();
    }
    // Listing the source folder may have made a new node for the target;
    // its record, found by the target's path, leads to it.
    target = NodeOf(targetSerial);
    if (!target)
        return;
    Select(target);
    Refresh(target, true);
}
