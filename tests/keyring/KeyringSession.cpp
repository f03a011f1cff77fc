/*
 * Drives the test session's Secret Service from outside, by shell commands and by signals to the
 * process named in KEYRING_DAEMON_PID. Commands go through CommandOutput, and the callers judge
 * the text it returns, since exit codes are not passed on. Ending or replacing the daemon takes
 * effect some time after the request, so those helpers poll the bus before they return. Failures
 * are reported as gtest failures in the running case.
 */
#include "KeyringSession.h"

#include "lib/StringLib.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <sys/stat.h>
#include <thread>

namespace {

pid_t DaemonPid() {
    const std::string pid = GetEnvVar("KEYRING_DAEMON_PID");
    EXPECT_FALSE(pid.empty()) << "not in keyring_session.sh";
    return pid.empty() ? 0 : pid_t(std::stol(pid));
}

// The single quotes keep spaces and dollar signs from the shell.
std::string Attributes(const TKeyringEntry &entry) {
    return "program Quillet host '" + entry.Host + "' port '" + entry.Port + "' user '" + entry.UserName + "'";
}

// Gives gdbus's whole reply, not a bare number, so it serves only for comparing owners. It is
// empty when nobody owns the name.
std::string SecretsOwnerPid() {
    return Trim(CommandOutput(
        "gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus "
        "--method org.freedesktop.DBus.GetConnectionUnixProcessID org.freedesktop.secrets 2>/dev/null"));
}

bool SecretsNameOwned() {
    return CommandOutput("gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus "
                         "--method org.freedesktop.DBus.NameHasOwner org.freedesktop.secrets")
               .find("true") != std::string::npos;
}

}  // namespace

bool InKeyringSession() { return !GetEnvVar("KEYRING_DAEMON_PID").empty(); }

std::string CommandOutput(const std::string &command) {
    std::string out;
    FILE *pipe = popen(command.c_str(), "r");
    if (!pipe) {
        ADD_FAILURE() << "cannot run " << command;
        return out;
    }
    char buffer[4096];
    size_t n = 0;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        out.append(buffer, n);
    pclose(pipe);
    return out;
}

std::string SecretToolLookup(const TKeyringEntry &entry) {
    return CommandOutput("secret-tool lookup " + Attributes(entry));
}

void SecretToolStore(const TKeyringEntry &entry, const std::string &password) {
    // printf %s adds no newline, which would otherwise become part of the stored password.
    CommandOutput("printf %s '" + password + "' | secret-tool store --label='" + KeyringLabel(entry) + "' " +
                  Attributes(entry));
}

std::string SecretToolLabels(const TKeyringEntry &entry) {
    std::string labels;
    for (const std::string &line : SplitLines(CommandOutput("secret-tool search --all " + Attributes(entry) + " 2>&1")))
        if (line.rfind("label = ", 0) == 0)
            labels += line.substr(8) + "\n";
    return labels;
}

void LockLoginKeyring() {
    const std::string answer =
        CommandOutput("gdbus call --session --dest org.freedesktop.secrets --object-path /org/freedesktop/secrets "
                      "--method org.freedesktop.Secret.Service.Lock "
                      "\"[objectpath '/org/freedesktop/secrets/collection/login']\"");
    // The reply lists what was locked at once, so the collection's path in it proves the lock.
    ASSERT_NE(answer.find("collection/login"), std::string::npos) << answer;
}

void EndKeyringDaemon() {
    ASSERT_EQ(kill(DaemonPid(), SIGTERM), 0);
    // SIGTERM returns before the daemon is gone. 200 waits of 50 ms allow about 10 seconds.
    for (int i = 0; i < 200 && SecretsNameOwned(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_FALSE(SecretsNameOwned());
}

void StopKeyringDaemon() { ASSERT_EQ(kill(DaemonPid(), SIGSTOP), 0); }

void ContinueKeyringDaemon() { kill(DaemonPid(), SIGCONT); }

void ReplaceWithEmptyKeyringDaemon() {
    const std::string empty = GetEnvVar("HOME") + "/empty";
    mkdir(empty.c_str(), 0700);
    const std::string before = SecretsOwnerPid();
    CommandOutput("XDG_DATA_HOME='" + empty + "' gnome-keyring-daemon --replace --components=secrets </dev/null 2>&1");
    // Between the two daemons the name may have no owner, so an empty reply counts as not yet
    // replaced.
    for (int i = 0; i < 200 && (SecretsOwnerPid().empty() || SecretsOwnerPid() == before); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_NE(SecretsOwnerPid(), before);
    ASSERT_FALSE(SecretsOwnerPid().empty());
}

bool KeyringAskedForPrompt() {
    struct stat st {};
    // The log's mere existence is the sign; its content is not read.
    return stat(GetEnvVar("KEYRING_PROMPT_LOG").c_str(), &st) == 0;
}
