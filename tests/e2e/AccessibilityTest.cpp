// What a screen reader reads: every control of every window, reached
// through Qt's accessibility interface as assistive technology reaches it,
// has a name. A button's comes from its text, a field's from the label
// whose buddy it is, any other field's from its accessible name.

#include "Session.h"

#include "forms/Quillet_FindInFolder.h"
#include "forms/Quillet_History.h"
#include "forms/Quillet_MoveCopyDialog.h"
#include "forms/Quillet_NewObject.h"
#include "forms/Quillet_ObjectInfo.h"
#include "forms/Quillet_OpenEdits.h"
#include "forms/Quillet_TheEditor.h"

#include <QAccessible>
#include <QMenu>
#include <QWidget>

#include <set>

namespace {

class TQuietHost : public TEditorHost {
public:
    bool EditorSave(TTheEditor *) override { return true; }
    void EditorClosed(TTheEditor *) override {}
};

bool Interactive(QAccessible::Role role) {
    switch (role) {
    case QAccessible::PushButton:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::EditableText:
    case QAccessible::ComboBox:
    case QAccessible::List:
    case QAccessible::Tree:
    case QAccessible::Table:
    case QAccessible::PageTab:
    case QAccessible::MenuItem:
    case QAccessible::SpinBox:
    case QAccessible::Slider:
        return true;
    default:
        return false;
    }
}

QString Describe(QAccessibleInterface *a) {
    QString where;
    for (QObject *o = a->object(); o; o = o->parent()) {
        if (!o->objectName().isEmpty()) {
            where = o->objectName();
            break;
        }
    }
    const char *kind = a->object() ? a->object()->metaObject()->className() : "?";
    return QStringLiteral("%1 role 0x%2 in %3")
        .arg(QString::fromLatin1(kind))
        .arg(int(a->role()), 0, 16)
        .arg(where.isEmpty() ? QStringLiteral("(no objectName)") : where);
}

// Walks the accessible tree under a, listing each interactive control that
// has no name. The web view's content is the server's page, not ours; a
// combo box's pop-up list is read under the combo box's name.
void Walk(QAccessibleInterface *a, const QString &window, std::set<QAccessibleInterface *> &seen,
          std::vector<std::string> &unnamed, int depth = 0) {
    if (!a || !a->isValid() || depth > 64 || !seen.insert(a).second)
        return;
    if (Interactive(a->role()) && a->text(QAccessible::Name).trimmed().isEmpty())
        unnamed.push_back(QString(window + QStringLiteral(": ") + Describe(a)).toStdString());
    if (a->object() && a->object()->inherits("QWebEngineView"))
        return;
    if (a->role() == QAccessible::ComboBox)
        return;
    for (int i = 0; i < a->childCount(); ++i)
        Walk(a->child(i), window, seen, unnamed, depth + 1);
}

// The window and the pop-up menus it owns (those are windows of their own
// to Qt's accessibility and are not among its children).
void WalkWindow(QWidget *w, std::vector<std::string> &unnamed) {
    ASSERT_NE(w, nullptr);
    const QString name = w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
    std::set<QAccessibleInterface *> seen;
    Walk(QAccessible::queryAccessibleInterface(w), name, seen, unnamed);
    for (QMenu *menu : w->findChildren<QMenu *>())
        Walk(QAccessible::queryAccessibleInterface(menu), name, seen, unnamed);
}

}  // namespace

class AccessibilityTest : public SessionTest {};

TEST_F(AccessibilityTest, EveryControlOfEveryWindowHasAName) {
    // The accessibility layer is off until a client asks for it.
    QAccessible::setActive(true);
    TQuietHost host;
    auto *editor = new TTheEditor(&host, MainForm);
    auto *find = new TFindInFolder(MainForm);
    auto *history = new THistoryDialog(MainForm, "/folder/page");
    auto *theirs = new TTheirsDialog(MainForm, "/folder/page", "theirs\n", "mine\n", true);
    MainForm->show();
    MainForm->OpenEdits->show();
    const std::vector<QWidget *> windows = {MainForm, Settings, FormObject, NewObject, MoveCopyDialog,
                                            editor,   find,     history,    theirs};
    std::vector<std::string> unnamed;
    for (QWidget *w : windows)
        WalkWindow(w, unnamed);
    std::string list;
    for (const std::string &u : unnamed)
        list += "  " + u + "\n";
    EXPECT_TRUE(unnamed.empty()) << "controls without an accessible name:\n" << list;
    delete theirs;
    delete history;
    delete find;
    delete editor;
}
