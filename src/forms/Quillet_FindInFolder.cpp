/*
 * Lets the user type a search, hands it to callbacks and lists the matches as they are delivered.
 * FindClick() empties the list and calls OnFind; the owner reads the public fields, then feeds
 * rows through AddResult() and brackets the work with SetRunning(). Each row stores its line
 * twice, as plain text and as markup built by MarkedLine(), and the delegate paints the markup.
 * Activating a row sends its path and line number to OnOpen. The IsRunning flag blocks a second
 * search and decides what Esc does.
 */
#include "forms/Quillet_FindInFolder.h"

#include "forms/QtText.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTextDocument>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The text column draws its line as markup: the matches in bold.
class TMarkedDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Draws in two passes: the style paints the cell without text, so background, selection and
    // focus look native, then a text document paints the markup on top.
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QString marked = index.data(TFindInFolder::MarkedRole).toString();
        // Without this the style would draw the plain line too, and the marked one would lie over
        // it.
        opt.text.clear();
        QStyle *style = opt.widget ? opt.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
        QTextDocument doc;
        doc.setDocumentMargin(0);
        doc.setDefaultFont(opt.font);
        doc.setHtml(marked);
        const QRect text = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, opt.widget);
        painter->save();
        // Moves the origin to the cell's text area and centres the document vertically: in a cell
        // 20 pixels high, a document of 16 starts 2 pixels down. The clip below is set after the
        // move, so it is in the new coordinates and keeps long lines inside the column.
        painter->translate(text.topLeft() + QPoint(0, (text.height() - int(doc.size().height())) / 2));
        painter->setClipRect(QRect(QPoint(0, 0), text.size()));
        QAbstractTextDocumentLayout::PaintContext context;
        context.palette = opt.palette;
        // The document takes its text colour from this palette and knows nothing of selection, so
        // a selected row needs the highlighted colour put in by hand.
        if (opt.state & QStyle::State_Selected)
            context.palette.setColor(QPalette::Text, opt.palette.color(QPalette::HighlightedText));
        doc.documentLayout()->draw(painter, context);
        // The view uses the same painter for the next cells, so the shift and the clip must not
        // remain.
        painter->restore();
    }
};

// The line as markup: escaped, tabs as blanks, each match in bold.  The
// offsets are bytes of the UTF-8 line; a match is cut at whole characters.
QString MarkedLine(const std::string &line, const std::vector<std::pair<size_t, size_t>> &marks) {
    // Pieces are cut from the raw bytes and escaped one by one, since escaping the whole line
    // first would shift the offsets. For "a<b" with the mark (2, 1) the body becomes "a&lt;"
    // followed by a bold "b".
    QString out;
    size_t at = 0;
    auto plain = [](const std::string &bytes) { return Q(bytes).toHtmlEscaped().replace(u'\t', u' '); };
    for (const auto &[start, length] : marks) {
        // Marks are expected in ascending order. One that begins inside the previous match or runs
        // past the line's end is dropped: after (2, 3), at is 5, so (3, 1) is skipped and its text
        // stays as already written.
        if (start < at || start + length > line.size())
            continue;
        out += plain(line.substr(at, start - at));
        out += QStringLiteral("<b>") + plain(line.substr(start, length)) + QStringLiteral("</b>");
        at = start + length;
    }
    out += plain(line.substr(at));
    // Without "pre", runs of blanks would collapse and indentation would be lost.
    return QStringLiteral("<span style=\"white-space: pre\">") + out + QStringLiteral("</span>");
}

}  // namespace

TFindInFolder::TFindInFolder(QWidget *parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("FindInFolder"));
    setWindowTitle(tr("Find in folder"));
    resize(640, 360);

    auto *label = new QLabel(tr("&Find:"), this);
    FindText = new QLineEdit(this);
    FindText->setObjectName(QStringLiteral("FindText"));
    label->setBuddy(FindText);
    FindButton = new QPushButton(tr("Find"), this);
    FindButton->setObjectName(QStringLiteral("FindButton"));
    MatchCase = new QCheckBox(tr("Match &case"), this);
    MatchCase->setObjectName(QStringLiteral("MatchCase"));
    WholeWord = new QCheckBox(tr("&Whole word"), this);
    WholeWord->setObjectName(QStringLiteral("WholeWord"));

    Results = new QTreeWidget(this);
    Results->setObjectName(QStringLiteral("Results"));
    Results->setAccessibleName(tr("Matches"));
    Results->setColumnCount(3);
    Results->setHeaderLabels({tr("Object"), tr("Line"), tr("Text")});
    Results->setRootIsDecorated(false);
    // Lets the tree measure one row and use that height for all, which suits a long list; rows
    // must therefore stay one line high.
    Results->setUniformRowHeights(true);
    Results->setSelectionMode(QAbstractItemView::SingleSelection);
    // The view does not take ownership of a delegate, so the tree is made its parent.
    Results->setItemDelegateForColumn(2, new TMarkedDelegate(Results));
    Results->header()->setStretchLastSection(true);
    Results->setColumnWidth(0, 200);
    Results->setColumnWidth(1, 50);

    Status = new QLabel(this);
    Status->setObjectName(QStringLiteral("Status"));
    Status->setTextFormat(Qt::PlainText);

    auto *top = new QHBoxLayout;
    top->addWidget(label);
    top->addWidget(FindText, 1);
    top->addWidget(FindButton);
    auto *options = new QHBoxLayout;
    options->addWidget(MatchCase);
    options->addWidget(WholeWord);
    options->addStretch(1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(options);
    layout->addWidget(Results, 1);
    layout->addWidget(Status);

    // Esc stops the running search, as it does in the main window (see
    // TBusyWait); between searches it closes the window.
    setProperty("EscStopsRequest", true);

    connect(FindText, &QLineEdit::returnPressed, this, [this] { FindClick(); });
    connect(FindButton, &QPushButton::clicked, this, [this] { FindClick(); });
    // Return and a double click both activate a row.
    connect(Results, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem *row, int) { OpenRow(row); });
}

void TFindInFolder::SetFolder(const std::string &path) {
    // The path is kept as given, so Folder() still returns an empty string where the caption shows
    // "/".
    FolderPath = path;
    setWindowTitle(tr("Find in folder ") + Q(path.empty() ? std::string("/") : path));
}

void TFindInFolder::FindClick() {
    // The disabled button does not stop Return in the text field, so a running search is checked
    // for here as well.
    if (IsRunning || FindText->text().isEmpty())
        return;
    Results->clear();
    Status->clear();
    if (OnFind)
        OnFind();
}

void TFindInFolder::OpenRow(QTreeWidgetItem *row) {
    if (!row || !OnOpen)
        return;
    // Reads the target back from the row's first two columns, so changing what those columns show
    // changes what gets opened.
    OnOpen(S(row->text(0)), row->data(1, Qt::DisplayRole).toInt());
}

void TFindInFolder::AddResult(const std::string &path, int line, const std::string &text,
                              const std::vector<std::pair<size_t, size_t>> &marks) {
    auto *row = new QTreeWidgetItem(Results);
    row->setText(0, Q(path));
    // Stored as a number, not text, so OpenRow() can read it back with toInt().
    row->setData(1, Qt::DisplayRole, line);
    row->setText(2, Q(text));
    row->setData(2, MarkedRole, MarkedLine(text, marks));
    row->setToolTip(0, PlainToolTip(path));
    // Makes the first match current so the keyboard can start from it; later rows leave the user's
    // selection alone.
    if (Results->topLevelItemCount() == 1)
        Results->setCurrentItem(row);
}

void TFindInFolder::keyPressEvent(QKeyEvent *event) {
    // During a search Esc goes to the base class and the window stays open. Closing merely hides
    // the window, so its results are still there when it is shown again.
    if (event->key() == Qt::Key_Escape && !IsRunning) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TFindInFolder::SetStatus(const std::string &text) { Status->setText(Q(text)); }

void TFindInFolder::SetRunning(bool running) {
    // Every true must be followed by a false, also when a search fails or is stopped; otherwise
    // FindClick() keeps returning early and Esc no longer closes the window.
    IsRunning = running;
    FindButton->setEnabled(!running);
}
