/*
 * Lists the open edits in a dock panel and passes the user's choice among them to callbacks.
 * SetRows rebuilds the list from the rows it is given and stores each row's key in its item; a
 * button click or an activated row then goes through Act, which looks up the selected key and
 * hands it to the callback. A key of 0 stands for no selection throughout, so rows need keys other
 * than 0.
 */
#include "forms/Quillet_OpenEdits.h"

#include "forms/QtText.h"

#include <QBrush>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The order must match the header labels in the constructor and the texts array in SetRows;
// ColumnCount stays last, as it gives their number.
enum TColumn { ColPath, ColKind, ColEditor, ColState, ColFile, ColumnCount };

// The texts are only marked with QT_TR_NOOP by the caller and translated here, in the panel's own
// context.
QPushButton *RowButton(QWidget *parent, QHBoxLayout *row, const char *name, const char *text) {
    auto *button = new QPushButton(QCoreApplication::translate("TOpenEditsPanel", text), parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoDefault(false);
    row->addWidget(button);
    return button;
}

}  // namespace

TOpenEditsPanel::TOpenEditsPanel(QWidget *parent) : QDockWidget(parent) {
    setObjectName(QStringLiteral("OpenEdits"));
    setWindowTitle(tr("Open edits"));
    auto *body = new QWidget(this);
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(4, 4, 4, 4);

    EditsList = new QTreeWidget(body);
    EditsList->setObjectName(QStringLiteral("EditsList"));
    EditsList->setAccessibleName(tr("Open edits"));
    EditsList->setColumnCount(ColumnCount);
    EditsList->setHeaderLabels({tr("Object"), tr("Kind"), tr("Editor"),
                                tr("State"), tr("Working file")});
    EditsList->setRootIsDecorated(false);
    EditsList->setUniformRowHeights(true);
    EditsList->setSelectionMode(QAbstractItemView::SingleSelection);
    EditsList->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    EditsList->header()->setStretchLastSection(true);
    layout->addWidget(EditsList);

    auto *buttons = new QHBoxLayout;
    StoreNowButton = RowButton(body, buttons, "StoreNowButton", QT_TR_NOOP("&Store now"));
    DiffButton = RowButton(body, buttons, "DiffButton", QT_TR_NOOP("Show &diff"));
    OpenButton = RowButton(body, buttons, "OpenButton", QT_TR_NOOP("&Open"));
    ForgetButton = RowButton(body, buttons, "ForgetButton", QT_TR_NOOP("&Forget"));
    buttons->addStretch(1);
    layout->addLayout(buttons);
    setWidget(body);

    // The callbacks are read at the click, not now, so they can be set or changed after the panel
    // is built.
    connect(StoreNowButton, &QPushButton::clicked, this, [this] { Act(OnStoreNow); });
    connect(DiffButton, &QPushButton::clicked, this, [this] { Act(OnDiff); });
    connect(OpenButton, &QPushButton::clicked, this, [this] { Act(OnOpen); });
    connect(ForgetButton, &QPushButton::clicked, this, [this] { Act(OnForget); });
    connect(EditsList, &QTreeWidget::itemActivated, this, [this] { Act(OnOpen); });
    connect(EditsList, &QTreeWidget::itemSelectionChanged, this, [this] { EnableButtons(); });
    EnableButtons();
}

// Does nothing without a selected row or when no callback is set.
void TOpenEditsPanel::Act(const std::function<void(int)> &action) {
    const int key = SelectedKey();
    if (key != 0 && action)
        action(key);
}

void TOpenEditsPanel::EnableButtons() {
    const bool any = SelectedKey() != 0;
    for (QPushButton *button : {StoreNowButton, DiffButton, OpenButton, ForgetButton})
        button->setEnabled(any);
}

// The key sits in the first column's user data, so it does not depend on the texts shown.
int TOpenEditsPanel::SelectedKey() const {
    const QList<QTreeWidgetItem *> selected = EditsList->selectedItems();
    return selected.isEmpty() ? 0 : selected.front()->data(ColPath, Qt::UserRole).toInt();
}

// Selects the first row with this key; if there is none the selection stays as it is, which
// SetRows makes use of.
void TOpenEditsPanel::SelectKey(int key) {
    for (int i = 0; i < EditsList->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = EditsList->topLevelItem(i);
        if (item->data(ColPath, Qt::UserRole).toInt() == key) {
            EditsList->setCurrentItem(item);
            return;
        }
    }
}

void TOpenEditsPanel::SetRows(const std::vector<TOpenEditRow> &rows) {
    // Read before clear(), which destroys the items and the selection with them.
    const int selected = SelectedKey();
    EditsList->clear();
    for (const TOpenEditRow &row : rows) {
        auto *item = new QTreeWidgetItem(EditsList);
        item->setData(ColPath, Qt::UserRole, row.Key);
        // Taken by column number in the loop below, so the order is that of TColumn.
        const std::string *texts[] = {&row.Path, &row.Kind, &row.Editor, &row.State, &row.WorkFile};
        for (int column = 0; column < ColumnCount; ++column) {
            item->setText(column, Q(*texts[column]));
            item->setToolTip(column, Q(*texts[column]));
        }
        if (row.Attention) {
            QFont bold = item->font(ColState);
            bold.setBold(true);
            item->setFont(ColState, bold);
            item->setForeground(ColState, QBrush(Qt::darkRed));
        }
    }
    // A row is always at hand for the buttons: the one the user had, or
    // the first.
    if (selected != 0)
        SelectKey(selected);
    // With 5 selected and new rows 3 and 7, SelectKey finds nothing and row 3 is taken. An empty
    // list leaves nothing selected.
    if (SelectedKey() == 0 && EditsList->topLevelItemCount() > 0)
        EditsList->setCurrentItem(EditsList->topLevelItem(0));
    // Called outright, since a rebuild that ends with an empty list may raise no selection signal
    // and the buttons would stay enabled.
    EnableButtons();
}
