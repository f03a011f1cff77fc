#pragma once
// TNewObject: asks for the id, title and optional source file of a new
// Folder, DTML Method, DTML Document, Page Template, Script (Python) or
// File.

#include <QDialog>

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
    bool Cancelled = true;

    void FormShow();
    void OkClick();
    void CancelClick();
    void Button1Click();
    // Any other way of dismissing the dialog counts as Cancel.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;  // neither Enter nor Esc closes it

private:
    bool FocusedOnce = false;
};

extern TNewObject *NewObject;
