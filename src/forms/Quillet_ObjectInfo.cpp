#include "forms/Quillet_ObjectInfo.h"

#include "lib/ObjectRecord.h"
#include "lib/StringLib.h"

#include <QApplication>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

TFormObject *FormObject = nullptr;

namespace {

constexpr int kRows = 8;

// Keeps the right column filling the grid whenever the grid itself changes
// size, which happens after the form's own resize event has run.
class TGridResizeWatch : public QObject {
public:
    explicit TGridResizeWatch(TFormObject *form) : QObject(form), Form(form) {}
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Resize)
            Form->FormResize();
        return QObject::eventFilter(watched, event);
    }

private:
    TFormObject *Form;
};

}  // namespace

TFormObject::TFormObject(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("FormObject"));
    setWindowTitle(QStringLiteral("Object"));
    setFixedSize(230, 171);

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
    const QColor menu = QApplication::palette().color(QPalette::Window);
    pal.setColor(QPalette::Base, menu);
    pal.setColor(QPalette::AlternateBase, menu);
    Info->setPalette(pal);
    infoLayout->addWidget(Info);
    Info->installEventFilter(new TGridResizeWatch(this));
    PageControl1->addTab(infoPage, QStringLiteral("Info"));

    auto *propertiesPage = new QWidget;
    PropertiesLabel = new QLabel(
        QStringLiteral("not implemented yet but maybe you can help :-) What API call recalls "
                       "their names and values, what call will create them and what call can "
                       "set/change a value"),
        propertiesPage);
    PropertiesLabel->setObjectName(QStringLiteral("PropertiesLabel"));
    PropertiesLabel->setWordWrap(true);
    PropertiesLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    PropertiesLabel->setGeometry(8, 24, 190, 52);
    PageControl1->addTab(propertiesPage, QStringLiteral("Properties"));
    PageControl1->setCurrentIndex(0);

    InfoLabels = {"", "id", "title", "meta type", "size", "last edit", "filename", "content type"};
    InfoValues.assign(kRows, std::string());
    for (int row = 0; row < kRows; ++row) {
        Info->setItem(row, 0, new QTableWidgetItem(QString::fromStdString(InfoLabels[row])));
        Info->setItem(row, 1, new QTableWidgetItem(QString()));
    }
}

void TFormObject::ShowObject(const TItem &item) {
    InfoValues = {"",
                  item.Id,
                  item.Title,
                  item.MetaType,
                  IntToText(item.Size) + " bytes",
                  item.DateTime,
                  item.EditFile,
                  item.ContentType};
    for (int row = 0; row < kRows; ++row)
        Info->item(row, 1)->setText(QString::fromStdString(InfoValues[row]));
}

void TFormObject::FormResize() {
    const int width = Info->width() - Info->columnWidth(0) - 2;
    if (width > 0)
        Info->setColumnWidth(1, width);
}

void TFormObject::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    FormResize();
}
