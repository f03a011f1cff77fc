#pragma once
// Quillet's command line, read before the GUI exists, so that --help,
// --version and a mistyped option answer without a display and without
// starting the GUI platform or the web engine.  Its texts are translated
// once a core application holds the catalogues (the program's start sees
// to it); before, they are the English ones.

#include <string>
#include <vector>

// The version as the window caption shows it.
extern const char *const QuilletVersion;

struct TCommandLine {
    enum TAction {
        Run,      // start the program
        Help,     // print HelpText to stdout, exit 0
        Version,  // print VersionText to stdout, exit 0
        Usage,    // print Error and HelpText to stderr, exit 2
    };
    TAction Action = Run;
    std::string SettingsFile;  // --settings FILE; empty: the default file
    bool NoSandbox = false;    // --no-sandbox
    bool Connect = false;      // --connect: connect at start, without the settings window
    std::string Error;         // for Usage: what was wrong
};

// Reads the arguments after the program name.  Quillet's own options are
// --help (-h), --version (-v), --settings FILE (or --settings=FILE),
// --connect and --no-sandbox.  Qt's own GUI options (QtGuiOptions) pass through to the
// QApplication, and everything after --webEngineArgs goes to the web engine
// unread.  Any other argument beginning with "-" is a usage error; other
// arguments are ignored.  The first --help or --version decides.
TCommandLine ParseCommandLine(const std::vector<std::string> &args);

// Qt's GUI options Quillet lets through, "-platform <name>" and so on, one
// per entry; Qt takes each with one dash or two.
const std::vector<std::string> &QtGuiOptions();

// The --help text; program is the name to show in its usage line.
std::string HelpText(const std::string &program);

// "Quillet 0.5B yyyymmdd\n": the date is the executable's modification date
// in local time, like the window caption's.  exePath names the executable.
std::string VersionText(const std::string &exePath);

// The modification date of the file as yyyymmdd in local time, or "" when
// the file cannot be read.
std::string FileDate(const std::string &path);

// The name to show for the program: argv0's last path component, or
// "quillet" when argv0 is empty.
std::string ProgramName(const char *argv0);

// The path of the running executable (/proc/self/exe resolved), or "".
std::string ExecutablePath();
