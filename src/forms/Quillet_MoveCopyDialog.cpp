/*
 * Shows the dropped object and its target with three buttons, and hands the answer back as the
 * dialog's result code. SetObjects puts the two names in the text; the buttons, Esc and the close
 * box then all end in done() with mrCopy, mrMove or mrCancel. Nothing is copied or moved here:
 * that is left to whoever reads the result.
 */
#include "forms/Quillet_MoveCopyDialog.h"

#include "forms/Prompts.h"
#include "forms/QtText.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TMoveCopyDialog *MoveCopyDialog = nullptr;

TMoveCopyDialog::TMoveCopyDialog(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("MoveCopyDialog"));
    setWindowTitle(tr("Drag and drop"));
    setModal(true);
    resize(274, 182);

    Label1 = new QLabel(
        tr("Quillet does not know if the receiving object is capable of doing so !"),
        this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    Label1->setFixedSize(185, 57);
    QFont font = Label1->font();
    font.setPixelSize(13);
    Label1->setFont(font);

    Objects = new QLabel(this);
    Objects->setObjectName(QStringLiteral("Objects"));
    Objects->setTextFormat(Qt::PlainText);   // server names, never markup
    Objects->setWordWrap(true);
    Objects->setAlignment(Qt::AlignHCenter);

    // Alt+C is Copy's; Cancel answers to Esc and its button, so it carries
    // no mnemonic of its own (two buttons on one letter only trade focus).
    Cancel = new QPushButton(tr("Cancel"), this);
    Cancel->setObjectName(QStringLiteral("Cancel"));
    Move = new QPushButton(tr("&Move"), this);
    Move->setObjectName(QStringLiteral("Move"));
    Copy = new QPushButton(tr("&Copy"), this);
    Copy->setObjectName(QStringLiteral("Copy"));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Objects);
    layout->addStretch(1);
    layout->addWidget(Label1, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(Cancel);
    buttons->addWidget(Move);
    buttons->addWidget(Copy);
    layout->addLayout(buttons);

    // Tab runs Copy, Move, Cancel, against the left-to-right order of the buttons. Copy has the
    // focus first, so Enter on the fresh dialog presses it.
    setTabOrder(Copy, Move);
    setTabOrder(Move, Cancel);
    Copy->setFocus();

    connect(Copy, &QPushButton::clicked, this, [this] { CopyClick(); });
    connect(Move, &QPushButton::clicked, this, [this] { MoveClick(); });
    connect(Cancel, &QPushButton::clicked, this, [this] { CancelClick(); });
}

void TMoveCopyDialog::SetObjects(const std::string &source, const std::string &target) {
    // One arg() call takes both names, so a "%2" inside a source name is not filled in by mistake.
    // An empty target is written as the root: "/a/m" and "" give "/a/m onto /".
    Objects->setText(tr("%1 onto %2").arg(Q(source), Q(target.empty() ? std::string("/") : target)));
}

void TMoveCopyDialog::CopyClick() { done(mrCopy); }

void TMoveCopyDialog::MoveClick() { done(mrMove); }

void TMoveCopyDialog::CancelClick() { done(mrCancel); }

// QDialog::reject() would end with 0 (Rejected) instead of mrCancel.
void TMoveCopyDialog::reject() { done(mrCancel); }
