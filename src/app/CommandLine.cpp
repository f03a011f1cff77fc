/*
 * Turns the argument list into a TCommandLine and builds the texts to print for help, version and
 * mistakes. One table of Qt options serves both the parser, which steps over those options and
 * their values, and the list that closes the help text, so the two agree. Parsing prints nothing
 * and ends nothing itself: the first help, version or mistake settles the result, and acting on it
 * is left to the caller. The file lookups behind the version text answer a failure with an empty
 * string, which callers must expect.
 */
#include "app/CommandLine.h"

#include "workbench/Language.h"

#include <QCoreApplication>

#include <climits>
#include <ctime>
#include <sys/stat.h>
#include <unistd.h>

const char *const QuilletVersion = "0.5B";

namespace {

struct TQtOption {
    const char *Name;     // without its dash
    const char *Value;    // what it takes, or nullptr for a switch
    bool AttachedValue;   // also "-name=value"
};

// Qt's documented GUI options (QGuiApplication, QApplication and the X11
// platform), kept to the ones a user of a desktop program reaches for.
const TQtOption QtOptionTable[] = {
    {"platform", "name", false},       {"platformpluginpath", "path", false},
    {"platformtheme", "name", false},  {"plugin", "plugin", false},
    {"display", "display", false},     {"geometry", "geometry", false},
    {"qwindowgeometry", "geometry", false}, {"qwindowicon", "icon", false},
    {"qwindowtitle", "title", false},  {"style", "style", true},
    {"stylesheet", "file", true},      {"reverse", nullptr, false},
    {"widgetcount", nullptr, false},
};

// compare stops at the end of s, so an s shorter than prefix is merely unequal and needs no length
// check.
bool StartsWith(const std::string &s, const std::string &prefix) { return s.compare(0, prefix.size(), prefix) == 0; }

// The Qt option arg names, or nullptr.  Qt reads "--name" as "-name".
const TQtOption *QtOptionOf(const std::string &arg, bool &attached) {
    // arg must not be empty, or substr(1) would throw; the parser passes only arguments that begin
    // with a dash. A lone "-" leaves an empty name, which matches no entry.
    std::string name = arg.substr(StartsWith(arg, "--") ? 2 : 1);
    attached = false;
    const size_t eq = name.find('=');
    if (eq != std::string::npos) {
        name.resize(eq);
        attached = true;
    }
    for (const TQtOption &o : QtOptionTable) {
        if (name != o.Name)
            continue;
        // The caller reports nullptr as an unknown option, so "-platform=xcb" is refused while
        // "-style=fusion" is found.
        if (attached && !o.AttachedValue)
            return nullptr;
        return &o;
    }
    return nullptr;
}

// Starts from a fresh result, so options read before the mistake are dropped.
TCommandLine Mistake(const std::string &error) {
    TCommandLine c;
    c.Action = TCommandLine::Usage;
    c.Error = error;
    return c;
}

}  // namespace

const std::vector<std::string> &QtGuiOptions() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<std::string> options = [] {
        std::vector<std::string> list;
        for (const TQtOption &o : QtOptionTable)
            list.push_back(std::string("-") + o.Name + (o.Value ? std::string(" <") + o.Value + ">" : ""));
        return list;
    }();
    return options;
}

TCommandLine ParseCommandLine(const std::vector<std::string> &args) {
    TCommandLine c;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string &arg = args[i];
        if (arg == "--webEngineArgs")
            break;  // the rest is the web engine's
        if (arg.empty() || arg[0] != '-')
            continue;
        // What follows is not checked: "--help --bogus" gives the help, "--bogus --help" a usage
        // error.
        if (arg == "-h" || arg == "--help") {
            c.Action = TCommandLine::Help;
            return c;
        }
        if (arg == "-v" || arg == "--version") {
            c.Action = TCommandLine::Version;
            return c;
        }
        if (arg == "--settings") {
            if (i + 1 >= args.size() || args[i + 1].empty())
                return Mistake(
                    QCoreApplication::translate("CommandLine", "option --settings needs a file").toStdString());
            // Moves past the file name so that the loop does not read it as an argument. When the
            // option is repeated, the last file wins.
            c.SettingsFile = args[++i];
            continue;
        }
        if (StartsWith(arg, "--settings=")) {
            // 11 is the length of "--settings=".
            c.SettingsFile = arg.substr(11);
            if (c.SettingsFile.empty())
                return Mistake(
                    QCoreApplication::translate("CommandLine", "option --settings needs a file").toStdString());
            continue;
        }
        if (arg == "--no-sandbox") {
            c.NoSandbox = true;
            continue;
        }
        if (arg == "--connect") {
            c.Connect = true;
            continue;
        }
        bool attached = false;
        // Nothing is recorded for a Qt option; it is only recognised, and its separate value
        // skipped. Otherwise the value in "-geometry -0-0" would itself be refused as an unknown
        // option.
        if (const TQtOption *o = QtOptionOf(arg, attached)) {
            if (o->Value && !attached) {
                if (i + 1 >= args.size())
                    return Mistake(Fill(QCoreApplication::translate("CommandLine", "option %1 needs a value"), {arg}));
                ++i;
            }
            continue;
        }
        return Mistake(Fill(QCoreApplication::translate("CommandLine", "unknown option %1"), {arg}));
    }
    return c;
}

std::string HelpText(const std::string &program) {
    std::string text = Fill(QCoreApplication::translate("CommandLine", "Usage: %1 [options]\n"
        "Quillet, a desktop client for the Zope application server.\n"
        "\n"
        "Options:\n"
        "  -h, --help         Displays help on commandline options.\n"
        "  -v, --version      Displays version information.\n"
        "  --settings <file>  Keeps the settings in <file> instead of settings.ini\n"
        "                     beside the program or in ~/.config/Quillet.\n"
        "  --connect          Connects to the server the settings name at start,\n"
        "                     without showing the settings window first.\n"
        "  --no-sandbox       Runs the web view without Chromium's sandbox (as\n"
        "                     root it always does).\n"
        "\n"
        "Qt's own options are accepted too:"), {program});
    // Starting beyond the limit makes the first option open a new line. Each takes a space, its
    // text and a comma: "-platform <name>" has 16 characters, so column goes from 1 to 19.
    size_t column = 80;
    for (const std::string &o : QtGuiOptions()) {
        if (column + 1 + o.size() + 1 > 78) {
            text += "\n ";
            column = 1;
        }
        text += " " + o + ",";
        column += 1 + o.size() + 1;
    }
    // The comma after the last option becomes the full stop.
    text.back() = '.';
    text += "\n" + QCoreApplication::translate("CommandLine",
                                               "See QGuiApplication and QApplication in Qt's documentation for them.\n"
                                               "Arguments after --webEngineArgs go to the web engine (Chromium).\n")
                        .toStdString();
    return text;
}

std::string FileDate(const std::string &path) {
    struct stat st {};
    if (path.empty() || stat(path.c_str(), &st) != 0)
        return "";
    struct tm local {};
    if (!localtime_r(&st.st_mtime, &local))
        return "";
    // Room for eight digits and the terminator; when strftime returns 0 the buffer's contents are
    // unspecified and must not be used.
    char date[16];
    if (strftime(date, sizeof date, "%Y%m%d", &local) == 0)
        return "";
    return date;
}

std::string VersionText(const std::string &exePath) {
    std::string text = std::string("Quillet ") + QuilletVersion;
    const std::string date = FileDate(exePath);
    if (!date.empty())
        text += " " + date;
    return text + "\n";
}

std::string ExecutablePath() {
    char path[PATH_MAX];
    // readlink writes no terminator, so the string is built from the returned length.
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return "";
    return std::string(path, size_t(n));
}

std::string ProgramName(const char *argv0) {
    // A std::string must not be made from a null pointer, so null counts as empty.
    const std::string path = argv0 ? argv0 : "";
    // "/usr/bin/quillet" has its last slash at 8, so the name starts at 9; without a slash it
    // starts at 0. A trailing slash leaves it empty, and the default applies.
    const std::string name = path.substr(path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/') + 1);
    return name.empty() ? "quillet" : name;
}
