#include "net/Tls.h"

#include "lib/StringLib.h"

#include <sodium.h>

namespace {

// sodium_init picks the fastest implementations; hashing and the encodings
// work with any of them, so its answer changes nothing here.
void InitSodium() {
    static const bool ready = sodium_init() >= 0;
    (void)ready;
}

// One DER element: its tag, and where its contents begin and it ends.
struct TElement {
    unsigned char Tag = 0;
    size_t Contents = 0;
    size_t End = 0;
};

constexpr unsigned char kSequence = 0x30;
constexpr unsigned char kInteger = 0x02;
constexpr unsigned char kExplicitVersion = 0xA0;   // [0] EXPLICIT, before the serial number

// Reads the element at pos, which must end by limit.  Certificates use
// single-byte tags and definite lengths of at most four bytes.
bool ReadElement(const std::string &der, size_t pos, size_t limit, TElement &out) {
    if (pos + 2 > limit)
        return false;
    out.Tag = static_cast<unsigned char>(der[pos]);
    if ((out.Tag & 0x1F) == 0x1F)
        return false;
    size_t length = static_cast<unsigned char>(der[pos + 1]);
    size_t at = pos + 2;
    if (length & 0x80) {
        const size_t bytes = length & 0x7F;
        if (bytes == 0 || bytes > 4 || at + bytes > limit)
            return false;
        length = 0;
        for (size_t i = 0; i < bytes; ++i)
            length = (length << 8) | static_cast<unsigned char>(der[at + i]);
        at += bytes;
    }
    if (length > limit - at)
        return false;
    out.Contents = at;
    out.End = at + length;
    return true;
}

std::string Hex(const unsigned char *bytes, size_t size) {
    std::string out(size * 2 + 1, '\0');
    sodium_bin2hex(out.data(), out.size(), bytes, size);
    out.pop_back();
    return out;
}

}  // namespace

std::string PublicKeyFingerprint(const std::string &der) {
    // Certificate ::= SEQUENCE { tbsCertificate, ... }; TBSCertificate ::=
    // SEQUENCE { [0] version OPTIONAL, serialNumber, signature, issuer,
    // validity, subject, subjectPublicKeyInfo, ... } (RFC 5280, 4.1).
    TElement certificate, tbs, field;
    if (!ReadElement(der, 0, der.size(), certificate) || certificate.Tag != kSequence ||
        !ReadElement(der, certificate.Contents, certificate.End, tbs) || tbs.Tag != kSequence)
        return {};
    size_t pos = tbs.Contents;
    if (!ReadElement(der, pos, tbs.End, field))
        return {};
    if (field.Tag == kExplicitVersion) {
        pos = field.End;
        if (!ReadElement(der, pos, tbs.End, field))
            return {};
    }
    if (field.Tag != kInteger)
        return {};
    pos = field.End;
    for (int skip = 0; skip < 4; ++skip) {   // signature, issuer, validity, subject
        if (!ReadElement(der, pos, tbs.End, field) || field.Tag != kSequence)
            return {};
        pos = field.End;
    }
    if (!ReadElement(der, pos, tbs.End, field) || field.Tag != kSequence)
        return {};
    InitSodium();
    unsigned char hash[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(hash, reinterpret_cast<const unsigned char *>(der.data()) + pos, field.End - pos);
    return Hex(hash, sizeof hash);
}

std::string CertificateFromPem(const std::string &pem) {
    static const std::string begin = "-----BEGIN CERTIFICATE-----";
    static const std::string end = "-----END CERTIFICATE-----";
    const size_t a = pem.find(begin);
    if (a == std::string::npos)
        return {};
    const size_t from = a + begin.size();
    const size_t b = pem.find(end, from);
    if (b == std::string::npos)
        return {};
    InitSodium();
    std::string der((b - from) * 3 / 4 + 3, '\0');
    size_t size = 0;
    if (sodium_base642bin(reinterpret_cast<unsigned char *>(der.data()), der.size(), pem.data() + from, b - from,
                          " \t\r\n", &size, nullptr, sodium_base64_VARIANT_ORIGINAL) != 0)
        return {};
    der.resize(size);
    return der;
}

bool IsFingerprint(const std::string &text) {
    if (text.size() != 2 * crypto_hash_sha256_BYTES)
        return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}

std::string PinnedKeyOption(const std::string &fingerprint) {
    if (!IsFingerprint(fingerprint))
        return {};
    InitSodium();
    unsigned char hash[crypto_hash_sha256_BYTES];
    size_t size = 0;
    if (sodium_hex2bin(hash, sizeof hash, fingerprint.data(), fingerprint.size(), nullptr, &size, nullptr) != 0 ||
        size != sizeof hash)
        return {};
    std::string base64(sodium_base64_ENCODED_LEN(sizeof hash, sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(base64.data(), base64.size(), hash, sizeof hash, sodium_base64_VARIANT_ORIGINAL);
    base64.resize(base64.find('\0'));
    return "sha256//" + base64;
}

std::string ShowFingerprint(const std::string &fingerprint) {
    std::string out;
    for (size_t i = 0; i < fingerprint.size(); i += 2) {
        if (i)
            out += ':';
        out += UpperCase(fingerprint.substr(i, 2));
    }
    return out;
}

std::string TrustEntry(const TServer &server, const std::string &fingerprint) {
    return server.HostPort() + "=" + fingerprint;
}

std::string TrustedKeyIn(const std::string &entry, const TServer &server) {
    // The fingerprint holds no "=", so the last one ends the server's name
    // whatever its host holds.
    const size_t eq = entry.rfind('=');
    if (eq == std::string::npos || server.Host.empty())
        return {};
    const std::string fingerprint = entry.substr(eq + 1);
    // Host names are the same in any case.
    if (!IsFingerprint(fingerprint) || !SameText(entry.substr(0, eq), server.HostPort()))
        return {};
    return fingerprint;
}
