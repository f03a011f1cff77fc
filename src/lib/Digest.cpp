#include "lib/Digest.h"

#include <sodium.h>

std::string ContentDigest(std::string_view bytes) {
    unsigned char out[crypto_generichash_BYTES];
    crypto_generichash(out, sizeof out, reinterpret_cast<const unsigned char *>(bytes.data()), bytes.size(), nullptr,
                       0);
    return std::string(reinterpret_cast<const char *>(out), sizeof out);
}

TLaterDigest::TLaterDigest(std::function<std::string()> bytes)
    : Value(std::async(std::launch::async, [bytes = std::move(bytes)] { return ContentDigest(bytes()); }).share()) {}
