// The windows' language: under a German locale the program's start installs
// Quillet's German catalogue and Qt's own, and the windows made afterwards
// speak German, also in what they say at run time (questions, refusals with
// the server's reason, the status bar, the find window); for a language
// without a catalogue nothing is installed and every text stays as it is.

#include "Session.h"

#include "forms/Quillet_FindInFolder.h"
#include "forms/Quillet_OpenEdits.h"
#include "forms/Quillet_TextFiles.h"
#include "workbench/Language.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QPushButton>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSet>
#include <QTabWidget>
#include <QPlainTextEdit>
#include <QTest>
#include <QTreeWidget>
#include <QXmlStreamReader>

#include <functional>

namespace {

struct TCaption {
    const char *What;
    std::function<QString()> Text;
    const char *English;
    const char *German;
};

std::vector<TCaption> WindowCaptions() {
    return {
        {"main menu", [] { return MainForm->Settings1->title(); }, "&Options", "&Optionen"},
        {"settings item", [] { return MainForm->MenuItem_Prefs->text(); }, "&Settings...", "&Einstellungen..."},
        {"edit command", [] { return MainForm->Edit->text(); }, "&Edit source", "Quelltext &bearbeiten"},
        {"find command", [] { return MainForm->Find_in_folder->text(); }, "&Find in folder\u2026",
         "Im Ordner &suchen\u2026"},
        {"tree's name", [] { return MainForm->TreeView->accessibleName(); }, "Objects of the server",
         "Objekte des Servers"},
        {"settings title", [] { return Settings->windowTitle(); }, "Settings for Quillet",
         "Einstellungen für Quillet"},
        {"connect button", [] { return Settings->Connect->text(); }, "&Connect", "&Verbinden"},
        {"save button", [] { return Settings->Save->text(); }, "&Save", "&Speichern"},
        {"exit button", [] { return Settings->Exit->text(); }, "E&xit", "&Beenden"},
        {"HTTPS box", [] { return Settings->UseHttps->text(); }, "Use HTTPS", "HTTPS verwenden"},
        {"open edits dock", [] { return MainForm->OpenEdits->windowTitle(); }, "Open edits", "Offene Bearbeitungen"},
        {"editor page", [] { return Settings->PageControl->tabText(2); }, "TheEditor", "TheEditor"},
        {"help page's first heading",
         [] {
             const QString page = QString::fromStdString(HelpPageText());
             const qsizetype at = page.indexOf(QStringLiteral("<h3>")) + 4;
             return page.mid(at, page.indexOf(QStringLiteral("</h3>"), at) - at);
         },
         "What you need", "Was Sie brauchen"},
        // Qt's own, for its dialogs' standard buttons.
        {"Qt's cancel", [] { return QCoreApplication::translate("QPlatformTheme", "Cancel"); }, "Cancel",
         "Abbrechen"},
    };
}

}  // namespace

class LanguageTest : public SessionTest {
protected:
    // The windows made anew with the translations of locale installed, as
    // the program's start installs them before it makes its windows.
    bool Restart(const QLocale &locale) {
        DestroyWindows();
        const bool installed = InstallTranslations(locale);
        CreateWindows(Temp.path().toStdString() + "/settings.ini");
        return installed;
    }
    void TearDown() override {
        RemoveTranslations();
        SessionTest::TearDown();
    }

    // What Quillet says at run time, each on a fresh connection to a folder
    // with one DTML Method: the text of the message box, the status bar or
    // the find window.
    struct TSaying {
        const char *What;
        std::function<std::string(LanguageTest &)> Say;
        std::string English;
        std::string German;
    };
    static std::vector<TSaying> Sayings() {
        const auto lastMessage = [](LanguageTest &t) {
            return t.Answers->Messages.empty() ? std::string("(no message)") : t.Answers->Messages.back().Text;
        };
        return {
            {"a question",
             [=](LanguageTest &t) {
                 t.Answers->Answers.push_back(mrNo);
                 t.SelectPath("/a/m");
                 Trigger("Del_object");
                 return lastMessage(t);
             },
             "You are about to delete object 'm'\nAre you sure ?",
             "Sie sind dabei, das Objekt \u201em\u201c zu l\u00f6schen.\nSind Sie sicher?"},
            {"a message",
             [=](LanguageTest &t) {
                 t.SelectPath("/a");
                 Trigger("History");
                 return lastMessage(t);
             },
             "Quillet shows the history of DTML Methods and Documents, Page Templates, Scripts (Python) and Files; "
             "/a is a Folder.",
             "Quillet zeigt den Verlauf von DTML Methods und Documents, Page Templates, Scripts (Python) und Files; "
             "/a ist ein Objekt vom Typ Folder."},
            // The session's reason within the window's sentence; what the
            // server said in it stays as it said it.
            {"a refusal with the server's reason",
             [=](LanguageTest &t) {
                 t.Zope().LockAs("/a/m");
                 t.Answers->Answers.push_back(mrYes);
                 t.SelectPath("/a/m");
                 Trigger("Del_object");
                 return lastMessage(t);
             },
             "The object /a/m was not deleted: the server answered with an error page (Object \"m\" is locked.).",
             "Das Objekt /a/m wurde nicht gel\u00f6scht: der Server antwortete mit einer Fehlerseite (Object \"m\" is "
             "locked.)."},
            {"the connection's reason in the status bar",
             [](LanguageTest &t) {
                 t.PointSettingsAt(t.Zope().Port(), "admin", "wrong");
                 MainForm->ConnectToServer();
                 return MainForm->PanelText(4);
             },
             "Login refused", "Anmeldung abgelehnt"},
            // The workbench's warning, and the open edits' state with the
            // reason in it.
            {"a store refused",
             [=](LanguageTest &t) {
                 MainForm->Bench.Settings.EditBy = TEditBy::TheEditor;
                 t.SelectPath("/a/m");
                 MainForm->TreeViewDblClick();
                 if (MainForm->Editors.empty())
                     return std::string("(no editor window)");
                 TTheEditor *w = MainForm->Editors.front();
                 t.Zope().LockAs("/a/m");
                 w->Memo->selectAll();
                 w->Memo->insertPlainText(QStringLiteral("<p>n</p>\n"));
                 w->SaveClick();
                 QTreeWidget *edits = MainForm->OpenEdits->EditsList;
                 return lastMessage(t) + "\n" +
                        (edits->topLevelItemCount() ? edits->topLevelItem(0)->text(3).toStdString() : "(no row)");
             },
             "The source of /a/m was not stored: the server answered with an error page (This DTML Method is "
             "locked.).\nrefused: the server answered with an error page (This DTML Method is locked.)",
             "Der Quelltext von /a/m wurde nicht gespeichert: der Server antwortete mit einer Fehlerseite (This DTML "
             "Method is locked.).\nabgelehnt: der Server antwortete mit einer Fehlerseite (This DTML Method is "
             "locked.)"},
            {"the find window's count",
             [](LanguageTest &t) {
                 t.SelectPath("/a");
                 Trigger("Find_in_folder");
                 TFindInFolder *w = MainForm->FindWindow;
                 if (!w)
                     return std::string("(no find window)");
                 w->FindText->setText(QStringLiteral("<p>"));
                 QTest::keyClick(w->FindText, Qt::Key_Return);
                 return w->Status->text().toStdString();
             },
             "1 line found.", "1 Zeile gefunden."},
        };
    }
    // Each saying under locale, compared with what it is to say there.
    void ExpectSayings(const QLocale &locale, bool german) {
        for (const TSaying &c : Sayings()) {
            SCOPED_TRACE(c.What);
            Restart(locale);
            Zope().Load(Root({Folder("a", {Method("m", "<p>m</p>\n", "M")})}));
            Connect();
            ASSERT_NE(SelectPath("/a"), nullptr);
            MainForm->TreeViewDblClick();
            Answers->Messages.clear();
            EXPECT_EQ(c.Say(*this), german ? c.German : c.English);
        }
    }
};

TEST_F(LanguageTest, GermanLocaleTranslatesTheWindows) {
    ASSERT_TRUE(Restart(QLocale(QLocale::German, QLocale::Germany)));
    for (const TCaption &c : WindowCaptions())
        EXPECT_EQ(c.Text().toStdString(), c.German) << c.What;
}

TEST_F(LanguageTest, GermanLocaleTranslatesWhatTheWindowsSay_DoubleOnly) {
    ExpectSayings(QLocale(QLocale::German, QLocale::Germany), true);
}

TEST_F(LanguageTest, EnglishLocaleKeepsWhatTheWindowsSay_DoubleOnly) {
    ExpectSayings(QLocale(QLocale::English, QLocale::UnitedStates), false);
}

// The reasons the layers beneath give, as the windows show them: a pattern's
// fixed words translated, a reason inside a reason too, and the names and
// the server's words in them as they came (a % or a pattern's words among
// them included); a text of no pattern as it is.  Without a catalogue each
// comes out as it went in.
TEST_F(LanguageTest, ReasonsAreToldInTheWindowsLanguageAndTheServersWordsStay) {
    const std::vector<std::pair<std::string, std::string>> reasons = {
        {"the server answered 404.", "der Server antwortete 404."},
        {"the server answered 400 (Bad %1 request).", "der Server antwortete 400 (Bad %1 request)."},
        {"the server reported a fault (Login refused).", "der Server meldete einen Fehler (Login refused)."},
        {"The properties could not be read: propertyMap: the server did not answer.",
         "Die Eigenschaften konnten nicht gelesen werden: propertyMap: der Server hat nicht geantwortet."},
        {"Listing /a/b ... 12 KB of 40 KB received", "/a/b wird aufgelistet ... 12 KB von 40 KB empfangen"},
        {"Reading /a [x] (y) ... 812 bytes received", "/a [x] (y) wird gelesen ... 812 Bytes empfangen"},
        {"Zope said something of its own.", "Zope said something of its own."},
        // Sizes with the language's decimal sign, alone and inside a reason.
        {"1.9 KB", "1,9 KB"},
        {"Listing /a/b ... 1.5 MB received", "/a/b wird aufgelistet ... 1,5 MB empfangen"},
        {"its working file 3-m.dtml holds 1.2 MB, more than the server takes for a DTML Method (1.0 MB at most). "
         "The file stays as it is; a smaller version of it is stored as usual.",
         "seine Arbeitsdatei 3-m.dtml enthält 1,2 MB, mehr als der Server für ein DTML Method annimmt (höchstens "
         "1,0 MB). Die Datei bleibt, wie sie ist; eine kleinere Fassung davon wird wie üblich gespeichert."},
    };
    ASSERT_TRUE(Restart(QLocale(QLocale::German, QLocale::Germany)));
    for (const auto &[english, german] : reasons)
        EXPECT_EQ(ReasonText(english), german);
    RemoveTranslations();
    for (const auto &[english, german] : reasons)
        EXPECT_EQ(ReasonText(english), english);
}

// The catalogue as lupdate left it at build time: every text of the
// program translated (none unfinished), none kept that the program no
// longer has, and each translation with the places (%1, ...) of its text.
TEST(GermanCatalogue, TranslatesEveryTextWithItsPlaces) {
    QFile file(QStringLiteral(QUILLET_GERMAN_TS));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << QUILLET_GERMAN_TS;
    QXmlStreamReader xml(&file);
    static const QRegularExpression place(QStringLiteral("%\\d"));
    const auto places = [](const QString &text) {
        QStringList found;
        for (auto m = place.globalMatch(text); m.hasNext();)
            found << m.next().captured();
        found.sort();
        return found;
    };
    QString context, source;
    int messages = 0;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const auto name = xml.name();
        if (name == u"name") {
            context = xml.readElementText();
        } else if (name == u"source") {
            source = xml.readElementText();
        } else if (name == u"translation") {
            const QString type = xml.attributes().value(QStringLiteral("type")).toString();
            const QString text = xml.readElementText();
            ++messages;
            const std::string where = context.toStdString() + ": " + source.toStdString();
            EXPECT_TRUE(type.isEmpty()) << type.toStdString() << " " << where;
            EXPECT_FALSE(text.isEmpty()) << where;
            EXPECT_EQ(places(text), places(source)) << where;
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_GT(messages, 0);
}

TEST_F(LanguageTest, OtherLocalesAndNoneKeepTheEnglishTexts) {
    for (const QLocale &locale : {QLocale(QLocale::English, QLocale::UnitedStates),
                                  QLocale(QLocale::French, QLocale::France), QLocale::c()}) {
        EXPECT_FALSE(Restart(locale)) << locale.name().toStdString();
        for (const TCaption &c : WindowCaptions())
            EXPECT_EQ(c.Text().toStdString(), c.English) << c.What << " under " << locale.name().toStdString();
    }
    // And once German has been removed again.
    ASSERT_TRUE(Restart(QLocale(QLocale::German, QLocale::Germany)));
    RemoveTranslations();
    Restart(QLocale::c());
    for (const TCaption &c : WindowCaptions())
        EXPECT_EQ(c.Text().toStdString(), c.English) << c.What;
}
