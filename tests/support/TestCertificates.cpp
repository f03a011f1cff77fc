/*
 * Makes the key pairs and certificates of the HTTPS tests by running the openssl program, one
 * process after another. The constructor creates a temporary directory, then the authority, then
 * the certificate that authority signs, then the self-signed pairs; the signing step needs the
 * authority's files to exist already. The paths handed out all lie in that directory, which the
 * destructor removes, so they are good only while the object lives.
 */
#include "support/TestCertificates.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

// Runs openssl with these arguments (no shell), its output to /dev/null;
// throws when it fails.
void OpenSsl(const std::vector<std::string> &args) {
    // This vector owns the strings that argv points into, so it must stay unchanged until the
    // spawn is done.
    std::vector<std::string> all{"openssl"};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char *> argv;
    for (auto &a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    // The p variant looks openssl up in PATH. It returns the error number itself, which is why
    // strerror gets rc and not errno.
    const int rc = posix_spawnp(&pid, "openssl", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        throw std::runtime_error(std::string("cannot start openssl: ") + std::strerror(rc));
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A child ended by a signal counts as failed too. The message takes the first two arguments,
    // so callers pass at least two.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("openssl " + args.front() + " " + args.at(1) + " failed");
}

std::string ReadText(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// A P-256 key: quick to make, and as good for the tests as any.
const std::vector<std::string> kNewKey{"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"};

}  // namespace

TTestCertificates::TTestCertificates() {
    // mkdtemp overwrites the six X in place, so this has to be a writable array.
    char pattern[] = "/tmp/quillet-certs-XXXXXX";
    if (!mkdtemp(pattern))
        throw std::runtime_error("mkdtemp failed");
    Dir = pattern;
    auto path = [this](const char *name) { return Dir + "/" + name; };

    CaCert = path("ca.crt");
    std::vector<std::string> ca{"req", "-x509", "-days", "2", "-subj", "/CN=Quillet Test CA",
                                "-addext", "basicConstraints=critical,CA:TRUE",
                                "-addext", "keyUsage=critical,keyCertSign,cRLSign",
                                "-keyout", path("ca.key"), "-out", CaCert};
    // Position 2 puts the key options right after "req" and "-x509"; the request further down has
    // no "-x509" and so uses position 1.
    ca.insert(ca.begin() + 2, kNewKey.begin(), kNewKey.end());
    OpenSsl(ca);

    Signed = {path("signed.crt"), path("signed.key")};
    std::vector<std::string> request{"req", "-subj", "/CN=127.0.0.1", "-keyout", Signed.Key, "-out",
                                     path("signed.csr")};
    request.insert(request.begin() + 1, kNewKey.begin(), kNewKey.end());
    OpenSsl(request);
    // The temporary stream closes at the end of the statement, so the text is on disk before
    // openssl reads it.
    std::ofstream(path("signed.ext")) << "basicConstraints=CA:FALSE\nsubjectAltName=IP:127.0.0.1\n";
    OpenSsl({"x509", "-req", "-in", path("signed.csr"), "-CA", CaCert, "-CAkey", path("ca.key"),
             "-CAcreateserial", "-days", "2", "-extfile", path("signed.ext"), "-out", Signed.Cert});

    SelfSigned = {path("self.crt"), path("self.key")};
    OtherSelfSigned = {path("other.crt"), path("other.key")};
    // Each round makes a new key, so the two certificates share subject and address but differ in
    // key and fingerprint.
    for (const TPair *pair : {&SelfSigned, &OtherSelfSigned}) {
        std::vector<std::string> self{"req", "-x509", "-days", "2", "-subj", "/CN=127.0.0.1",
                                      "-addext", "subjectAltName=IP:127.0.0.1",
                                      "-keyout", pair->Key, "-out", pair->Cert};
        self.insert(self.begin() + 2, kNewKey.begin(), kNewKey.end());
        OpenSsl(self);
    }
}

TTestCertificates::~TTestCertificates() {
    // The overload with an error code keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(Dir, ignored);
}

// Only the paths are copied, so the certificates object must still live when a double is started
// with these options.
ZopeDouble::Options ServingHttps(const TTestCertificates::TPair &pair) {
    ZopeDouble::Options options;
    options.TlsCert = pair.Cert;
    options.TlsKey = pair.Key;
    return options;
}

// Works through three files with fixed names in Dir, which each call overwrites: the key as PEM,
// the same as DER, and its digest.
std::string TTestCertificates::KeyFingerprint(const std::string &certFile) const {
    const std::string pem = Dir + "/pub.pem", der = Dir + "/pub.der", hash = Dir + "/pub.sha256";
    OpenSsl({"x509", "-in", certFile, "-pubkey", "-noout", "-out", pem});
    OpenSsl({"pkey", "-pubin", "-in", pem, "-outform", "der", "-out", der});
    OpenSsl({"dgst", "-sha256", "-r", "-out", hash, der});
    const std::string line = ReadText(hash);   // "<hex> *<file>"
    // Keeps what stands before the first space: "ab12 *pub.der" gives "ab12".
    return line.substr(0, line.find(' '));
}
