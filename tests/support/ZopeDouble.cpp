/*
 * Runs a Python server as a child process for each ZopeDouble and drives it over HTTP. The
 * constructor builds the command line, spawns the child with pipes on its stdin and stdout, and
 * reads the port from its first line; nothing else works before that. From then on everything a
 * test asks goes through Control(), which turns a failed transfer or a status other than 200 into
 * an exception. The lookups by path fetch the whole tree anew each time, so they show the server's
 * present state. Stop() ends the child, from the destructor or from a constructor that failed
 * midway.
 */
#include "support/ZopeDouble.h"

#include "support/RealZope.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QString>

#include <curl/curl.h>

#include <cerrno>
#include <cstdlib>
#include <chrono>
#include <csignal>
#include <cstring>
#include <mutex>
#include <stdexcept>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

// The double prints "PORT <n>" once it listens; a slow machine gets time
// enough to start Python, a broken script fails the test instead of hanging.
constexpr int StartTimeoutMs = 30000;

std::string ReadPortLine(int fd) {
    std::string line;
    // One deadline covers the whole line, so output that trickles in does not extend the wait.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(StartTimeoutMs);
    while (line.find('\n') == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0)
            throw std::runtime_error("Zope double did not report its port in time");
        pollfd p{fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, int(left));
        if (ready < 0 && errno == EINTR)
            continue;
        // A poll that timed out goes round once more, and the check at the top then throws.
        if (ready <= 0)
            continue;
        char buf[256];
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        // End of file means the child has closed its stdout, normally by exiting; what it had said
        // so far goes into the message.
        if (n <= 0)
            throw std::runtime_error("Zope double exited before it reported its port: " + line);
        line.append(buf, size_t(n));
    }
    // "PORT 8080\n" comes back as "PORT 8080"; anything read after the newline is dropped.
    return line.substr(0, line.find('\n'));
}

// Has to return the full size, or curl stops the transfer with a write error.
size_t CollectBody(char *data, size_t size, size_t count, void *user) {
    static_cast<std::string *>(user)->append(data, size * count);
    return size * count;
}

// curl's global setup belongs once in a process, however many doubles are made and from whatever
// thread.
void GlobalCurlInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

QJsonDocument ParseJson(const std::string &text, const std::string &what) {
    QJsonParseError err{};
    QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(text), &err);
    // The message quotes 200 bytes at most, as a whole tree could be long.
    if (err.error != QJsonParseError::NoError)
        throw std::runtime_error("Zope double sent bad JSON for " + what + ": " + text.substr(0, 200));
    return doc;
}

}  // namespace

ZopeDouble::ZopeDouble() : ZopeDouble(Options()) {}

bool ZopeDouble::RunsOnRealZope() {
    // Only the directory variable counts. With QUILLET_REAL_ZOPE alone, RealZope is available but
    // this class still starts the double.
    const char *dir = std::getenv("QUILLET_REAL_ZOPE_DIR");
    return dir && *dir;
}

// On the real server the server itself is asked and the options play no part. Otherwise this
// repeats the condition under which the constructor passes --no-xmlrpc, so the two must change
// together; a later Configure() is not reflected.
bool ZopeDouble::SpeaksXmlRpc() const {
    if (RunsOnRealZope())
        return RealZope::Instance().XmlRpc();
    const char *xmlrpc = std::getenv("QUILLET_DOUBLE_XMLRPC");
    return Opt.XmlRpc && !(xmlrpc && std::string(xmlrpc) == "off");
}

std::vector<std::string> ZopeDouble::RealFrontArguments() {
    RealZope &zope = RealZope::Instance();
    if (!zope.Available())
        throw std::runtime_error("this run is against the real Zope, but " + zope.Why());
    // What only the double can be: the case belongs in the double's run
    // alone (its name says DoubleOnly), or on the real server with XML-RPC
    // off alone (HttpOnly).
    if (Opt.OldZope)
        throw std::runtime_error("a real Zope cannot be an older Zope here; only the double can (name the case "
                                 "...DoubleOnly)");
    // The server is asked only when the case wants XML-RPC off; a case that leaves it on is
    // accepted by either kind of server.
    if (!Opt.XmlRpc && RealZope::Instance().XmlRpc())
        throw std::runtime_error("this real Zope has XML-RPC on; a case for a server with XML-RPC off runs on "
                                 "the real Zope with XML-RPC off (name the case ...HttpOnly) or on the double "
                                 "(...DoubleOnly)");
    // An empty viewer name passes, since it asks for no second user.
    if (Opt.User != "admin" || (Opt.Viewer != "viewer" && !Opt.Viewer.empty()))
        throw std::runtime_error("the real Zope knows the users admin and viewer only");
    // Overwrites what the test gave, so that Opts() hands out passwords the real server accepts.
    Opt.Password = "admin";
    Opt.ViewerPassword = "viewer";
    return {QUILLET_PYTHON, QUILLET_REAL_FRONT, "--port", "0", "--zope", zope.Address()};
}

ZopeDouble::ZopeDouble(const Options &options) : Opt(options) {
    // Comes before RealFrontArguments(), which may already use curl to ask the real server about
    // XML-RPC.
    GlobalCurlInit();

    std::vector<std::string> args;
    if (RunsOnRealZope())
        args = RealFrontArguments();
    else
        args = {QUILLET_PYTHON, QUILLET_ZOPE_DOUBLE, "--port", "0"};
    if (RunsOnRealZope()) {
        // The users are the real server's own.
    } else if (!Opt.User.empty()) {
        args.insert(args.end(), {"--user", Opt.User, "--password", Opt.Password});
    }
    // The double knows viewer/viewer unless told otherwise; an empty name
    // switches the second user off.
    if (!RunsOnRealZope())
        args.insert(args.end(), {"--viewer", Opt.Viewer, "--viewer-password", Opt.ViewerPassword});
    if (Opt.OldZope)
        args.push_back("--old-zope");
    // QUILLET_DOUBLE_XMLRPC=off: every double of the run answers as a
    // server with XML-RPC switched off, so that the suites run once over
    // plain HTTP.
    const char *xmlrpc = std::getenv("QUILLET_DOUBLE_XMLRPC");
    if (!Opt.XmlRpc || (xmlrpc && std::string(xmlrpc) == "off"))
        args.push_back("--no-xmlrpc");
    // The certificate path alone decides on HTTPS, here and in Origin(); the key must come with
    // it.
    if (!Opt.TlsCert.empty())
        args.insert(args.end(), {"--tls-cert", Opt.TlsCert, "--tls-key", Opt.TlsKey});
    // argv points into the strings of args, so args must not change from here until the spawn.
    std::vector<char *> argv;
    for (auto &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    // stdin stays open for the double's lifetime: if this process dies
    // without running the destructor, the double sees end of file and exits.
    int inPipe[2];
    int outPipe[2];
    // Close-on-exec keeps the original pipe ends out of children. A child that inherited the write
    // end of its own stdin would never see end of file there.
    if (::pipe2(inPipe, O_CLOEXEC) != 0 || ::pipe2(outPipe, O_CLOEXEC) != 0)
        throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The copies made by dup2 do not carry close-on-exec, so exactly these two ends reach the
    // child, as its stdin and stdout.
    posix_spawn_file_actions_adddup2(&actions, inPipe[0], 0);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
    pid_t pid = 0;
    // Unlike posix_spawnp this does not search PATH, so the interpreter has to be given as a path.
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    // The child's ends are closed in this process next. If the write end of its stdout stayed open
    // here, ReadPortLine() would see no end of file from a child that died and would wait out its
    // full time.
    posix_spawn_file_actions_destroy(&actions);
    ::close(inPipe[0]);
    ::close(outPipe[1]);
    if (rc != 0) {
        ::close(inPipe[1]);
        ::close(outPipe[0]);
        throw std::runtime_error(std::string("cannot start the Zope double: ") + std::strerror(rc));
    }
    // Set before the port is read, because Stop() in the handler below needs both to end the
    // child.
    Pid = pid;
    StdinFd = inPipe[1];

    try {
        const std::string line = ReadPortLine(outPipe[0]);
        // rfind with position 0 tests for a prefix only. From "PORT 8080" the text after the fifth
        // character, "8080", becomes the port; stoi throws when there is no number, which ends in
        // the same handler.
        if (line.rfind("PORT ", 0) != 0)
            throw std::runtime_error("Zope double said \"" + line + "\" instead of its port");
        PortNumber = std::stoi(line.substr(5));
    } catch (...) {
        ::close(outPipe[0]);
        // The destructor does not run for an object whose constructor throws, so the child has to
        // be ended here.
        Stop();
        throw;
    }
    ::close(outPipe[0]);
}

ZopeDouble::~ZopeDouble() { Stop(); }

// Can be called again without effect: the -1 and the 0 mark what is already done.
void ZopeDouble::Stop() {
    if (StdinFd >= 0) {
        ::close(StdinFd);
        StdinFd = -1;
    }
    if (Pid > 0) {
        ::kill(pid_t(Pid), SIGTERM);
        // Waits without a time limit until the child is gone, so no zombie is left. An interrupted
        // wait is taken up again.
        int status = 0;
        while (::waitpid(pid_t(Pid), &status, 0) < 0 && errno == EINTR) {
        }
        // Once reaped, the process number may be given to another process, which a second kill
        // would hit.
        Pid = 0;
    }
}

// The body is sent for "POST" only; with any other verb curl does its default GET and body is
// ignored.
std::string ZopeDouble::Control(const std::string &verb, const std::string &what, const std::string &body) {
    CURL *h = curl_easy_init();
    if (!h)
        throw std::runtime_error("curl_easy_init failed");
    const std::string url = Origin() + "/__double__/" + what;
    std::string answer;
    curl_slist *headers = nullptr;
    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    // The control requests go over loopback to the child started here and
    // carry nothing secret; the certificate, which the tests change under
    // them, is what the tests check through the client, not here.
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 0L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 0L);
    // Goes past any proxy named in the environment, which could not reach this machine's loopback
    // address.
    curl_easy_setopt(h, CURLOPT_NOPROXY, "*");
    // Keeps curl from using signals for its timeouts, which would be a hazard in a process with
    // several threads.
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, 10000L);
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, 60000L);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, CollectBody);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &answer);
    if (verb == "POST") {
        headers = curl_slist_append(headers, "Content-Type: application/json");
        // A header name without a value removes the header. curl would otherwise add "Expect:
        // 100-continue" to larger bodies and wait for a reply before sending them.
        headers = curl_slist_append(headers, "Expect:");
        curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers);
        curl_easy_setopt(h, CURLOPT_POST, 1L);
        // curl keeps the pointer and does not copy, so body must last until the transfer is done.
        // With the size given as well, the body need not end at a null byte.
        curl_easy_setopt(h, CURLOPT_POSTFIELDS, body.data());
        curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(body.size()));
    }
    const CURLcode rc = curl_easy_perform(h);
    long status = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(h);
    curl_slist_free_all(headers);
    if (rc != CURLE_OK)
        throw std::runtime_error("Zope double control " + what + ": " + curl_easy_strerror(rc));
    // The server's own text goes into the exception, so that a refused control request explains
    // itself in the test's output.
    if (status != 200)
        throw std::runtime_error("Zope double control " + what + " answered " + std::to_string(status) +
                                 ": " + answer);
    return answer;
}

void ZopeDouble::Load(const QJsonObject &tree) {
    Control("POST", "load", QJsonDocument(tree).toJson(QJsonDocument::Compact).toStdString());
}

QJsonObject ZopeDouble::Tree() { return ParseJson(Control("GET", "tree", ""), "tree").object(); }

std::optional<QJsonObject> ZopeDouble::Object(const std::string &path) {
    // The walk below runs on this one snapshot, so it needs a single request whatever the depth.
    QJsonObject node = Tree();
    size_t pos = 0;
    // "/a/m" gives an empty segment, which is skipped, then "a", then "m". An empty path or "/"
    // has no other segments and returns the root itself.
    while (pos <= path.size()) {
        size_t slash = path.find('/', pos);
        if (slash == std::string::npos)
            slash = path.size();
        const std::string id = path.substr(pos, slash - pos);
        pos = slash + 1;
        if (id.empty())
            continue;   // the server skips empty path segments as well
        bool found = false;
        // An object without children gives an empty array here, so going on below it ends as not
        // found.
        const QJsonArray children = node.value(QStringLiteral("children")).toArray();
        for (const QJsonValue &child : children) {
            const QJsonObject c = child.toObject();
            if (c.value(QStringLiteral("id")).toString().toStdString() == id) {
                // children is an array of its own, so replacing node does not disturb it, and the
                // loop is left at once.
                node = c;
                found = true;
                break;
            }
        }
        if (!found)
            return std::nullopt;
    }
    return node;
}

std::optional<std::string> ZopeDouble::Source(const std::string &path) {
    const auto node = Object(path);
    // A missing object and one that has no source look the same to the caller.
    if (!node || !node->contains(QStringLiteral("source")))
        return std::nullopt;
    return node->value(QStringLiteral("source")).toString().toStdString();
}

std::optional<std::string> ZopeDouble::Data(const std::string &path) {
    const auto node = Object(path);
    if (!node)
        return std::nullopt;
    // The encoded form goes first, as it can hold bytes that a JSON string cannot.
    if (node->contains(QStringLiteral("data_b64")))
        return QByteArray::fromBase64(node->value(QStringLiteral("data_b64")).toString().toLatin1()).toStdString();
    if (node->contains(QStringLiteral("data")))
        return node->value(QStringLiteral("data")).toString().toStdString();
    return std::nullopt;
}

std::string ZopeDouble::Field(const std::string &path, const std::string &name) {
    const auto node = Object(path);
    // A missing object, a missing field and a value that is no string, such as a numeric "size",
    // all come back as an empty string.
    return node ? node->value(QString::fromStdString(name)).toString().toStdString() : std::string();
}

std::vector<std::string> ZopeDouble::ChildIds(const std::string &path) {
    std::vector<std::string> ids;
    const auto node = Object(path);
    // An empty list thus stands for a missing object as well as for one without children; Object()
    // tells them apart.
    if (!node)
        return ids;
    const QJsonArray children = node->value(QStringLiteral("children")).toArray();
    for (const QJsonValue &child : children)
        ids.push_back(child.toObject().value(QStringLiteral("id")).toString().toStdString());
    return ids;
}

QJsonArray ZopeDouble::Requests() { return ParseJson(Control("GET", "requests", ""), "requests").array(); }

void ZopeDouble::ResetLog() { Control("POST", "reset-log", "{}"); }

std::vector<std::string> ZopeDouble::RequestLines() {
    std::vector<std::string> lines;
    const QJsonArray log = Requests();
    for (const QJsonValue &entry : log) {
        const QJsonObject r = entry.toObject();
        std::string line = r.value(QStringLiteral("method")).toString().toStdString() + " " +
                           r.value(QStringLiteral("path")).toString().toStdString();
        const std::string method = r.value(QStringLiteral("xmlrpc_method")).toString().toStdString();
        // A request without an XML-RPC method keeps its two-word form, with no trailing space.
        if (!method.empty())
            line += " " + method;
        lines.push_back(line);
    }
    return lines;
}

void ZopeDouble::Configure(const QJsonObject &config) {
    Control("POST", "config", QJsonDocument(config).toJson(QJsonDocument::Compact).toStdString());
}

std::string ZopeDouble::Origin() const {
    // Follows the options the double was started with, so the scheme stays the same after
    // ReplaceCertificate().
    return (Opt.TlsCert.empty() ? "http://127.0.0.1:" : "https://127.0.0.1:") + std::to_string(PortNumber);
}

// Changes the running server only; Opts() goes on naming the first certificate and key.
void ZopeDouble::ReplaceCertificate(const std::string &certFile, const std::string &keyFile) {
    QJsonObject config;
    config.insert(QStringLiteral("tls_cert"), QString::fromStdString(certFile));
    config.insert(QStringLiteral("tls_key"), QString::fromStdString(keyFile));
    Configure(config);
}

// A call with two arguments lands here and closes after the answer, since the overload with a mode
// has no default for it.
void ZopeDouble::Craft(const std::string &path, const std::string &rawAnswer, bool hang) {
    Craft(path, rawAnswer, hang ? TCraft::Hang : TCraft::Close);
}

void ZopeDouble::Craft(const std::string &path, const std::string &rawAnswer, TCraft mode, int times) {
    // The empty verb means any verb: the overload below then leaves "verb" out of the request.
    Craft(std::string(), path, rawAnswer, mode, times);
}

void ZopeDouble::Craft(const std::string &verb, const std::string &path, const std::string &rawAnswer, TCraft mode,
                       int times) {
    // Indexed by the value of TCraft, so the order must match the enum: Trickle is 2 and picks
    // "trickle".
    static const char *const kModes[] = {"close", "hang", "trickle", "reset"};
    QJsonObject craft;
    if (!verb.empty())
        craft.insert(QStringLiteral("verb"), QString::fromStdString(verb));
    craft.insert(QStringLiteral("path"), QString::fromStdString(path));
    craft.insert(QStringLiteral("times"), times);
    // Base64 carries the bytes unchanged through JSON, whose strings could not hold an answer that
    // is no valid UTF-8.
    craft.insert(QStringLiteral("raw_b64"),
                 QString::fromLatin1(QByteArray::fromStdString(rawAnswer).toBase64()));
    craft.insert(QStringLiteral("mode"), QString::fromLatin1(kModes[int(mode)]));
    Control("POST", "craft", QJsonDocument(craft).toJson(QJsonDocument::Compact).toStdString());
}

std::string ZopeDouble::LockAs(const std::string &path, const std::string &user, const std::string &owner) {
    QJsonObject lock;
    lock.insert(QStringLiteral("path"), QString::fromStdString(path));
    lock.insert(QStringLiteral("user"), QString::fromStdString(user));
    lock.insert(QStringLiteral("owner"), QString::fromStdString(owner));
    const std::string answer = Control("POST", "lock", QJsonDocument(lock).toJson(QJsonDocument::Compact).toStdString());
    // An answer without a "token" string gives an empty result, not an exception; only bad JSON or
    // a failed request throws.
    return ParseJson(answer, "lock").object().value(QStringLiteral("token")).toString().toStdString();
}
