// The command line: Quillet's options, Qt's options let through, the rest
// refused; the help and version texts.

#include "app/Application.h"
#include "app/CommandLine.h"

#include <QCoreApplication>
#include <QLocale>
#include <QString>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>
#include <vector>

namespace {

using Args = std::vector<std::string>;

// Flattens a parse result into one string, so a table row can check the action, file, switches and
// error in a single comparison. "settings=" is written even when no file was given, and the rest
// only when set: --connect --settings d.ini gives "Run settings=d.ini connect".
std::string Describe(const TCommandLine &c) {
    // Indexed by the Action value, so the names must stay in the order of the enumerators; an
    // action added without a name here would read past the array.
    static const char *const names[] = {"Run", "Help", "Version", "Usage"};
    return std::string(names[c.Action]) + " settings=" + c.SettingsFile + (c.NoSandbox ? " no-sandbox" : "") +
           (c.Connect ? " connect" : "") +
           (c.Error.empty() ? "" : " error=" + c.Error);
}

// Each line of the text (which ends with a line break) at most 79
// characters wide.
void ExpectLinesFitATerminal(const std::string &text) {
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find('\n', start);
        // Has to stop the function rather than just report: with end at npos, end + 1 wraps to 0
        // and the loop would start over without end.
        ASSERT_NE(end, std::string::npos) << "the text ends with a newline";
        // Measured as a QString because size() of the UTF-8 text counts bytes: an umlaut in the
        // German help is two bytes but one character.
        EXPECT_LE(QString::fromStdString(text.substr(start, end - start)).size(), 79) << text.substr(start, end - start);
        start = end + 1;
    }
}

}  // namespace

TEST(CommandLine, readsQuilletsOptions) {
    struct Row {
        Args In;
        std::string Out;
    };
    // Among repeated --settings the last wins, and the argument after it is taken as the file even
    // if it starts with a dash. Of --help and --version the first decides, and a bad option behind
    // it is no longer reported.
    const std::vector<Row> rows = {
        {{}, "Run settings="},
        {{"--connect", "--settings", "d.ini"}, "Run settings=d.ini connect"},
        {{"--settings", "/tmp/a.ini"}, "Run settings=/tmp/a.ini"},
        {{"--settings=/tmp/b.ini"}, "Run settings=/tmp/b.ini"},
        {{"--settings", "/tmp/a.ini", "--settings=/tmp/b.ini"}, "Run settings=/tmp/b.ini"},
        {{"--settings", "-odd-name.ini"}, "Run settings=-odd-name.ini"},
        {{"--no-sandbox"}, "Run settings= no-sandbox"},
        {{"--help"}, "Help settings="},
        {{"-h"}, "Help settings="},
        {{"--version"}, "Version settings="},
        {{"-v"}, "Version settings="},
        {{"--version", "--help"}, "Version settings="},
        {{"--help", "--bogus"}, "Help settings="},
        {{"--settings"}, "Usage settings= error=option --settings needs a file"},
        {{"--settings="}, "Usage settings= error=option --settings needs a file"},
        {{"--settings", ""}, "Usage settings= error=option --settings needs a file"},
    };
    for (const Row &r : rows) {
        // The first row has no arguments, so In[0] would not exist for it.
        SCOPED_TRACE(r.In.empty() ? std::string("(none)") : r.In[0]);
        EXPECT_EQ(Describe(ParseCommandLine(r.In)), r.Out);
    }
}

TEST(CommandLine, letsQtsGuiOptionsThroughWithTheirValues) {
    // Qt's options pass with one dash or two. The form with "=" is accepted here for -style and
    // -stylesheet; the next test shows -platform=xcb refused.
    const std::vector<Args> accepted = {
        {"-platform", "offscreen"},     {"--platform", "xcb"},         {"-display", ":1"},
        {"-geometry", "800x600+0+0"},   {"-qwindowgeometry", "640x480"}, {"-style", "Fusion"},
        {"-style=Fusion"},              {"--style=Fusion"},            {"-stylesheet", "a.qss"},
        {"-stylesheet=a.qss"},          {"-reverse"},                  {"--reverse"},
        {"-widgetcount"},               {"-platformtheme", "gtk3"},    {"-qwindowtitle", "T"},
        {"-qwindowicon", "q.png"},      {"-plugin", "evdevkeyboard"},  {"-platformpluginpath", "/p"},
        // a value that looks like an option is the option's value
        {"-qwindowtitle", "--bogus", "--settings", "s.ini"},
        // everything after --webEngineArgs is the web engine's
        {"--webEngineArgs", "--no-sandbox", "--enable-logging", "--bogus"},
        // plain arguments are ignored
        {"file.txt"},
    };
    for (const Args &a : accepted) {
        SCOPED_TRACE(a[0]);
        const TCommandLine c = ParseCommandLine(a);
        EXPECT_EQ(c.Action, TCommandLine::Run) << c.Error;
    }
    // Run alone would not show where each argument went: here --bogus is consumed as the window
    // title, and reading resumes at --settings.
    EXPECT_EQ(ParseCommandLine({"-qwindowtitle", "--bogus", "--settings", "s.ini"}).SettingsFile, "s.ini");
}

TEST(CommandLine, refusesAnyOtherOption) {
    struct Row {
        Args In;
        std::string Error;
    };
    // Spelling must match exactly, in case, number of dashes and any "=" part. An option that
    // needs a value is refused when it comes last.
    const std::vector<Row> rows = {
        {{"--bogus"}, "unknown option --bogus"},
        {{"-x"}, "unknown option -x"},
        {{"-"}, "unknown option -"},
        {{"--"}, "unknown option --"},
        {{"-settings", "a.ini"}, "unknown option -settings"},
        {{"--Help"}, "unknown option --Help"},
        {{"-platform=xcb"}, "unknown option -platform=xcb"},
        {{"---platform", "xcb"}, "unknown option ---platform"},
        {{"--no-sandbox=1"}, "unknown option --no-sandbox=1"},
        {{"-platform"}, "option -platform needs a value"},
        {{"--settings", "a.ini", "-style"}, "option -style needs a value"},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.In[0]);
        const TCommandLine c = ParseCommandLine(r.In);
        EXPECT_EQ(c.Action, TCommandLine::Usage);
        EXPECT_EQ(c.Error, r.Error);
    }
}

TEST(CommandLine, helpNamesEveryOptionOnLinesThatFitATerminal) {
    const std::string help = HelpText("quillet");
    // rfind from position 0 can match only at the very start, so this is a prefix test.
    EXPECT_EQ(help.rfind("Usage: quillet [options]\n", 0), 0u) << help;
    for (const char *o : {"-h, --help", "-v, --version", "--settings <file>", "--no-sandbox", "--webEngineArgs"})
        EXPECT_NE(help.find(o), std::string::npos) << o;
    // Ties the help to the list of Qt options: one added to the list must also appear in the text,
    // here and in the translated one below.
    for (const std::string &o : QtGuiOptions())
        EXPECT_NE(help.find(o), std::string::npos) << o;
    ExpectLinesFitATerminal(help);
    EXPECT_EQ(HelpText("qlt").rfind("Usage: qlt [options]\n", 0), 0u);
}

TEST(CommandLine, helpAndMistakesSpeakTheLanguageOfTheCataloguesInstalled) {
    // QCoreApplication keeps a reference to argc and uses argv for its whole life, so these are
    // declared before it and outlive it.
    int argc = 1;
    char name[] = "quillet";
    char *argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    // The locale is given explicitly, so the result does not depend on the machine's language.
    // Without the German catalogues the case ends here.
    ASSERT_TRUE(InstallTranslations(QLocale(QLocale::German, QLocale::Germany)));
    const std::string help = HelpText("qlt");
    EXPECT_EQ(help.rfind("Aufruf: qlt [Optionen]\n", 0), 0u) << help;
    for (const std::string &o : QtGuiOptions())
        EXPECT_NE(help.find(o), std::string::npos) << o;
    ExpectLinesFitATerminal(help);
    EXPECT_EQ(ParseCommandLine({"--frobnicate"}).Error, "unbekannte Option --frobnicate");
    EXPECT_EQ(ParseCommandLine({"--settings"}).Error, "Die Option --settings braucht eine Datei");
    // Translations hold for the whole process, so they are taken out again, and the English texts
    // must return for cases that run later.
    RemoveTranslations();
    EXPECT_EQ(HelpText("qlt").rfind("Usage: qlt [options]\n", 0), 0u);
    EXPECT_EQ(ParseCommandLine({"--frobnicate"}).Error, "unknown option --frobnicate");
}

TEST(CommandLine, versionGivesTheExecutablesModificationDate) {
    // A writable array, because mkdtemp puts the generated name over the X's.
    char dir[] = "/tmp/quillet-cmdline-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string file = std::string(dir) + "/quillet";
    std::ofstream(file) << "x";
    struct tm when {};
    // tm_year counts from 1900 and tm_mon from 0, so month 2 is March and the date reads 20210304.
    // Noon keeps a clock change of an hour from moving the day, and tm_isdst -1 lets mktime work
    // out summer time itself.
    when.tm_year = 2021 - 1900;
    when.tm_mon = 2;
    when.tm_mday = 4;
    when.tm_hour = 12;
    when.tm_isdst = -1;
    const utimbuf times{mktime(&when), mktime(&when)};
    ASSERT_EQ(utime(file.c_str(), &times), 0);
    EXPECT_EQ(FileDate(file), "20210304");
    EXPECT_EQ(VersionText(file), "Quillet 0.5B 20210304\n");
    EXPECT_EQ(FileDate(file + ".missing"), "");
    // Without a date the space before it goes too, and the line break stays.
    EXPECT_EQ(VersionText(file + ".missing"), "Quillet 0.5B\n");
    // The file goes first, since rmdir removes only an empty directory.
    unlink(file.c_str());
    rmdir(dir);
}

TEST(CommandLine, programNameIsTheLastPathComponent) {
    EXPECT_EQ(ProgramName("/usr/local/bin/quillet"), "quillet");
    EXPECT_EQ(ProgramName("./build/quillet"), "quillet");
    EXPECT_EQ(ProgramName("quillet"), "quillet");
    // With no path to take a name from, empty or null, the fixed name stands in.
    EXPECT_EQ(ProgramName(""), "quillet");
    EXPECT_EQ(ProgramName(nullptr), "quillet");
    // The path depends on where the test was built, so only its presence is checked.
    EXPECT_FALSE(ExecutablePath().empty());
}
