// The main window's part in managing objects: creating, deleting,
// copying and moving.

#include "app/Quillet_Main.h"

#include "app/MainHelpers.h"

#include "forms/Prompts.h"
#include "forms/Quillet_MoveCopyDialog.h"
#include "forms/Quillet_NewObject.h"
#include "forms/Quillet_ObjectInfo.h"
#include "lib/StringLib.h"
#include "lib/WorkFiles.h"
#include "session/Kinds.h"

#include <QCoreApplication>
#include <QComboBox>
#include <QLineEdit>

#include <sys/stat.h>

using namespace mainform;

namespace {

// Whether anything at all stands under that name.  A directory counts: it
// is there, but reading it as a file fails, and that failure is the user's
// to see in the error box rather than a "not found" that is not true.
bool NameExists(const std::string &name) {
    struct stat st {};
    return ::stat(name.c_str(), &st) == 0;
}

}  // namespace

// ---------------------------------------------------------------------------
// Creating

namespace {

bool KnownKind(const std::string &kind) {
    return kind == "DTML Method" || kind == "DTML Document" || kind == "Folder" || kind == kPageTemplate ||
           kind == kPythonScript || kind == kFile;
}

// The dialog's caption for a kind: a DTML Method is "Method" as it always
// was, every other kind by its own name.
std::string NewObjectCaption(const std::string &kind) {
    if (kind == "DTML Method")
        return S(QCoreApplication::translate("TMainForm", "Give ID and optional TITLE for new Method"));
    if (kind == "DTML Document")
        return S(QCoreApplication::translate("TMainForm", "Give ID and optional TITLE for new Document"));
    return Fill(QCoreApplication::translate("TMainForm", "Give ID and optional TITLE for new %1"), {kind});
}

}  // namespace

void TMainForm::Add_objectExecute() {
    if (Busy() || !Selected())
        return;
    // The kind in the box when the dialog opens is the one offered; what
    // the user chooses in it is what is made.
    if (!KnownKind(S(NewObject->NewObject->currentText())))
        return;
    const auto input = AskNewObject();
    if (!input)
        return;
    if (input->Kind == "DTML Method")
        AddDTMLMethod(*input);
    else if (input->Kind == "DTML Document")
        AddDTMLDocument(*input);
    else if (input->Kind == "Folder")
        AddFolder(*input);
    else if (KnownKind(input->Kind))
        AddTextKind(*input);
}

void TMainForm::AddFolder(const TNewObjectInput &input) { AddObject(input, "manage_addFolder", false); }

void TMainForm::AddDTMLMethod(const TNewObjectInput &input) { AddObject(input, "manage_addDTMLMethod", true); }

void TMainForm::AddDTMLDocument(const TNewObjectInput &input) { AddObject(input, "manage_addDTMLDocument", true); }

std::optional<TNewObjectInput> TMainForm::AskNewObject() {
    QTreeWidgetItem *node = Selected();
    if (!node)
        return std::nullopt;
    if (RecordOf(node)->MetaType != "Folder" && node->parent()) {
        node = node->parent();
        Select(node);
    }
    // The dialog's loop lets other handlers run; the folder is found again
    // by its record afterwards.
    TNewObjectInput input;
    input.FolderSerial = RecordOf(node)->Serial;
    const auto caption = [] { NewObject->SetCaption(NewObjectCaption(S(NewObject->NewObject->currentText()))); };
    caption();
    const QMetaObject::Connection following =
        QObject::connect(NewObject->NewObject, &QComboBox::currentTextChanged, NewObject, caption);
    NewObject->exec();
    QObject::disconnect(following);
    if (NewObject->Cancelled)
        return std::nullopt;
    input.Kind = S(NewObject->NewObject->currentText());
    if (!KnownKind(input.Kind)) {
        ShowMessage(Fill(tr("Quillet does not make objects of the kind '%1'."), {input.Kind}));
        return std::nullopt;
    }
    input.Id = S(NewObject->Id->text());
    input.Title = S(NewObject->Title->text());
    input.File = S(NewObject->Filename->text());
    input.Edit = NewObject->EditAfterAdd;
    const TItem *record = Session.Records.Find(input.FolderSerial);
    if (!record)
        return std::nullopt;
    input.FolderPath = record->Path;
    return input;
}

void TMainForm::AddObject(const TNewObjectInput &chosen, const std::string &addMethod, bool withFile) {
    const TNewObjectInput *input = &chosen;
    Session.AddObject(input->FolderPath, addMethod, input->Id, input->Title);
    // Stopped by the user: nothing more goes to the server.
    if (Session.Stopped())
        return;
    if (withFile && !input->File.empty()) {
        if (!NameExists(input->File))
            ShowMessage(Fill(tr("File not found: '%1'"), {input->File}));
        else
            // A file that cannot be read ends the command here, in the error
            // box; the folder is not listed anew.
            Session.FillObject(ChildPath(input->FolderPath, input->Id), ReadFileBytes(input->File), input->Title);
    }
    if (Session.Stopped())
        return;
    ShowAdded(*input);
}

void TMainForm::ShowAdded(const TNewObjectInput &input) {
    QTreeWidgetItem *folder = NodeOf(input.FolderSerial);
    if (!folder)
        return;
    // The folder's other children keep what they show (open sub-folders
    // stay open), and the new object is the one selected.
    Merge(folder);
    QTreeWidgetItem *made = nullptr;
    if ((folder = NodeOf(input.FolderSerial))) {
        folder->setExpanded(true);
        made = NodeByPath(ChildPath(input.FolderPath, input.Id));
    }
    if (!made)
        return;
    const uint64_t serial = RecordOf(made)->Serial;
    Select(made);
    TreeViewClick();
    // "Add and edit": the new source opens at once, as the ZMI's does.
    if (input.Edit && (made = NodeOf(serial)) && EditableNode(made, true))
        EditSource(made);
}

void TMainForm::AddTextKind(const TNewObjectInput &chosen) {
    const TNewObjectInput *input = &chosen;
    const std::string &kind = chosen.Kind;
    // A local file, when one is given, becomes the object's text.
    std::string text;
    if (!input->File.empty()) {
        if (!NameExists(input->File)) {
            ShowMessage(Fill(tr("File not found: '%1'"), {input->File}));
            return;
        }
        text = ReadFileBytes(input->File);
    }
    TKindOutcome made;
    if (kind == kPageTemplate)
        made = CreatePageTemplate(Session, input->FolderPath, input->Id, input->Title, text);
    else if (kind == kPythonScript)
        made = CreateScript(Session, input->FolderPath, input->Id, input->Title, text);
    else
        made = CreateFile(Session, input->FolderPath, input->Id, input->Title, text, input->File);
    if (!made.Stored()) {
        const std::string where = ChildPath(input->FolderPath, input->Id);
        const std::string said =
            made.Created ? Fill(tr("The %1 %2 was made, but its text was not stored: %3"),
                                {kind, where, ReasonText(made.Why)})
                         : Fill(tr("The %1 %2 was not made: %3"), {kind, where, ReasonText(made.Why)});
        // Stopped by the user, who knows: the status bar keeps the note.
        if (Session.Stopped()) {
            SetPanelText(4, StoppedNote(made.Created
                                            ? Fill(tr("the %1 %2 was made, but its text was not stored."), {kind, where})
                                            : Fill(tr("the %1 %2 was not made."), {kind, where})));
            return;
        }
        Prompts().Message(this, TMessageRequest{said, TMsgIcon::Warning, {mrOk}, mrOk, mrOk});
    }
    if (Session.Stopped())
        return;
    ShowAdded(*input);
}

// ---------------------------------------------------------------------------
// Deleting

void TMainForm::Del_objectExecute() { DeleteObject(Selected()); }

void TMainForm::DeleteObject(QTreeWidgetItem *node) {
    // The root has no folder to be deleted through.
    if (!node || !node->parent() || Busy())
        return;
    const TItem record = *RecordOf(node);
    const uint64_t parentSerial = RecordOf(node->parent())->Serial;
    if (AskYesNo(Fill(tr("You are about to delete object '%1'\nAre you sure ?"), {record.Id}), mrYes) != mrYes)
        return;
    QTreeWidgetItem *parent = NodeOf(parentSerial);
    if (!parent)
        return;
    const TChangeOutcome deleted = Session.DeleteObject(NodePath(parent), record.Id);
    if (Session.Stopped())
        return;
    // A refusal changes nothing: the tree stays as it is.
    if (!deleted.Done()) {
        ReportRefusal(Fill(tr("The object %1 was not deleted: %2"), {record.Path, ReasonText(deleted.Why)}));
        return;
    }
    if (!(parent = NodeOf(parentSerial)))
        return;
    Select(parent);
    Refresh(parent, true);
    if (!NodeByPath(record.Path))
        Session.ReleaseRecords(record.Path);  // gone from the server: its records go
    if ((parent = NodeOf(parentSerial))) {
        // The object window shows the folder now selected, not the object
        // that is gone.
        if (FormObject)
            FormObject->ShowObject(*RecordOf(parent));
        ShownSerial = RecordOf(parent)->Serial;
        ViewInBrowser(parent, false);
    }
}

// ---------------------------------------------------------------------------
// Copying and moving

void TMainForm::TreeViewDragDrop(const QPoint &position) {
    if (Busy())
        return;
    QTreeWidgetItem *target = TreeView->itemAt(position);
    QTreeWidgetItem *source = Selected();
    // Nothing is sent for a drop below the last node, nor for the root.
    if (!target || !source || !source->parent())
        return;
    const uint64_t sourceSerial = RecordOf(source)->Serial;
    const uint64_t targetSerial = RecordOf(target)->Serial;
    MoveCopyDialog->SetObjects(RecordOf(source)->Path, RecordOf(target)->Path);
    const int result = MoveCopyDialog->exec();
    if (result != mrCopy && result != mrMove)
        return;
    if (!(source = NodeOf(sourceSerial)) || !NodeOf(targetSerial) || !source->parent())
        return;
    Bench.MoveOrCopy(TakeRequest(source, result == mrMove), targetSerial);
}

TTakeRequest TMainForm::TakeRequest(QTreeWidgetItem *node, bool move) const {
    const TItem *folder = RecordOf(node->parent());
    const TItem *record = RecordOf(node);
    return TTakeRequest{move, folder->Serial, folder->Path, record->Path, record->Id};
}

bool TMainForm::CutObject(QTreeWidgetItem *node) { return node->parent() && Bench.Take(TakeRequest(node, true)); }

bool TMainForm::CopyObject(QTreeWidgetItem *node) {
    return node->parent() && Bench.Take(TakeRequest(node, false));
}

void TMainForm::PasteObjects(QTreeWidgetItem *target) { Bench.Paste(RecordOf(target)->Serial); }

bool TMainForm::Relist(uint64_t folderSerial, bool expand, bool select) {
    QTreeWidgetItem *node = NodeOf(folderSerial);
    if (!node)
        return false;
    if (select)
        Select(node);
    Refresh(node, expand);
    return NodeOf(folderSerial) != nullptr;
}
