/*
 * Builds two windows around a diff view and drives them through functions that their owner sets.
 * In the history window Reload fills the list and fetches the present source; a change of row then
 * runs ShowRow, which fetches that revision and compares the two. A restore goes to the owner and,
 * once taken, runs Reload again. Tree rows and the entries of Listed share one index, so both are
 * filled in the same order. The conflict window gets its two texts at construction and passes the
 * user's choice on.
 */
#include "forms/Quillet_History.h"

#include "forms/QtText.h"
#include "workbench/Language.h"
#include "lib/StringLib.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Zope's DateTime to the second: "2026/12/25 12:43:11 UTC".
std::string ShownTime(const std::string &time) {
    // Cuts the fraction of a second: in "2026/12/25 12:43:11.123 UTC" the dot is at 19 and the
    // next blank at 23, so the text before the dot is joined to " UTC". The blank is sought from
    // the dot on, because the one between date and time comes earlier. A time without a dot, or
    // with no blank after it, is returned unchanged.
    const size_t dot = time.find('.');
    const size_t blank = time.find(' ', dot == std::string::npos ? 0 : dot);
    if (dot == std::string::npos || blank == std::string::npos)
        return time;
    return time.substr(0, dot) + time.substr(blank);
}

}  // namespace

// ---------------------------------------------------------------------------
// History

THistoryDialog::THistoryDialog(QWidget *parent, const std::string &path) : QDialog(parent), Path(path) {
    // The constructor reads nothing: the owner sets ReadHistory, ReadRevision and Restore first
    // and then calls Reload.
    setObjectName(QStringLiteral("HistoryDialog"));
    setWindowTitle(tr("History of %1").arg(Q(path)));
    // Closing deletes the dialog, so it has to be created with new, and a pointer kept to it
    // dangles afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    Heading = new QLabel(this);
    Heading->setWordWrap(true);
    Heading->setTextFormat(Qt::PlainText);
    Revisions = new QTreeWidget(this);
    Revisions->setObjectName(QStringLiteral("Revisions"));
    Revisions->setAccessibleName(tr("Revisions"));
    Revisions->setHeaderLabels({tr("Time"), tr("User"), tr("What the server says")});
    Revisions->setRootIsDecorated(false);
    Revisions->setUniformRowHeights(true);
    Revisions->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    Diff = new TDiffView(this);
    auto *split = new QSplitter(Qt::Vertical, this);
    split->addWidget(Revisions);
    split->addWidget(Diff);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 3);
    RestoreButton = new QPushButton(tr("&Restore this revision"), this);
    RestoreButton->setObjectName(QStringLiteral("RestoreRevision"));
    RestoreButton->setEnabled(false);
    CloseButton = new QPushButton(tr("&Close"), this);
    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(RestoreButton, QDialogButtonBox::ActionRole);
    buttons->addButton(CloseButton, QDialogButtonBox::RejectRole);
    connect(RestoreButton, &QPushButton::clicked, this, &THistoryDialog::RestoreClick);
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);
    // The item is null when the tree loses its current row, as it can when the list is emptied.
    // The item's position in the tree serves as the index into Listed.
    connect(Revisions, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        if (item)
            ShowRow(Revisions->indexOfTopLevelItem(item));
    });
    auto *all = new QVBoxLayout(this);
    all->addWidget(Heading);
    all->addWidget(split, 1);
    all->addWidget(buttons);
    resize(1000, 700);
}

bool THistoryDialog::Reload() {
    // Listed is emptied before the tree, so ShowRow turns down every row number should clearing
    // the tree change the current item. With ShownRow at -1, Shown() answers nullptr until a row
    // has been compared.
    Listed.clear();
    HavePresent = false;
    ShownRow = -1;
    Revisions->clear();
    RestoreButton->setEnabled(false);
    Diff->Clear({});
    const THistory history = ReadHistory ? ReadHistory() : THistory{};
    if (!history.Read) {
        Heading->setText(tr("The history of %1 could not be read: %2").arg(Q(Path), Q(ReasonText(history.Why))));
        return false;
    }
    // No entries is a successful read, hence true. The present source is not fetched, since there
    // is no row to compare it with.
    if (history.Entries.empty()) {
        Heading->setText(tr("This server keeps no history for %1 (its database stores no earlier revisions), so "
                            "there is nothing to compare or restore.")
                             .arg(Q(Path)));
        return true;
    }
    Listed = history.Entries;
    // The tree owns the items and appends them in the order of Listed. Sorting the tree would
    // break the shared index.
    for (const THistoryEntry &e : Listed)
        new QTreeWidgetItem(Revisions, {Q(ShownTime(e.Time)), Q(e.User), Q(e.Description)});
    // The empty key asks for the present source. It is read once here and kept for all rows, so a
    // later change on the server shows up only after another Reload.
    const TSource present = ReadRevision ? ReadRevision({}) : TSource{};
    HavePresent = present.Result == xrOk;
    Present = present.Text;
    Heading->setText(tr("%1 revision(s) of %2, newest first. Select one to compare it with the source on the "
                        "server now.")
                         .arg(Q(IntToText(int32_t(Listed.size()))), Q(Path)));
    // This replaces the heading just set. The result stays true because the history itself was
    // read, but ShowRow then has nothing to compare a revision with.
    if (!HavePresent)
        Heading->setText(tr("The present source of %1 could not be read: %2").arg(Q(Path), Q(ReasonText(present.Why))));
    return true;
}

void THistoryDialog::SelectRevision(int row) {
    // Making the row current is enough: the tree's signal calls ShowRow. A row out of range is
    // ignored, and one that is already current sends no signal.
    if (row >= 0 && row < Revisions->topLevelItemCount())
        Revisions->setCurrentItem(Revisions->topLevelItem(row));
}

const THistoryEntry *THistoryDialog::Shown() const {
    // The pointer leads into Listed and is good only until the next Reload. A row whose source
    // could not be read is not shown, so it gives nullptr even while it is selected in the tree.
    return ShownRow >= 0 && ShownRow < int(Listed.size()) ? &Listed[size_t(ShownRow)] : nullptr;
}

void THistoryDialog::ShowRow(int row) {
    // A row already shown is not fetched again.
    if (row < 0 || row >= int(Listed.size()) || row == ShownRow)
        return;
    // Cleared before the read, so that either failure below leaves no revision shown and nothing
    // to restore. As ShownRow is not set then, coming back to the row tries the read again.
    ShownRow = -1;
    RestoreButton->setEnabled(false);
    const THistoryEntry entry = Listed[size_t(row)];
    const TSource revision = ReadRevision ? ReadRevision(entry.Key) : TSource{};
    if (revision.Result != xrOk) {
        Diff->Clear(Fill(tr("The revision of %1 could not be read: %2"), {ShownTime(entry.Time), ReasonText(revision.Why)}));
        return;
    }
    if (!HavePresent) {
        Diff->Clear(S(tr("The present source could not be read.")));
        return;
    }
    // Set only once both texts are at hand; from here on Shown() names this revision and
    // RestoreClick can act on it.
    ShownRow = row;
    Diff->ShowTexts(revision.Text, Present, S(tr("Revision of %1 (%2)").arg(Q(ShownTime(entry.Time)), Q(entry.User))),
                    S(tr("On the server now")));
    // The newest revision is the present source: nothing to restore.
    RestoreButton->setEnabled(row > 0);
}

void THistoryDialog::RestoreClick() {
    const THistoryEntry *entry = Shown();
    if (!entry || !Restore)
        return;
    // A copy, because Reload empties Listed, which entry points into, and the time is still needed
    // after it.
    const THistoryEntry chosen = *entry;
    // The message comes after Reload, which clears the diff view. If Restore answers false, the
    // list and the comparison stay as they were; if Reload fails, its heading tells why.
    if (Restore(chosen) && Reload())
        Diff->Clear(Fill(tr("Restored: the revision of %1 is the source on the server now."), {ShownTime(chosen.Time)}));
}

// ---------------------------------------------------------------------------
// Theirs against mine

TTheirsDialog::TTheirsDialog(QWidget *parent, const std::string &path, const std::string &theirs,
                             const std::string &mine, bool canTake)
    : QDialog(parent), Path(path) {
    setObjectName(QStringLiteral("TheirsDialog"));
    setWindowTitle(tr("%1: the server's text against yours").arg(Q(path)));
    setAttribute(Qt::WA_DeleteOnClose);
    Heading = new QLabel(tr("Someone changed %1 on the server since Quillet last fetched or stored it. Their text "
                            "is on the left, yours on the right.")
                             .arg(Q(path)),
                         this);
    Heading->setWordWrap(true);
    Heading->setTextFormat(Qt::PlainText);
    Diff = new TDiffView(this);
    // The class fills the diff only here, so what the user types in the editor afterwards does not
    // appear on the right.
    Diff->ShowTexts(theirs, mine, S(tr("Theirs (on the server)")), S(tr("Mine (not stored)")));
    TakeTheirsButton = new QPushButton(tr("&Take theirs"), this);
    TakeTheirsButton->setObjectName(QStringLiteral("TakeTheirs"));
    KeepMineButton = new QPushButton(tr("&Keep mine"), this);
    KeepMineButton->setObjectName(QStringLiteral("KeepMine"));
    MergeButton = new QPushButton(tr("&Merge by hand"), this);
    MergeButton->setObjectName(QStringLiteral("MergeByHand"));
    // Without an editor window or working file to receive the text, "Keep mine" is the one button
    // left.
    TakeTheirsButton->setVisible(canTake);
    MergeButton->setVisible(canTake);
    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(TakeTheirsButton, QDialogButtonBox::ActionRole);
    buttons->addButton(MergeButton, QDialogButtonBox::ActionRole);
    buttons->addButton(KeepMineButton, QDialogButtonBox::RejectRole);
    connect(TakeTheirsButton, &QPushButton::clicked, this, &TTheirsDialog::TakeTheirsClick);
    connect(KeepMineButton, &QPushButton::clicked, this, &TTheirsDialog::KeepMineClick);
    connect(MergeButton, &QPushButton::clicked, this, &TTheirsDialog::MergeClick);
    auto *all = new QVBoxLayout(this);
    all->addWidget(Heading);
    all->addWidget(Diff, 1);
    all->addWidget(buttons);
    resize(1000, 600);
}

void TTheirsDialog::TakeTheirsClick() {
    // The owner acts before the dialog closes, and its false keeps the dialog open. With no
    // function set, the dialog just closes as accepted.
    if (OnTakeTheirs && !OnTakeTheirs())
        return;
    accept();
}

// After MergeClick the same button reads "Close" and still ends here, so a rejected result does
// not tell whether the user merged; Merging() does.
void TTheirsDialog::KeepMineClick() { reject(); }

void TTheirsDialog::MergeClick() {
    if (OnMerge)
        OnMerge();
    // The dialog stays open as a reference beside the editor. Both buttons that could take or
    // merge again are hidden, which leaves only the one that closes.
    InMerge = true;
    Heading->setText(tr("Merging %1 by hand: bring what you keep of theirs (left) into your text in the editor, "
                        "then save. Your next save asks nothing more about their change.")
                         .arg(Q(Path)));
    TakeTheirsButton->hide();
    MergeButton->hide();
    KeepMineButton->setText(tr("&Close"));
}
