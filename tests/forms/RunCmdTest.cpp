// Starting other programs: a real script records the arguments it was given.

#include "lib/Errors.h"
#include "forms/RunCmd.h"
#include "support/TestPrompts.h"

#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Writes an executable shell script that puts the number of its arguments
// and then each argument on a line of its own into argv.txt beside itself.
// The file appears at once and complete, so a reader never sees half of it.
QString WriteRecorder(const QString &dir, const QString &name) {
    const QString path = dir + QLatin1Char('/') + name;
    QFile script(path);
    EXPECT_TRUE(script.open(QIODevice::WriteOnly));
    // The directory comes from $0, so argv.txt lands beside the script whatever the working
    // directory is. Leading with the count tells one argument holding a line break from two
    // arguments.
    script.write("#!/bin/sh\n"
                 "out=\"$(dirname \"$0\")/argv.txt\"\n"
                 "{ echo \"$#\"; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > \"$out.tmp\"\n"
                 "mv \"$out.tmp\" \"$out\"\n");
    // Closing writes out the buffered text, and Linux refuses to execute a file that is still open
    // for writing.
    script.close();
    script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                          QFileDevice::ExeOwner);
    return path;
}

// Waits for the script's file, since the program runs on its own. On a timeout the single line
// returned matches no expected list, so the comparison fails with a readable reason.
std::vector<std::string> RecordedArguments(const QString &dir) {
    QFile file(dir + QStringLiteral("/argv.txt"));
    if (!WaitFor([&] { return file.exists(); }))
        return {"the program did not run"};
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    std::vector<std::string> lines;
    for (const QByteArray &line : file.readAll().split('\n'))
        lines.push_back(line.toStdString());
    lines.pop_back();  // after the last line break
    return lines;
}

std::string Quoted(const QString &path) { return "\"" + path.toStdString() + "\""; }

}  // namespace

TEST(RunProgram, passesTheArgumentAsOneWordAfterTheProgramsOwnOptions) {
    struct Case {
        const char *name;
        // A function rather than a text, because the script's path is known only once the loop has
        // made its directory.
        std::string (*program)(const QString &script);
        std::string argument;
        std::vector<std::string> recorded;
    };
    // The first recorded line is the count: "--opt", "two words" and "file.html" make 3. Under sh
    // the script's path is sh's own operand, so only "-x" and "a b" count, making 2.
    const std::vector<Case> cases = {
        {"argument with blanks and shell syntax",
         [](const QString &s) { return Quoted(s); }, "/tmp/my dir/1_a; touch pwned $(id).html",
         {"1", "/tmp/my dir/1_a; touch pwned $(id).html"}},
        {"program text with options of its own",
         [](const QString &s) { return Quoted(s) + " --opt \"two words\""; }, "file.html",
         {"3", "--opt", "two words", "file.html"}},
        {"program started through sh",
         [](const QString &s) { return "sh " + Quoted(s) + " -x"; }, "a b",
         {"2", "-x", "a b"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh directory for each case, so an argv.txt left by the previous one cannot end the
        // wait early.
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        QDir().mkpath(dir.path() + QStringLiteral("/with blank"));
        const QString base = dir.path() + QStringLiteral("/with blank");
        const QString script = WriteRecorder(base, QStringLiteral("record.sh"));
        RunProgram(c.program(script), c.argument);
        EXPECT_EQ(RecordedArguments(base), c.recorded);
        EXPECT_FALSE(QFile::exists(base + QStringLiteral("/pwned")));
    }
}

TEST(RunProgram, aProgramThatCannotStartRaisesTheSystemsReason) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString plain = dir.path() + QStringLiteral("/not-executable.sh");
    QFile file(plain);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\n");
    file.close();
    // Without any execute bit the start is refused even for root, so this case does not depend on
    // who runs the tests.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    struct Case {
        std::string program;
        std::string message;
    };
    // The message names the program without its options: "-n" is missing from the first one.
    const std::vector<Case> cases = {
        {"/nonexistent/editor -n",
         "Cannot run program '/nonexistent/editor': No such file or directory"},
        {"quillet-no-such-editor", "Cannot run program 'quillet-no-such-editor': No such file or directory"},
        {plain.toStdString(),
         "Cannot run program '" + plain.toStdString() + "': Permission denied"},
    };
    for (const Case &c : cases) {
        try {
            RunProgram(c.program, "file.html");
            // Records the failure without throwing, so the remaining cases still run.
            ADD_FAILURE() << c.program << " started";
        } catch (const EOSError &e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
    // A program text of blanks alone names nothing to start and must raise the same type.
    EXPECT_THROW(RunProgram("  ", "file.html"), EOSError);
}

TEST(ShellOpen, aDesktopWithoutXdgOpenIsNoError) {
    QTemporaryDir empty;
    ASSERT_TRUE(empty.isValid());
    // Copied into a string, because setenv may invalidate the pointer getenv returned.
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    // With an empty directory as the whole PATH, no xdg-open can be found by name.
    setenv("PATH", empty.path().toUtf8().constData(), 1);
    EXPECT_NO_THROW(ShellOpen("/tmp/some file.html"));
    // Later tests in this process look programs up by PATH too. EXPECT_NO_THROW catches what is
    // thrown, so this line is reached even on failure.
    setenv("PATH", path.c_str(), 1);
}
