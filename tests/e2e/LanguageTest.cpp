// The windows' language: under a German locale the program's start installs
// Quillet's German catalogue and Qt's own, and the windows made afterwards
// speak German; for a language without a catalogue nothing is installed and
// every text stays as it is.

#include "Session.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QPushButton>
#include <QCheckBox>
#include <QTabWidget>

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
        {"editor page", [] { return Settings->PageControl->tabText(2); }, "TheEditor", "TheEditor"},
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
};

TEST_F(LanguageTest, GermanLocaleTranslatesTheWindows) {
    ASSERT_TRUE(Restart(QLocale(QLocale::German, QLocale::Germany)));
    for (const TCaption &c : WindowCaptions())
        EXPECT_EQ(c.Text().toStdString(), c.German) << c.What;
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
