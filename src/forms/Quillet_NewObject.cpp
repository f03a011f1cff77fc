/*
 * Asks for the type, id, title and file of an object to be added, and ends with mrOk or mrCancel.
 * Each new showing runs FormShow, which empties the fields; the buttons and keys then lead to
 * OkClick or CancelClick, both of which finish through done(). Nothing is created here: the caller
 * reads the fields together with Cancelled and EditAfterAdd once the dialog has ended.
 */
#include "forms/Quillet_NewObject.h"

#include "forms/Prompts.h"
#include "forms/QtText.h"
#include "lib/ObjectKinds.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

// Inside the class the same name means the combo box member, which hides this pointer.
TNewObject *NewObject = nullptr;

namespace {

QLabel *MakeLabel(QWidget *parent, const char *name, const char *text, int x, int y) {
    // The context "TNewObject" has to match the class whose constructor marks the texts with
    // QT_TR_NOOP; under another context their translations would not be found.
    auto *label = new QLabel(QCoreApplication::translate("TNewObject", text), parent);
    label->setObjectName(QString::fromUtf8(name));
    label->setGeometry(x, y, 120, 16);
    return label;
}

QLineEdit *MakeEdit(QWidget *parent, const char *name, int x, int y, int w) {
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromUtf8(name));
    edit->setGeometry(x, y, w, 22);
    return edit;
}

// Enter is the dialog's own (it answers Ok wherever the focus is), so no
// button may take it on its own.
QPushButton *MakeButton(QWidget *parent, const char *name, const char *text, int x, int y) {
    auto *button = new QPushButton(QCoreApplication::translate("TNewObject", text), parent);
    button->setObjectName(QString::fromUtf8(name));
    button->setGeometry(x, y, 75, 25);
    // Buttons in a QDialog are auto-default unless told otherwise, so this has to be switched off
    // for each one.
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

}  // namespace

TNewObject::TNewObject(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("NewObject"));
    setWindowTitle(tr("NewObject"));
    setFixedSize(338, 261);
    setModal(true);

    Label1 = MakeLabel(this, "Label1", QT_TR_NOOP("Id"), 16, 60);
    Label2 = MakeLabel(this, "Label2", QT_TR_NOOP("Title"), 16, 108);
    Label3 = MakeLabel(this, "Label3", QT_TR_NOOP("File"), 16, 156);
    Label4 = MakeLabel(this, "Label4", QT_TR_NOOP("Object"), 16, 12);
    Id = MakeEdit(this, "Id", 16, 76, 305);
    Title = MakeEdit(this, "Title", 16, 124, 305);
    Ok = MakeButton(this, "Ok", QT_TR_NOOP("&Ok"), 246, 220);
    Cancel = MakeButton(this, "Cancel", QT_TR_NOOP("&Cancel"), 162, 220);
    AddAndEdit = MakeButton(this, "AddAndEdit", QT_TR_NOOP("Add and &edit"), 16, 220);
    // The caption needs more than the usual 75 pixels. At 110 the button ends at x = 126, short of
    // Cancel at 162.
    AddAndEdit->setFixedWidth(110);
    Filename = MakeEdit(this, "Filename", 16, 172, 222);
    Button1 = MakeButton(this, "Button1", QT_TR_NOOP("Browse"), 246, 171);
    // The fields are read under their labels.
    Label1->setBuddy(Id);
    Label2->setBuddy(Title);
    Label3->setBuddy(Filename);

    NewObject = new QComboBox(this);
    NewObject->setObjectName(QStringLiteral("NewObject"));
    NewObject->setGeometry(16, 28, 305, 22);
    NewObject->setEditable(true);
    // Enter in the box must not grow the list with whatever was typed.
    NewObject->setInsertPolicy(QComboBox::NoInsert);
    // The list only suggests: the box is editable, so another type can be typed.
    NewObject->addItems({QStringLiteral("DTML Method"), QStringLiteral("DTML Document"),
                         QStringLiteral("Folder"), QStringLiteral("Page Template"),
                         QStringLiteral("Script (Python)"), QStringLiteral("File")});
    NewObject->setCurrentText(QStringLiteral("DTML Method"));

    // Without this Tab would follow the order of creation, in which the type box comes last
    // although it stands at the top.
    setTabOrder(NewObject, Id);
    setTabOrder(Id, Title);
    setTabOrder(Title, Filename);
    setTabOrder(Filename, Button1);
    setTabOrder(Button1, Cancel);
    setTabOrder(Cancel, Ok);
    setTabOrder(Ok, AddAndEdit);

    connect(Ok, &QPushButton::clicked, this, [this] { OkClick(); });
    // The flag is set first because OkClick may already end the dialog. If the result is not mrOk,
    // as when an empty id is refused, the flag is taken back, so that a later plain Ok does not
    // carry it.
    connect(AddAndEdit, &QPushButton::clicked, this, [this] {
        EditAfterAdd = true;
        OkClick();
        if (result() != mrOk)
            EditAfterAdd = false;
    });
    connect(Cancel, &QPushButton::clicked, this, [this] { CancelClick(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
}

// Runs at each new showing, so a value put into these fields before the dialog is shown is lost.
// The type is left alone and keeps the last choice.
void TNewObject::FormShow() {
    Cancelled = false;
    EditAfterAdd = false;
    Id->clear();
    Title->clear();
    Filename->clear();
}

void TNewObject::OkClick() {
    // Only the id is required; an empty title or file name passes. On refusal the dialog stays
    // open with what was typed.
    if (Id->text().isEmpty()) {
        ShowMessage(S(tr("Must have id !")));
        return;
    }
    done(mrOk);
}

void TNewObject::CancelClick() {
    Cancelled = true;
    // mrCancel is 2, not QDialog::Rejected (0), so callers should compare with mrCancel; done()
    // then sends finished() but not rejected().
    done(mrCancel);
}

// Cancelling the file dialog changes nothing. An id already typed is kept, and one made from the
// file name is not made anew when the type changes later.
void TNewObject::Button1Click() {
    const auto name = Prompts().OpenFileName(this, std::string(), std::string(), std::string());
    if (!name)
        return;
    Filename->setText(QString::fromStdString(*name));
    // The id the user has not given yet comes from the file's name.
    if (Id->text().isEmpty())
        Id->setText(Q(IdFromFileName(*name, S(NewObject->currentText()))));
}

void TNewObject::SetCaption(const std::string &caption) {
    setWindowTitle(Q(caption));
    // The title bar shows the caption beside its buttons and icon.
    const int wanted = QFontMetrics(font()).horizontalAdvance(windowTitle()) + 120;
    // A caption 200 pixels wide wants 320 and gets the usual 338; one of 300 gets 420. The
    // controls have fixed places, so the extra width stays empty on the right.
    setFixedSize(std::max(338, wanted), 261);
}

// QDialog's own reject() would end with 0; this gives every such way out the result of Cancel.
void TNewObject::reject() {
    Cancelled = true;
    done(mrCancel);
}

void TNewObject::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // A window restored by the desktop is not a new use of the dialog.
    if (event->spontaneous())
        return;
    FormShow();
    // Only the first showing moves the focus to the id.
    if (!FocusedOnce) {
        FocusedOnce = true;
        Id->setFocus();
    }
}

void TNewObject::closeEvent(QCloseEvent *event) {
    reject();
    event->accept();
}

void TNewObject::keyPressEvent(QKeyEvent *event) {
    switch (event->key()) {
    case Qt::Key_Escape:
        event->accept();
        CancelClick();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->accept();
        // On a button it presses that button (Browse, Cancel, Add and
        // edit); anywhere else it answers Ok.
        if (auto *button = qobject_cast<QPushButton *>(focusWidget()); button && button->isEnabled())
            button->click();
        else
            OkClick();
        return;
    default:
        // Other keys keep QDialog's handling.
        QDialog::keyPressEvent(event);
    }
}
