/*
 * Seals a text under a key kept in a file and opens it again. ProtectText gets the key from
 * ReadKey, or from CreateKey when there is none yet, and writes the mark followed by the base64 of
 * nonce, MAC and ciphertext; UnprotectText takes the same layout apart. The key is read from disk
 * on each call and wiped from memory after use, so a changed key file takes effect at once.
 * Sealing reports trouble by throwing, opening mostly by returning nothing.
 */
#include "lib/Protect.h"

#include "lib/Errors.h"
#include "lib/StringLib.h"
#include "lib/WorkFiles.h"

#include <sodium.h>

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <pwd.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

// UnprotectText cuts off exactly this many characters before decoding; with another mark, values
// already saved would no longer be recognised.
const char *const kProtectedMark = "{quillet-secretbox}";

namespace {

using TKey = std::array<unsigned char, crypto_secretbox_KEYBYTES>;

// sodium_init gives 0 the first time and 1 when already done, so only a negative result is a
// failure. It is tried once; after a failure each later call throws too.
void InitSodium() {
    static std::once_flag once;
    static bool ok = false;
    std::call_once(once, [] { ok = sodium_init() >= 0; });
    if (!ok)
        throw EQuilletError("The cryptographic library could not be initialised");
}

// An empty HOME counts as unset, and the last resort keeps the result from being empty.
std::string HomeDir() {
    std::string home = GetEnvVar("HOME");
    if (!home.empty())
        return home;
    if (const passwd *pw = getpwuid(geteuid()); pw && pw->pw_dir)
        return pw->pw_dir;
    return "/";
}

// A directory someone else could write into lets them swap the key file
// under us, so it counts as a wrong place for a key.
bool DirIsPrivate(const std::string &dir) {
    struct stat st;
    if (stat(dir.c_str(), &st) != 0)
        return false;
    // 022 are the write bits of group and others: 0755 passes, 0775 does not.
    return S_ISDIR(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & 022) == 0;
}

// Missing lets ProtectText make a key; Refused must not, since something already stands at the
// path or could not be examined.
enum class TKeyState { Ok, Missing, Refused };

// Reads the key file; a file that is not ours alone, or not exactly a key,
// is refused and left as it is.
TKeyState ReadKey(const std::string &path, TKey &key) {
    // A directory that does not exist yet also lands here and must give Missing, or the first key
    // could never be made.
    if (!DirIsPrivate(DirName(path)))
        return access(path.c_str(), F_OK) == 0 || errno != ENOENT ? TKeyState::Refused
                                                                  : TKeyState::Missing;
    // O_NOFOLLOW turns a symbolic link into a refusal, and O_NONBLOCK keeps the open from hanging
    // on a pipe until the checks below reject it.
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? TKeyState::Missing : TKeyState::Refused;
    TKeyState state = TKeyState::Refused;
    struct stat st;
    // The checks use the open descriptor, so they describe the very file that is read even if the
    // path changes meanwhile.
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid() &&
        (st.st_mode & 077) == 0 && st.st_size == off_t(key.size())) {
        size_t got = 0;
        // read may deliver less than asked; an early end of file leaves the state at Refused.
        while (got < key.size()) {
            const ssize_t n = read(fd, key.data() + got, key.size() - got);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            got += size_t(n);
        }
        if (got == key.size())
            state = TKeyState::Ok;
    }
    close(fd);
    if (state != TKeyState::Ok)
        sodium_memzero(key.data(), key.size());
    return state;
}

// Makes a new key file; never replaces one that exists.
bool CreateKey(const std::string &path, TKey &key) {
    if (!MakePrivateDirs(DirName(path)) || !DirIsPrivate(DirName(path)))
        return false;
    const mode_t oldMask = umask(077);
    // O_EXCL lets only one of two simultaneous runs create the file; the other gets false and
    // ProtectText reads the winner's key.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    umask(oldMask);
    if (fd < 0)
        return false;
    randombytes_buf(key.data(), key.size());
    // The key must be on disk before anything is sealed under it, or a crash could leave a value
    // that nothing opens.
    const bool ok = WriteAllBytes(fd, key.data(), key.size()) && fsync(fd) == 0;
    if (close(fd) != 0 || !ok) {
        // A partial file would be refused by its size from then on and would also block a new one.
        unlink(path.c_str());
        sodium_memzero(key.data(), key.size());
        return false;
    }
    return true;
}

}  // namespace

std::string UserConfigDir() {
    std::string base = GetEnvVar("XDG_CONFIG_HOME");
    // A relative path is ignored, as it would depend on the working directory.
    if (base.empty() || base[0] != '/')
        base = HomeDir() + "/.config";
    if (base.size() > 1 && base.back() == '/')
        base.pop_back();
    return base + "/Quillet";
}

std::string KeyFilePath() {
    const std::string fromEnv = GetEnvVar("QUILLET_KEY_FILE");
    if (!fromEnv.empty())
        return fromEnv;
    return UserConfigDir() + "/key";
}

bool IsProtectedValue(const std::string &value) {
    const std::string mark = kProtectedMark;
    return value.compare(0, mark.size(), mark) == 0;
}

std::string ProtectText(const std::string &plain) {
    InitSodium();
    const std::string path = KeyFilePath();
    TKey key;
    const TKeyState state = ReadKey(path, key);
    // Throwing here leaves the existing file alone, as older values may depend on it.
    if (state == TKeyState::Refused)
        throw EFileError("Cannot open file " + path);
    if (state == TKeyState::Missing && !CreateKey(path, key)) {
        // Another run may have made it in the meantime.
        if (ReadKey(path, key) != TKeyState::Ok)
            throw EFileError("Cannot create file " + path);
    }

    // Layout: 24 bytes of nonce, 16 of MAC, then the ciphertext, as long as the text. Ten
    // characters give 50 bytes, or 68 in base64.
    std::string sealed(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size(), '\0');
    auto *nonce = reinterpret_cast<unsigned char *>(sealed.data());
    // The key is reused, so each sealing needs a fresh nonce; the same text therefore gives a
    // different value each time.
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char *>(plain.data()), plain.size(), nonce,
                          key.data());
    sodium_memzero(key.data(), key.size());

    std::string text(sodium_base64_ENCODED_LEN(sealed.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(text.data(), text.size(), nonce, sealed.size(), sodium_base64_VARIANT_ORIGINAL);
    // The computed length includes the closing zero, which must not end up in the saved value.
    text.resize(text.find('\0'));
    return kProtectedMark + text;
}

std::optional<std::string> UnprotectText(const std::string &value) {
    if (!IsProtectedValue(value))
        return std::nullopt;
    InitSodium();
    const std::string text = value.substr(std::string(kProtectedMark).size());
    std::string sealed(text.size(), '\0');
    size_t length = 0;
    // With no end pointer given, stray characters after the base64 are an error. The minimum
    // length keeps the subtractions below from wrapping; exactly 40 bytes is a sealed empty text.
    if (sodium_base642bin(reinterpret_cast<unsigned char *>(sealed.data()), sealed.size(),
                          text.data(), text.size(), nullptr, &length, nullptr,
                          sodium_base64_VARIANT_ORIGINAL) != 0 ||
        length < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES)
        return std::nullopt;

    // Reading never makes a key: a value sealed under a key we do not have
    // cannot be opened by a fresh one either.
    TKey key;
    if (ReadKey(KeyFilePath(), key) != TKeyState::Ok)
        return std::nullopt;
    const auto *nonce = reinterpret_cast<const unsigned char *>(sealed.data());
    const size_t boxLength = length - crypto_secretbox_NONCEBYTES;
    std::string plain(boxLength - crypto_secretbox_MACBYTES, '\0');
    // The MAC is checked first, so a wrong key or a changed byte gives an error instead of garbled
    // text.
    const int rc = crypto_secretbox_open_easy(reinterpret_cast<unsigned char *>(plain.data()),
                                              nonce + crypto_secretbox_NONCEBYTES, boxLength,
                                              nonce, key.data());
    sodium_memzero(key.data(), key.size());
    if (rc != 0)
        return std::nullopt;
    return plain;
}
