#pragma once
// TNewObject: asks for the id, title and optional source file of a new
// Folder, DTML Method, DTML Document, Page Template, Script (Python) or
// File.

#include <QDialog>

#include <string>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TNewObject : public QDialog {
    Q_OBJECT
public:
    explicit TNewObject(QWidget *parent = nullptr);

    QLabel *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr, *Label4 = nullptr;
    QLineEdit *Id = nullptr;
    QLineEdit *Title = nullptr;
    QPushButton *Ok = nullptr;
    QPushButton *Cancel = nullptr;
    QLineEdit *Filename = nullptr;
    QPushButton *Button1 = nullptr;
    QComboBox *NewObject = nullptr;
    // "Add and edit": Ok, and the new object opens for editing at once.
    QPushButton *AddAndEdit = nullptr;
    bool Cancelled = true;
    bool EditAfterAdd = false;   // closed by AddAndEdit

    // Sets the caption, the dialog as wide as it needs to show it whole.
    void SetCaption(const std::string &caption);

    void FormShow();
    void OkClick();
    void CancelClick();
    void Button1Click();
    // Any other way of dismissing the dialog counts as Cancel.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    // Return and Enter answer Ok, Esc Cancel.
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool FocusedOnce = false;
};

extern TNewObject *NewObject;
