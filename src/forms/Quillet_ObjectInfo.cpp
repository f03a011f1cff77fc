/*
 * Fills a small tool window with the record, the properties and the WebDAV lock of one object, a
 * tab for each. ShowObject copies the record into Shown and fills the first grid, then
 * LoadProperties and LoadLock ask the two hosts for the rest, going afresh to a host mainly when
 * the page concerned is in front. The buttons hand Shown to a host, get back an empty string or a
 * reason, and have the page read again before the reason is shown. Calling is set around every
 * host call, so a second one that starts while the first still runs is dropped.
 */
#include "forms/Quillet_ObjectInfo.h"

#include "forms/QtText.h"
#include "lib/StringLib.h"
#include "workbench/Language.h"

#include <QApplication>
#include <QGuiApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

TFormObject *FormObject = nullptr;

namespace {

// InfoLabels and InfoValues must both have this many entries: the loops over the grid index them
// without a check.
constexpr int kRows = 8;
// Tab index of the lock page. It follows from the order of the addTab calls: Info 0, Properties 1
// (written as a plain 1 below), Lock 2.
constexpr int kLockPage = 2;
// The window's size with each page: the info grid is small, the properties
// need room for their table and the boxes to change them.
const QSize kInfoSize(230, 171);
const QSize kPropertiesSize(380, 330);

// A value in one grid line: line breaks shown as " | ".
QString OneLine(const std::string &value) { return Q(ReplaceAllText(value, "\n", " | ")); }

// Keeps the right column filling the grid whenever the grid itself changes
// size, which happens after the form's own resize event has run.
class TGridResizeWatch : public QObject {
public:
    // The form is also the parent, so the watch is deleted with it and nobody else has to keep it.
    explicit TGridResizeWatch(TFormObject *form) : QObject(form), Form(form) {}
    // Only looks on: the base class's answer lets the grid handle its own resize as well.
    // FormResize changes a column, not the grid's size, so it does not set off another round.
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Resize)
            Form->FormResize();
        return QObject::eventFilter(watched, event);
    }

private:
    TFormObject *Form;
};

}  // namespace

// With CustomizeWindowHint only the hints named are granted, so the window has a title bar but no
// close button. The pages must be built in the order Info, Properties, Lock, because PageChange
// and the load methods tell them apart by index.
TFormObject::TFormObject(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("FormObject"));
    setWindowTitle(tr("Object"));
    setFixedSize(kInfoSize);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    layout->addWidget(PageControl1);

    auto *infoPage = new QWidget;
    auto *infoLayout = new QVBoxLayout(infoPage);
    infoLayout->setContentsMargins(0, 0, 0, 0);
    Info = new QTableWidget(kRows, 2, infoPage);
    Info->setObjectName(QStringLiteral("Info"));
    Info->setAccessibleName(tr("Object information"));
    Info->horizontalHeader()->hide();
    Info->verticalHeader()->hide();
    Info->verticalHeader()->setMinimumSectionSize(1);
    Info->verticalHeader()->setDefaultSectionSize(16);
    Info->horizontalHeader()->setMinimumSectionSize(1);
    Info->setColumnWidth(0, 75);
    Info->setColumnWidth(1, 161);
    Info->setShowGrid(true);
    Info->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Info->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Info->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Info->setWordWrap(false);
    // A one-pixel frame, so that the grid's width less two is exactly the
    // room the columns have.
    Info->setFrameStyle(QFrame::Box | QFrame::Plain);
    Info->setLineWidth(1);
    QPalette pal = Info->palette();
    // The cells take the window's background colour, so the grid reads as part of the window and
    // not as an input field.
    const QColor menu = QApplication::palette().color(QPalette::Window);
    pal.setColor(QPalette::Base, menu);
    pal.setColor(QPalette::AlternateBase, menu);
    Info->setPalette(pal);
    infoLayout->addWidget(Info);
    Info->installEventFilter(new TGridResizeWatch(this));
    PageControl1->addTab(infoPage, tr("Info"));

    BuildPropertiesPage();
    BuildLockPage();
    PageControl1->setCurrentIndex(0);
    // Connected only after the tabs are in: adding the first tab already changes the current
    // index, and PageChange should not run on a half-built window.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int index) { PageChange(index); });

    // The order is shared with InfoValues in ShowObject: a label moved here needs its value moved
    // there. The labels are kept untranslated and go through tr() when the cells are made.
    InfoLabels = {"",          QT_TR_NOOP("id"),        QT_TR_NOOP("title"),    QT_TR_NOOP("meta type"),
                  QT_TR_NOOP("size"), QT_TR_NOOP("last edit"), QT_TR_NOOP("filename"), QT_TR_NOOP("content type")};
    InfoValues.assign(kRows, std::string());
    for (int row = 0; row < kRows; ++row) {
        Info->setItem(row, 0, new QTableWidgetItem(InfoLabels[row].empty() ? QString() : tr(InfoLabels[row].c_str())));
        // The value cells are made here once, empty, because ShowObject calls setText on them
        // without testing for null.
        Info->setItem(row, 1, new QTableWidgetItem(QString()));
    }
    // The first row holds nothing: it is not shown.  The labels' column is
    // as wide as its longest label needs ("content type" is more than the
    // 75 pixels of the others).
    Info->setRowHidden(0, true);
    Info->resizeColumnToContents(0);
    // 75 is the least width: a longest label needing 60 pixels still gets 75, one needing 90 gets
    // 90. FormResize gives the rest to the value column.
    Info->setColumnWidth(0, std::max(75, Info->columnWidth(0)));
}

TFormObject::~TFormObject() = default;

// Lays the page out on four columns: the label and the table span all of them, the value box takes
// two rows with Change and Delete stacked beside it, and the last row holds the boxes for a new
// property.
void TFormObject::BuildPropertiesPage() {
    auto *page = new QWidget;
    auto *grid = new QGridLayout(page);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setSpacing(3);

    PropertiesLabel = new QLabel(page);
    PropertiesLabel->setObjectName(QStringLiteral("PropertiesLabel"));
    // Server text, shown as it is.
    PropertiesLabel->setTextFormat(Qt::PlainText);
    PropertiesLabel->setWordWrap(true);
    PropertiesLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    grid->addWidget(PropertiesLabel, 0, 0, 1, 4);

    PropertiesGrid = new QTableWidget(0, 3, page);
    PropertiesGrid->setObjectName(QStringLiteral("PropertiesGrid"));
    PropertiesGrid->setAccessibleName(tr("Properties"));
    PropertiesGrid->setHorizontalHeaderLabels({tr("id"), tr("type"), tr("value")});
    PropertiesGrid->verticalHeader()->hide();
    PropertiesGrid->verticalHeader()->setDefaultSectionSize(18);
    PropertiesGrid->horizontalHeader()->setStretchLastSection(true);
    PropertiesGrid->setColumnWidth(0, 95);
    PropertiesGrid->setColumnWidth(1, 60);
    PropertiesGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    PropertiesGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    PropertiesGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    PropertiesGrid->setWordWrap(false);
    grid->addWidget(PropertiesGrid, 1, 0, 1, 4);
    connect(PropertiesGrid, &QTableWidget::itemSelectionChanged, this, [this] { PropertiesGridSelect(); });

    PropertyValue = new QPlainTextEdit(page);
    PropertyValue->setObjectName(QStringLiteral("PropertyValue"));
    PropertyValue->setAccessibleName(tr("Value of the selected property"));
    PropertyValue->setToolTip(tr("The value; lines and tokens one to a line, a boolean 1 or 0"));
    PropertyValue->setFixedHeight(44);
    grid->addWidget(PropertyValue, 2, 0, 2, 3);
    ChangeProperty = new QPushButton(tr("Change"), page);
    ChangeProperty->setObjectName(QStringLiteral("ChangeProperty"));
    grid->addWidget(ChangeProperty, 2, 3);
    DeleteProperty = new QPushButton(tr("Delete"), page);
    DeleteProperty->setObjectName(QStringLiteral("DeleteProperty"));
    grid->addWidget(DeleteProperty, 3, 3);

    NewPropertyId = new QLineEdit(page);
    NewPropertyId->setObjectName(QStringLiteral("NewPropertyId"));
    NewPropertyId->setAccessibleName(tr("Id of the new property"));
    NewPropertyId->setPlaceholderText(tr("new id"));
    grid->addWidget(NewPropertyId, 4, 0);
    NewPropertyType = new QComboBox(page);
    NewPropertyType->setObjectName(QStringLiteral("NewPropertyType"));
    // The type names go in untranslated, since AddPropertyClick passes the chosen text itself to
    // the host as the type.
    for (const std::string &type : AddablePropertyTypes())
        NewPropertyType->addItem(Q(type));
    grid->addWidget(NewPropertyType, 4, 1);
    NewPropertyValue = new QLineEdit(page);
    NewPropertyValue->setObjectName(QStringLiteral("NewPropertyValue"));
    NewPropertyValue->setAccessibleName(tr("Value of the new property"));
    NewPropertyValue->setPlaceholderText(tr("value"));
    grid->addWidget(NewPropertyValue, 4, 2);
    AddProperty = new QPushButton(tr("Add"), page);
    AddProperty->setObjectName(QStringLiteral("AddProperty"));
    grid->addWidget(AddProperty, 4, 3);
    grid->setColumnStretch(0, 2);
    grid->setColumnStretch(2, 2);

    connect(ChangeProperty, &QPushButton::clicked, this, [this] { ChangePropertyClick(); });
    connect(DeleteProperty, &QPushButton::clicked, this, [this] { DeletePropertyClick(); });
    connect(AddProperty, &QPushButton::clicked, this, [this] { AddPropertyClick(); });

    PageControl1->addTab(page, tr("Properties"));
    Sheet.State = TSheetState::NotOwn;
    // Must come after every widget of the page is made, as it touches them all. There is no object
    // and no host yet, so it only writes the "No object is selected." text and disables the
    // controls.
    LoadProperties();
}

// Takes ownership and destroys the host held before. Nothing is read here: the new host is first
// asked at the next load, and a null one makes the page act as if no object were selected.
void TFormObject::SetPropertyHost(std::unique_ptr<TPropertyHost> host) { Host = std::move(host); }

// Pages 0 and 2 share the small size, 230 by 171; only page 1 gets 380 by 330. Coming to the
// properties or lock page always reads it again, which is also how properties skipped while the
// page was hidden get loaded.
void TFormObject::PageChange(int index) {
    setFixedSize(index == 1 ? kPropertiesSize : kInfoSize);
    // It grows from its top left corner, and stays on the screen.
    if (isVisible())
        KeepOnScreen();
    if (index == 1)
        LoadProperties();
    if (index == kLockPage)
        LoadLock(true);
}

// The label takes all the spare height, which keeps the button at the bottom. The button starts
// disabled and stays so until LoadLock finds a lock that may be released.
void TFormObject::BuildLockPage() {
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(4, 4, 4, 4);
    LockLabel = new QLabel(page);
    LockLabel->setObjectName(QStringLiteral("LockLabel"));
    // Server text (the lock's owner), shown as it is.
    LockLabel->setTextFormat(Qt::PlainText);
    LockLabel->setWordWrap(true);
    LockLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    layout->addWidget(LockLabel, 1);
    ReleaseLock = new QPushButton(tr("&Release lock"), page);
    ReleaseLock->setObjectName(QStringLiteral("ReleaseLock"));
    ReleaseLock->setEnabled(false);
    layout->addWidget(ReleaseLock, 0, Qt::AlignRight);
    connect(ReleaseLock, &QPushButton::clicked, this, [this] { ReleaseLockClick(); });
    PageControl1->addTab(page, tr("Lock"));
}

// Takes ownership, as SetPropertyHost does, and likewise leaves the page as it is until the next
// LoadLock.
void TFormObject::SetLockHost(std::unique_ptr<TLockHost> host) { Locks = std::move(host); }

// Brings Lock, the label and the button into step. Without an object or a host all three are
// reset; during another host call they are left as they were.
void TFormObject::LoadLock(bool fresh) {
    if (!HaveObject || !Locks) {
        Lock = TLockInfo();
        LockLabel->setText(tr("No object is selected."));
        ReleaseLock->setEnabled(false);
        return;
    }
    if (Calling)
        return;
    Calling = true;
    // A copy, so that the host keeps working on the same record even if ShowObject replaces Shown
    // during the call.
    const TItem item = Shown;
    // A fresh reading is granted only while the lock page is in front: LoadLock(true) with the
    // Info page showing still asks for the lock as last read.
    Lock = Locks->LockOf(item, fresh && PageControl1->currentIndex() == kLockPage);
    // The editor is asked about only when the lock is the user's own; for any other lock the
    // answer would change nothing.
    const bool here = Lock.Own() && Locks->EditorHolds(item);
    Calling = false;
    LockLabel->setText(Q(LockDescription(Lock, here)));
    // The editor gives its own lock back when it closes.
    ReleaseLock->setEnabled(Lock.Own() && !here);
}

// Tests the conditions again instead of relying on the button being disabled, since the method is
// public.
void TFormObject::ReleaseLockClick() {
    if (!Locks || Calling || !Lock.Own())
        return;
    const TLockInfo lock = Lock;
    Calling = true;
    const std::string why = Locks->ReleaseLockOf(Shown, lock);
    Calling = false;
    // Read again whether or not the release worked, and before the reason is shown: LoadLock
    // overwrites the label, so the reason has to be put in front of its text afterwards.
    LoadLock(true);
    if (!why.empty())
        LockLabel->setText(tr("The lock was not released: %1").arg(Q(ReasonText(why))) + QStringLiteral("\n\n") + LockLabel->text());
}

// Builds up to three lines: who holds the lock, the owner text, and when it ends. heldHere counts
// only for the user's own lock. It uses nothing of the window, hence the translation context named
// by hand.
std::string LockDescription(const TLockInfo &lock, bool heldHere) {
    if (!lock.Locked)
        return S(QCoreApplication::translate("TFormObject", "Not locked through WebDAV."));
    std::string text;
    if (lock.Own())
        text = heldHere ? S(QCoreApplication::translate("TFormObject",
                                                        "Locked through WebDAV by you: Quillet's editor holds the "
                                                        "lock while the object is open, and gives it back when the "
                                                        "window closes."))
                        : S(QCoreApplication::translate("TFormObject",
                                                        "Locked through WebDAV by you (this login), perhaps left "
                                                        "behind by a program that ended without giving it back."));
    else
        text = S(QCoreApplication::translate("TFormObject", "Locked through WebDAV by someone else: the server does "
                                                            "not say who took the lock, nor when."));
    // A given owner is put in quotes, so an owner who really wrote none is told apart from an
    // absent one.
    text += "\n" + Fill(QCoreApplication::translate("TFormObject", "Owner, as its taker gave it: %1"),
                        {lock.Owner.empty() ? S(QCoreApplication::translate("TFormObject", "none"))
                                            : "\"" + lock.Owner + "\""});
    // A negative timeout means no end is known, and the line is left out. The number shown is
    // capped to fit IntToText's 32 bits: 3000000000 seconds would read 2147483647. The end time
    // below is computed from the uncapped value.
    if (lock.TimeoutSeconds >= 0) {
        const std::string seconds = IntToText(int32_t(std::min<long long>(lock.TimeoutSeconds, 2147483647)));
        // An end time can be given only if the moment of taking is known. Taken at 10:00:00 with
        // 1800 seconds, the lock ends at 10:30:00; without TakenAt, or for someone else's lock,
        // only the duration is told.
        if (lock.Own() && lock.TakenAt > 0) {
            const QDateTime until = QDateTime::fromSecsSinceEpoch(qint64(lock.TakenAt + double(lock.TimeoutSeconds)));
            const QDateTime taken = QDateTime::fromSecsSinceEpoch(qint64(lock.TakenAt));
            text += "\n" + Fill(QCoreApplication::translate("TFormObject",
                                                            "It ends %1 seconds after it was taken or last refreshed: "
                                                            "taken at %2, so it ends at %3 unless it was refreshed "
                                                            "since."),
                                {seconds, S(taken.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))),
                                 S(until.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")))});
        } else {
            text += "\n" + Fill(QCoreApplication::translate("TFormObject",
                                                            "It ends %1 seconds after it was taken or last refreshed."),
                                {seconds});
        }
    }
    return text;
}

// Works on the frame, title bar included, and on the part of the screen that task bars and docks
// leave free. A window already whole there is moved by zero.
void TFormObject::KeepOnScreen() {
    const QScreen *display = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!display)
        return;
    const QRect area = display->availableGeometry();
    const QRect frame = frameGeometry();
    // QRect's right() is the last pixel inside, hence the + 1. On an area from 0 to 1919 a frame
    // 240 wide may start at 1680 at most, so one at 1800 moves there. The max keeps the upper
    // limit from falling below the lower, which std::clamp does not allow; a frame wider than the
    // screen is then lined up at the left.
    const int x = std::clamp(frame.left(), area.left(), std::max(area.left(), area.right() + 1 - frame.width()));
    const int y = std::clamp(frame.top(), area.top(), std::max(area.top(), area.bottom() + 1 - frame.height()));
    move(pos() + QPoint(x - frame.left(), y - frame.top()));
}

void TFormObject::PlaceBeside(const QRect &mainFrame) {
    const QScreen *display = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!display)
        return;
    const QRect area = display->availableGeometry();
    const QRect frame = frameGeometry();
    // Right of the main window where the screen has room, else left of it,
    // else over its right edge; level with its top (under its menu bar), so
    // that the status bar, where the messages are, stays in sight.
    int x = mainFrame.right() + 1 + kObjectWindowGap;
    // Take a main window from 100 to 899 and a frame 240 wide: x starts as 908 and the frame would
    // end at 1148. A screen 1920 wide has room for that. One 1024 wide has not, and the left side
    // would need -148, so x becomes 1024 - 240 = 784.
    if (x + frame.width() > area.right() + 1)
        x = mainFrame.left() - kObjectWindowGap - frame.width() >= area.left()
                ? mainFrame.left() - kObjectWindowGap - frame.width()
                : area.right() + 1 - frame.width();
    // The 60 pixels are added only if the main window is more than twice as high: with a frame 200
    // high, a main window of 600 gets them and one of 400 does not.
    const int y = mainFrame.top() + (mainFrame.height() > 2 * frame.height() ? 60 : 0);
    move(pos() + QPoint(x - frame.left(), y - frame.top()));
    // Only the horizontal room was tested above; this also brings the top and bottom into the
    // screen.
    KeepOnScreen();
}

// Empties the page, settles what Sheet holds, then fills the table and the controls from Sheet
// alone. If another host call is running, none of the branches applies: Sheet stays as it was and
// its rows are simply put back.
void TFormObject::LoadProperties() {
    const bool showing = PageControl1->currentIndex() == 1;
    PropertiesGrid->setRowCount(0);
    PropertyValue->clear();
    // Sheet is reset along with the label, so no property of an earlier object can be selected or
    // changed.
    if (!HaveObject || !Host) {
        Sheet = TPropertySheet();
        Sheet.State = TSheetState::NotOwn;
        PropertiesLabel->setText(tr("No object is selected."));
    } else if (!showing) {
        // Read when the page shows.
        Sheet = TPropertySheet();
        PropertiesLabel->clear();
    } else if (!Calling) {
        Calling = true;
        const TItem item = Shown;
        Sheet = Host->PropertiesOf(item);
        Calling = false;
        if (Sheet.State == TSheetState::Shown)
            PropertiesLabel->setText((Sheet.Properties.size() == 1 ? tr("%1: %2 property") : tr("%1: %2 properties"))
                                         .arg(Q(Shown.Path), Q(IntToText(int32_t(Sheet.Properties.size())))));
        else
            PropertiesLabel->setText(Q(ReasonText(Sheet.Why)));
    }
    if (Sheet.State == TSheetState::Shown) {
        PropertiesGrid->setRowCount(int(Sheet.Properties.size()));
        for (int row = 0; row < int(Sheet.Properties.size()); ++row) {
            // Row n of the table is entry n of Sheet.Properties, and SelectedProperty depends on
            // that, so the table must not be sorted on its own.
            const TProperty &p = Sheet.Properties[size_t(row)];
            PropertiesGrid->setItem(row, 0, new QTableWidgetItem(Q(p.Id)));
            PropertiesGrid->setItem(row, 1, new QTableWidgetItem(Q(p.Type)));
            auto *value = new QTableWidgetItem(OneLine(p.Value));
            // The cell shows a value of several lines as one; the tooltip is made from the value
            // itself.
            value->setToolTip(PlainToolTip(p.Value));
            PropertiesGrid->setItem(row, 2, value);
        }
    }
    const bool own = Sheet.State == TSheetState::Shown;
    PropertiesGrid->setEnabled(own);
    NewPropertyId->setEnabled(own);
    NewPropertyType->setEnabled(own);
    NewPropertyValue->setEnabled(own);
    AddProperty->setEnabled(own);
    // Called outright, because filling the table need not change the selection and so may raise no
    // signal. It clears the value box and sets Change and Delete for the new sheet.
    PropertiesGridSelect();
}

// The pointer goes into Sheet and is good only until Sheet is assigned again. Callers that go on
// to a host call therefore copy the property first.
const TProperty *TFormObject::SelectedProperty() const {
    const int row = PropertiesGrid->currentRow();
    // A current row can remain when nothing is selected, so both are tested. The range test covers
    // a selection signal that comes while table and Sheet differ in length.
    if (Sheet.State != TSheetState::Shown || row < 0 || row >= int(Sheet.Properties.size()) ||
        PropertiesGrid->selectedItems().isEmpty())
        return nullptr;
    return &Sheet.Properties[size_t(row)];
}

// Nothing selected leaves the box empty and disabled; a property that cannot be changed is shown
// read-only, so it can still be copied. Change and Delete are decided separately. Text typed but
// not sent is lost when the selection changes.
void TFormObject::PropertiesGridSelect() {
    const TProperty *p = SelectedProperty();
    PropertyValue->setPlainText(p ? Q(p->Value) : QString());
    PropertyValue->setReadOnly(!(p && p->Changeable()));
    PropertyValue->setEnabled(p != nullptr);
    ChangeProperty->setEnabled(p && p->Changeable());
    DeleteProperty->setEnabled(p && p->Deletable());
}

// An empty reason means success, and the count written by LoadProperties stands. A failure is
// written after the reload, which would otherwise replace it.
void TFormObject::AfterChange(const std::string &what, const std::string &why) {
    const QString told = why.empty() ? QString() : tr("%1 not done: %2").arg(Q(what), Q(ReasonText(why)));
    LoadProperties();
    if (!told.isEmpty())
        PropertiesLabel->setText(told);
}

void TFormObject::ChangePropertyClick() {
    const TProperty *p = SelectedProperty();
    if (!p || !p->Changeable() || !Host || Calling)
        return;
    // A copy is needed: AfterChange reloads Sheet, which would leave p pointing at a property that
    // is gone.
    const TProperty property = *p;
    Calling = true;
    const std::string why = Host->ChangePropertyOf(Shown, property, S(PropertyValue->toPlainText()));
    Calling = false;
    // Noted before the reload, which empties the table. The same position is selected again
    // afterwards if it still exists: row 4 is not when only four rows, 0 to 3, come back.
    const int row = PropertiesGrid->currentRow();
    AfterChange(S(tr("Change of %1").arg(Q(property.Id))), why);
    if (row < PropertiesGrid->rowCount())
        PropertiesGrid->selectRow(row);
}

// The id and value go to the host as typed, even when empty; a refusal comes back as the reason.
void TFormObject::AddPropertyClick() {
    if (!Host || Calling || Sheet.State != TSheetState::Shown)
        return;
    const std::string id = S(NewPropertyId->text());
    Calling = true;
    const std::string why =
        Host->AddPropertyTo(Shown, id, S(NewPropertyType->currentText()), S(NewPropertyValue->text()));
    Calling = false;
    AfterChange(S(tr("Adding %1").arg(Q(id))), why);
    // The boxes are emptied only on success, so that a refused id or value can be corrected
    // without typing it again.
    if (why.empty()) {
        NewPropertyId->clear();
        NewPropertyValue->clear();
    }
}

// Works like ChangePropertyClick, but selects no row afterwards: the next property should not slip
// under the Delete button unasked.
void TFormObject::DeletePropertyClick() {
    const TProperty *p = SelectedProperty();
    if (!p || !p->Deletable() || !Host || Calling)
        return;
    const TProperty property = *p;
    Calling = true;
    const std::string why = Host->DeletePropertyOf(Shown, property);
    Calling = false;
    AfterChange(S(tr("Deleting %1").arg(Q(property.Id))), why);
}

void TFormObject::ShowObject(const TItem &item) {
    InfoValues = {"",
                  item.Id,
                  item.Title,
                  item.MetaType,
                  S(tr("%1 bytes").arg(Q(IntToText(item.Size)))),
                  item.DateTime,
                  item.EditFile,
                  item.ContentType};
    for (int row = 0; row < kRows; ++row)
        Info->item(row, 1)->setText(QString::fromStdString(InfoValues[row]));
    // Must be worked out before Shown and HaveObject are set below, or the object would be
    // compared with itself.
    const bool other = !HaveObject || item.Serial != Shown.Serial || item.Path != Shown.Path;
    Shown = item;
    HaveObject = true;
    // The properties are read only while their page shows, and again only
    // for another object: a click on the same node asks nothing more.
    if (other || PageControl1->currentIndex() != 1)
        LoadProperties();
    // The lock as last read, unless its page shows: then read anew.
    LoadLock(PageControl1->currentIndex() == kLockPage);
}

// Gives the value column what the label column and the two frame pixels leave: a grid 220 wide
// with labels of 75 gets 143. A grid too narrow for any rest keeps its old width.
void TFormObject::FormResize() {
    const int width = Info->width() - Info->columnWidth(0) - 2;
    if (width > 0)
        Info->setColumnWidth(1, width);
}

void TFormObject::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    FormResize();
}
