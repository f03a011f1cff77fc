#include "forms/RunCmd.h"

#include "lib/Errors.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <cerrno>
#include <cstring>

namespace {

// Why a program could not be started, in the system's words where they can
// be known without starting it.
std::string StartFailure(const QString &program, const QProcess &process) {
    const bool hasPath = program.contains(QLatin1Char('/'));
    const QString found = hasPath ? program : QStandardPaths::findExecutable(program);
    if (found.isEmpty())
        return std::strerror(ENOENT);
    const QFileInfo info(found);
    if (!info.exists())
        return std::strerror(ENOENT);
    if (info.isDir())
        return std::strerror(EISDIR);
    if (!info.isExecutable())
        return std::strerror(EACCES);
    const std::string reason = process.errorString().toStdString();
    return reason.empty() ? std::string("the program failed to start") : reason;
}

}  // namespace

void RunProgram(const std::string &program, const std::string &argument) {
    // No shell runs: the program text is split as a shell would split it, so
    // it can carry options of its own, but nothing in the argument (an id or
    // a path) is ever read as a command.
    QStringList words = QProcess::splitCommand(QString::fromStdString(program));
    if (words.isEmpty())
        throw EOSError("Cannot run program '" + program + "': no program given");
    const QString name = words.takeFirst();
    if (!argument.empty())
        words << QString::fromStdString(argument);

    QProcess process;
    process.setProgram(name);
    process.setArguments(words);
    if (!process.startDetached())
        throw EOSError("Cannot run program '" + name.toStdString() + "': " +
                       StartFailure(name, process));
}

void ShellOpen(const std::string &file) {
    // The desktop reports what it cannot open.
    QProcess::startDetached(QStringLiteral("xdg-open"), {QString::fromStdString(file)});
}
