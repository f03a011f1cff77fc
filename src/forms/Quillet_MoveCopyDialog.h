#pragma once
// TMoveCopyDialog: asks whether a dropped node is copied or moved.
// Modal results: 13 Copy (Alt+C), 14 Move (Alt+M), 2 Cancel, Esc or the
// close box.

#include <QDialog>

#include <string>

class QLabel;
class QPushButton;

class TMoveCopyDialog : public QDialog {
    Q_OBJECT
public:
    explicit TMoveCopyDialog(QWidget *parent = nullptr);

    QLabel *Label1 = nullptr;
    // Names the object dropped and where: "/a/m onto /b".
    QLabel *Objects = nullptr;
    void SetObjects(const std::string &source, const std::string &target);
    QPushButton *Copy = nullptr;
    QPushButton *Move = nullptr;
    QPushButton *Cancel = nullptr;

    void CopyClick();
    void MoveClick();
    void CancelClick();
    // Esc and the close box answer Cancel's result.
    void reject() override;
};

extern TMoveCopyDialog *MoveCopyDialog;
