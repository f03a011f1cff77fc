// What a server sends is shown as it stands wherever it shows: the status
// bar's panels and their tooltips, the running request's progress, the
// object window's values.  Qt reads a label of the automatic format, and
// every tooltip, as markup whenever Qt::mightBeRichText takes it for some,
// so that a server's "<b>" would turn bold and its "<img>" load a picture.

#include "EditFixture.h"

#include "forms/Quillet_ObjectInfo.h"

#include <QLabel>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextDocument>
#include <QTimer>

namespace {

// An id holds no slash; a value anything.
const std::string kId = "<b>x<i>y";
const std::string kValue = "<b>x</b><img src=q.png> & <a href=\"h\">link</a>";

// The text a user reads where text of this format is shown.
std::string Seen(const QString &text, Qt::TextFormat format) {
    if (format == Qt::PlainText || (format == Qt::AutoText && !Qt::mightBeRichText(text)))
        return text.toStdString();
    QTextDocument document;
    document.setHtml(text);
    return document.toPlainText().toStdString();
}

std::string Seen(const QLabel *label) { return Seen(label->text(), label->textFormat()); }
std::string SeenToolTip(const QString &tip) { return Seen(tip, Qt::AutoText); }

}  // namespace

class PlainTextTest : public EditTest {};

TEST_F(PlainTextTest, TheStatusBarShowsServerTextAsItStands) {
    Connect();
    for (int panel = 0; panel < 5; ++panel) {
        SCOPED_TRACE(panel);
        MainForm->SetPanelText(panel, kValue);
        auto *label = MainForm->findChild<QLabel *>(QStringLiteral("Panel%1").arg(panel));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(Seen(label), kValue);
    }
}

TEST_F(PlainTextTest, AFolderOfTheServersNamingShowsAsItStands_DoubleOnly) {
    Zope().Load(Served({WithProperties(Folder(kId, {Method("m")}),
                                       {Property("p", "string", QString::fromStdString(kValue))})}));
    Connect();
    ExpandFolder("/" + kId);
    ASSERT_EQ(Captions(Node("/" + kId)), std::vector<std::string>{"m"});

    // A listing that breaks off names the folder in the last panel.
    const std::string cut = "_id_m=m\ntitle_m=";
    Zope().Craft("/" + kId + "/QuilletProbe", "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " +
                                                  std::to_string(cut.size()) + "\r\n\r\n" + cut);
    MainForm->RebuildNode(Node("/" + kId));
    const std::string panel = MainForm->PanelText(4);
    EXPECT_NE(panel.find(kId), std::string::npos) << panel;
    EXPECT_EQ(Seen(MainForm->findChild<QLabel *>(QStringLiteral("Panel4"))), panel);

    // While a listing hangs, its progress names the folder.
    auto *progress = MainForm->findChild<QLabel *>(QStringLiteral("CallProgress"));
    ASSERT_NE(progress, nullptr);
    std::string shown, seen;
    Zope().Craft("/" + kId + "/QuilletProbe", "", ZopeDouble::TCraft::Hang);
    QTimer::singleShot(800, MainForm, [&] {
        shown = progress->text().toStdString();
        seen = Seen(progress);
        Trigger("MenuItem_Stop");
    });
    MainForm->RebuildNode(Node("/" + kId));
    EXPECT_EQ(shown.rfind("Listing /" + kId + " ...", 0), 0u) << shown;
    EXPECT_EQ(seen, shown);

    // The object window's value, in its grid line and its tooltip.
    SelectPath("/" + kId);
    MainForm->TreeViewClick();
    FormObject->findChild<QTabWidget *>(QStringLiteral("PageControl1"))->setCurrentIndex(1);
    QTableWidget *grid = FormObject->findChild<QTableWidget *>(QStringLiteral("PropertiesGrid"));
    ASSERT_NE(grid, nullptr);
    int row = 0;
    while (row < grid->rowCount() && grid->item(row, 0)->text().toStdString() != "p")
        ++row;
    ASSERT_LT(row, grid->rowCount());
    EXPECT_EQ(grid->item(row, 2)->text().toStdString(), kValue);
    EXPECT_EQ(SeenToolTip(grid->item(row, 2)->toolTip()), kValue);
}

TEST_F(PlainTextTest, TheLastPanelsTooltipShowsTheConnectionsProblemAsItStands) {
    // The problem names the host as the settings hold it.
    PointSettingsAt(Zope().Port());
    MainForm->Bench.Settings.Hostname = "<b>127.0.0.1";
    MainForm->ConnectToServer();
    const std::string panel = MainForm->PanelText(4);
    EXPECT_NE(panel.find("<b>127.0.0.1"), std::string::npos) << panel;
    auto *label = MainForm->findChild<QLabel *>(QStringLiteral("Panel4"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(Seen(label), panel);
    EXPECT_EQ(SeenToolTip(label->toolTip()), panel);
}
