/*
 * Puts the application's questions on screen as modal Qt dialogs and turns each answer into a
 * plain value: a result code, or an optional that is empty on cancel. Callers reach the dialogs
 * through Prompts(), which picks an installed replacement if there is one and the built-in desktop
 * object otherwise. The desktop dialogs take their parent from PromptParent(), so a living
 * TPromptOwner can redirect them to its window. Both choices sit in plain globals without locking,
 * so they belong to the GUI thread.
 */
#include "forms/Prompts.h"

#include "forms/QtText.h"

#include <QApplication>
#include <QColorDialog>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontDialog>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include <utility>
#include <vector>

namespace {

// Maps the codes Qt has a ready-made button for. Any other code yields NoButton, so it needs a
// caption from the request or from OwnCaption() before Message() gets this far.
QMessageBox::StandardButton StandardButtonOf(int result) {
    switch (result) {
    case mrOk: return QMessageBox::Ok;
    case mrCancel: return QMessageBox::Cancel;
    case mrYes: return QMessageBox::Yes;
    case mrNo: return QMessageBox::No;
    default: return QMessageBox::NoButton;
    }
}

// The buttons of Quillet's own that no standard button stands for.
const char *OwnCaption(int result) {
    // QT_TRANSLATE_NOOP only marks the text for the translators; the lookup happens later, at
    // tr(caption) in Message(). nullptr means there is no caption here and the standard button is
    // used.
    switch (result) {
    case mrTrust: return QT_TRANSLATE_NOOP("TPrompts", "Trust this certificate");
    default: return nullptr;
    }
}

class TDesktopPrompts : public TPrompts {
    // Gives tr() the context "TPrompts" without Q_OBJECT. It has to match the context named in
    // OwnCaption(), or that caption's translation would not be found.
    Q_DECLARE_TR_FUNCTIONS(TPrompts)
public:
    int Message(QWidget *parent, const TMessageRequest &r) override {
        QWidget *over = PromptParent(parent);
        // With neither an owner nor a parent, the box goes over the active window, so it does not
        // appear unattached.
        QMessageBox box(over ? over : QApplication::activeWindow());
        box.setWindowTitle(Q(AppTitle()));
        // Server text (fault strings, error pages, ids) never becomes markup
        // or a link here.
        box.setTextFormat(Qt::PlainText);
        box.setText(Q(r.Text));
        switch (r.Icon) {
        case TMsgIcon::None: box.setIcon(QMessageBox::NoIcon); break;
        case TMsgIcon::Information: box.setIcon(QMessageBox::Information); break;
        case TMsgIcon::Warning: box.setIcon(QMessageBox::Warning); break;
        case TMsgIcon::Error: box.setIcon(QMessageBox::Critical); break;
        case TMsgIcon::Question: box.setIcon(QMessageBox::Question); break;
        }
        // Pairs each button with its code, because the box reports a click as a button pointer.
        // The pointers belong to box and are good for as long as it lives.
        std::vector<std::pair<QAbstractButton *, int>> buttons;
        for (size_t i = 0; i < r.Buttons.size(); ++i) {
            const int b = r.Buttons[i];
            QPushButton *button = nullptr;
            // Captions are matched to Buttons by index and win over the other two sources. With
            // buttons {20, 21, 22} and three captions all three are custom; with one caption, only
            // the first takes it and the rest fall through to the branches below.
            if (i < r.Captions.size())
                button = box.addButton(Q(r.Captions[i]), QMessageBox::ActionRole);
            else if (const char *caption = OwnCaption(b))
                button = box.addButton(tr(caption), QMessageBox::AcceptRole);
            else
                button = box.addButton(StandardButtonOf(b));
            buttons.emplace_back(button, b);
            if (b == r.DefaultButton)
                box.setDefaultButton(button);
            if (b == r.EscapeButton)
                box.setEscapeButton(button);
        }
        box.exec();
        QAbstractButton *clicked = box.clickedButton();
        for (const auto &[button, result] : buttons)
            if (button == clicked)
                return result;
        // Reached when the clicked button matches none of the pairs, as when the box closes
        // without a click; that counts as Esc.
        return r.EscapeButton;
    }

    std::optional<std::string> OpenFileName(QWidget *parent, const std::string &title,
                                            const std::string &directory,
                                            const std::string &filter) override {
        QString name = QFileDialog::getOpenFileName(PromptParent(parent), Q(title), Q(directory), Q(filter));
        // Qt reports a cancelled file dialog as an empty name, which callers see as nullopt.
        if (name.isEmpty())
            return std::nullopt;
        return name.toStdString();
    }

    std::optional<std::string> SaveFileName(QWidget *parent, const std::string &title,
                                            const std::string &suggested,
                                            const std::string &filter) override {
        QString name = QFileDialog::getSaveFileName(PromptParent(parent), Q(title), Q(suggested), Q(filter));
        if (name.isEmpty())
            return std::nullopt;
        return name.toStdString();
    }

    std::optional<QFont> ChooseFont(QWidget *parent, const QFont &initial) override {
        bool ok = false;
        QFont f = QFontDialog::getFont(&ok, initial, PromptParent(parent));
        // The ok flag is needed because a cancelled font dialog still returns a usable font, so
        // the font alone cannot tell the two apart.
        if (!ok)
            return std::nullopt;
        return f;
    }

    std::optional<QColor> ChooseColor(QWidget *parent, const QColor &initial,
                                      const std::string &title) override {
        QColor c = QColorDialog::getColor(initial, PromptParent(parent), Q(title));
        // An invalid colour is how Qt reports a cancelled colour dialog.
        if (!c.isValid())
            return std::nullopt;
        return c;
    }

    // Runs a small modal form and returns what was typed, unchecked: empty fields are passed on as
    // empty strings. Cancel, Esc and the close box all give nullopt.
    std::optional<TLoginAnswer> Login(QWidget *parent, const TLoginRequest &request) override {
        QDialog dialog(PromptParent(parent));
        dialog.setWindowTitle(Q(AppTitle()));
        // The layout belongs to the dialog, and rows added to it become the dialog's children, so
        // the widgets made with new below go when the dialog leaves scope.
        auto *form = new QFormLayout(&dialog);
        // The realm is the site's own text: plain, never a link.
        auto *question = new QLabel(tr("The server %1 asks for a login (%2).")
                                        .arg(Q(request.Host), Q(request.Realm)));
        question->setTextFormat(Qt::PlainText);
        question->setObjectName(QStringLiteral("LoginQuestion"));
        form->addRow(question);
        auto *user = new QLineEdit(&dialog);
        auto *password = new QLineEdit(&dialog);
        password->setEchoMode(QLineEdit::Password);
        form->addRow(tr("User name"), user);
        form->addRow(tr("Password"), password);
        auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
        QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
        form->addRow(buttons);
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        return TLoginAnswer{user->text().toStdString(), password->text().toStdString()};
    }
};

// The fallback behind Prompts(), which therefore has an object to return even when nothing was
// installed.
TDesktopPrompts gDesktop;
TPrompts *gPrompts = nullptr;
QWidget *gOwner = nullptr;

}  // namespace

TPrompts &Prompts() { return gPrompts ? *gPrompts : gDesktop; }

// Keeps the bare pointer and takes no ownership: the object must stay alive until another one or
// nullptr is set.
void SetPrompts(TPrompts *prompts) { gPrompts = prompts; }

// Owners nest like a stack: each remembers the one before it and puts it back when destroyed. They
// must therefore end in reverse order of creation, as scoped locals do, and the window must
// outlive its owner.
TPromptOwner::TPromptOwner(QWidget *window) : Previous(gOwner) { gOwner = window; }

TPromptOwner::~TPromptOwner() { gOwner = Previous; }

// Compares top-level windows, not widgets. With owner W, a line edit inside W is kept as the
// parent, while nullptr, the main window or a separate dialog opened from W all become W.
QWidget *PromptParent(QWidget *parent) {
    // A prompt over one of the owner's own widgets stays where it was asked.
    if (gOwner && (!parent || parent->window() != gOwner))
        return gOwner;
    return parent;
}

std::string AppTitle() { return "Quillet"; }

void ShowMessage(const std::string &text) {
    Prompts().Message(nullptr, TMessageRequest{text, TMsgIcon::None, {mrOk}, mrOk, mrOk});
}

// Returns mrYes or mrNo from the desktop box. Esc gives mrNo even when defaultButton is mrYes, so
// Return and Esc can answer differently.
int AskYesNo(const std::string &text, int defaultButton) {
    return Prompts().Message(nullptr,
                             TMessageRequest{text, TMsgIcon::None, {mrYes, mrNo}, defaultButton, mrNo});
}

void ShowErrorBox(const std::string &text) {
    Prompts().Message(nullptr, TMessageRequest{text, TMsgIcon::Error, {mrOk}, mrOk, mrOk});
}
