// libFuzzer target: the probe's listing as it could arrive
// (lib/ProbeLib ParseProbeListing).
//
// Invariants: the parser reads within the answer (ASan); a listing gives
// objects whose ids can name an object of the folder: never empty, never
// holding "/", never "." or "..", at most 50 bytes; no two objects have the
// same id; what is no listing gives no objects.

#include "FuzzCheck.h"

#include "lib/ProbeLib.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    // A view of libFuzzer's own buffer, which ends exactly at the input's end.
    const std::string_view body(reinterpret_cast<const char *>(data), size);
    std::vector<TProbeEntry> entries;
    const int result = ParseProbeListing(body, entries);
    FUZZ_CHECK(result == 0 || result == -2 || result == -3, std::to_string(result));
    if (result != 0)
        FUZZ_CHECK(entries.empty(), std::to_string(entries.size()) + " objects from no listing");

    std::unordered_set<std::string> ids;
    for (const TProbeEntry &e : entries) {
        FUZZ_CHECK(!e.Id.empty(), "an object without an id");
        FUZZ_CHECK(e.Id.find('/') == std::string::npos, "the id " + Shown(e.Id) + " holds a slash");
        FUZZ_CHECK(e.Id != "." && e.Id != "..", "the id " + Shown(e.Id));
        FUZZ_CHECK(e.Id.size() <= 50, "the id " + Shown(e.Id) + " is longer than 50 bytes");
        FUZZ_CHECK(ids.insert(e.Id).second, "two objects with the id " + Shown(e.Id));
        // "Broken Product" is applied already: applying it again changes nothing.
        FUZZ_CHECK(EffectiveMetaType(e.MetaType, e.Title) == e.MetaType, "meta type " + Shown(e.MetaType));
    }
    return 0;
}
