#pragma once
// A short fingerprint of some bytes (BLAKE2b, libsodium's generic hash):
// equal bytes give equal digests, and any change gives another one.  The
// watcher and the conflict check compare texts by it.

#include <functional>
#include <future>
#include <string>
#include <string_view>

std::string ContentDigest(std::string_view bytes);

// A digest worked out on a thread of its own, for texts whose digest is
// wanted later if at all (a fetched source's, compared when it is stored
// back): whoever holds the text goes on at once, and the thread never takes
// the processor from one that runs.
class TLaterDigest {
public:
    TLaterDigest() = default;
    // The digest of what bytes() gives; bytes runs on that thread too and
    // must own what it reads.
    explicit TLaterDigest(std::function<std::string()> bytes);
    bool Empty() const { return !Value.valid(); }
    // Waits for it when it is not there yet.
    std::string Get() const { return Value.get(); }

private:
    std::shared_future<std::string> Value;
};
