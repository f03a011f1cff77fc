#include "forms/Quillet_TheEditor.h"

#include "forms/Prompts.h"
#include "lib/StringLib.h"

#include <QAction>
#include <QCloseEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QShowEvent>
#include <QStatusBar>
#include <QTextDocument>

TTheEditor::TTheEditor(TEditorHost *host, QWidget *parent) : QMainWindow(parent), Host(host) {
    setObjectName(QStringLiteral("TheEditor"));
    setWindowTitle(QStringLiteral("TheEditor"));
    resize(696, 514);
    move(221, 132);

    MainMenu = menuBar();
    MainMenu->setObjectName(QStringLiteral("MainMenu"));
    MainMenuOptions = MainMenu->addMenu(QStringLiteral("&Options"));
    MainMenuOptions->setObjectName(QStringLiteral("MainMenuOptions"));
    CallFontDialog = MainMenuOptions->addAction(QStringLiteral("&Font"));
    CallFontDialog->setObjectName(QStringLiteral("CallFontDialog"));
    Save = MainMenuOptions->addAction(QStringLiteral("&Save"));
    Save->setObjectName(QStringLiteral("Save"));
    Exit = MainMenuOptions->addAction(QStringLiteral("E&xit"));
    Exit->setObjectName(QStringLiteral("Exit"));

    StatusBar1 = statusBar();
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));

    Memo = new QPlainTextEdit(this);
    Memo->setObjectName(QStringLiteral("Memo"));
    Memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Memo->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    Memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    Memo->setTabChangesFocus(false);
    setCentralWidget(Memo);
    SetEditorColors(Qt::black, Qt::white);

    connect(Memo, &QPlainTextEdit::textChanged, this, [this] { MemoChange(); });
    connect(CallFontDialog, &QAction::triggered, this, [this] { CallFontDialogClick(); });
    connect(Save, &QAction::triggered, this, [this] { SaveClick(); });
    connect(Exit, &QAction::triggered, this, [this] { ExitClick(); });

    FormCreate();
}

void TTheEditor::FormCreate() {
    Memo->clear();
    Memo->document()->setModified(false);
    Modified = false;
    ObjectPath.clear();
    EditorIndex = 0;
}

void TTheEditor::SetEditorObject(const std::string &path) {
    ObjectPath = path;
    setWindowTitle(QStringLiteral("Quillet TheEditor - object:") + QString::fromStdString(path));
}

void TTheEditor::LoadEditorText(const std::vector<std::string> &lines) {
    // The document's own flag tells a load from the user's typing.
    Memo->setPlainText(QString::fromStdString(JoinLinesWith(lines, "\n")));
    Memo->document()->setModified(false);
    Modified = false;
}

void TTheEditor::LoadSource(const std::string &bytes) {
    LoadedBytes = bytes;
    ReadOnlySource = !IsUtf8(bytes);
    LoadedText = QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
    Memo->setPlainText(LoadedText);
    // Compared with what the box gives back, so that line ends the box
    // keeps in its own way still count as unchanged.
    LoadedText = Memo->toPlainText();
    Memo->setReadOnly(ReadOnlySource || TheirsOnly);
    if (ReadOnlySource)
        StatusBar1->showMessage(QStringLiteral("Read-only: this source is not UTF-8 text, and saving it from here "
                                               "would change its bytes."));
    else if (TheirsOnly)
        StatusBar1->showMessage(QStringLiteral("The server's text, read-only."));
    Memo->document()->setModified(false);
    Modified = false;
}

std::string TTheEditor::SourceText() const {
    const QString now = Memo->toPlainText();
    return now == LoadedText ? LoadedBytes : now.toStdString();
}

std::vector<std::string> TTheEditor::EditorLines() const {
    return SplitAt(Memo->toPlainText().toStdString(), '\n');
}

void TTheEditor::SetEditorColors(const QColor &text, const QColor &background) {
    QPalette pal = Memo->palette();
    pal.setColor(QPalette::Text, text);
    pal.setColor(QPalette::Base, background);
    Memo->setPalette(pal);
}

void TTheEditor::MemoChange() {
    if (Memo->document()->isModified())
        Modified = true;
}

void TTheEditor::CallFontDialogClick() {
    const auto font = Prompts().ChooseFont(this, Memo->font());
    if (font)
        Memo->setFont(*font);
}

void TTheEditor::SaveClick() {
    // A store the server did not take leaves the text marked as changed, so
    // the closing question still protects it.
    if (Host->EditorSave(this)) {
        Memo->document()->setModified(false);
        Modified = false;
    }
}

bool TTheEditor::CloseQuery() {
    if (!Modified)
        return true;
    TMessageRequest question;
    question.Text =
        "Text has changed and is not yet saved. Do you want to save it before closing ?";
    question.Icon = TMsgIcon::Question;
    question.Buttons = {mrYes, mrNo, mrCancel};
    question.DefaultButton = mrYes;
    question.EscapeButton = mrCancel;
    switch (Prompts().Message(this, question)) {
    case mrYes:
        if (!Host->EditorSave(this))
            return false;
        Memo->document()->setModified(false);
        Modified = false;
        return true;
    case mrCancel:
        return false;
    default:
        return true;
    }
}

void TTheEditor::ExitClick() {
    if (Closing || !CloseQuery())
        return;
    Closing = true;
    Host->EditorClosed(this);
    hide();
}

void TTheEditor::closeEvent(QCloseEvent *event) {
    // Ignored until the question allows it: an exception from the store
    // then leaves the window open with its text.
    event->ignore();
    if (Closing) {
        event->accept();
        return;
    }
    if (!CloseQuery())
        return;
    Closing = true;
    event->accept();
    Host->EditorClosed(this);
}

void TTheEditor::showEvent(QShowEvent *event) {
    QMainWindow::showEvent(event);
    Memo->setFocus();
}
