#pragma once
// A short fingerprint of some bytes (BLAKE2b, libsodium's generic hash):
// equal bytes give equal digests, and any change gives another one.  The
// watcher and the conflict check compare texts by it.

#include <string>
#include <string_view>

std::string ContentDigest(std::string_view bytes);
