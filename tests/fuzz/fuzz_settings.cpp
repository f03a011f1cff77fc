// libFuzzer target: settings.ini as the program reads and writes it
// (lib/inifilelib TSettingsFile over SimpleIni, as the project compiles it:
// SI_CONVERT_ICU).  The input is the file, written to settings.ini in a
// private directory; its keys are read, one key is written, the file is
// read again, and that key is deleted.
//
// Invariants: a key written reads back unchanged (for values the format can
// hold: one line, no blanks at either end) and as ReadBool's integer rule
// says; a key deleted reads as missing; every key that was not touched
// reads the same before and after each write.

#include "FuzzCheck.h"

#include "lib/StringLib.h"
#include "lib/WorkFiles.h"
#include "lib/inifilelib.h"

#include <SimpleIni.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::string Dir;
std::string Path;

// A value no key can have: values end at a line break.
const std::string kMissing = "\n(missing)\n";

// Keys read per input, at most: each read loads the whole file again.
constexpr size_t kMostKeys = 64;

struct TKeyName {
    std::string Section;
    std::string Key;
};

// The keys of the file, in its order, at most kMostKeys of them.
std::vector<TKeyName> ListKeys(const TSettingsFile &file) {
    std::vector<TKeyName> out;
    for (const auto &[section, key] : file.KeyNames()) {
        if (out.size() == kMostKeys)
            break;
        out.push_back({section, key});
    }
    return out;
}

bool SameKey(const TKeyName &a, const TKeyName &b) { return SameText(a.Section, b.Section) && SameText(a.Key, b.Key); }

// What a line of settings.ini can hold as a value: SimpleIni ends a value at
// a line break and trims blanks at both ends.
bool Holdable(const std::string &value) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    if (value.find_first_of(std::string("\r\n\0", 3)) != std::string::npos)
        return false;
    return value.empty() || (!blank(value.front()) && !blank(value.back()));
}

uint64_t Hash(const std::string &data) {
    uint64_t h = 1469598103934665603ull;
    for (char c : data)
        h = (h ^ uint8_t(c)) * 1099511628211ull;
    return h;
}

void CheckUntouched(const TSettingsFile &file, const std::vector<TKeyName> &keys,
                    const std::vector<std::string> &before, const TKeyName &touched, const char *after) {
    for (size_t i = 0; i < keys.size(); ++i) {
        if (SameKey(keys[i], touched))
            continue;
        const std::string now = file.ReadString(keys[i].Section, keys[i].Key, kMissing);
        FUZZ_CHECK(now == before[i], "[" + Shown(keys[i].Section) + "] " + Shown(keys[i].Key) + " was " +
                                         Shown(before[i]) + ", after " + after + " of [" + Shown(touched.Section) +
                                         "] " + Shown(touched.Key) + " it is " + Shown(now));
    }
}

void RemoveDir() { RemoveWorkDir(Dir); }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    // One private directory per process, removed at a normal exit (a crash
    // leaves it, with the crashing file in it).
    std::string pattern = TempDirectory() + "/quillet-fuzz-ini-XXXXXX";
    if (!mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        std::abort();
    }
    Dir = pattern;
    Path = Dir + "/settings.ini";
    std::atexit(RemoveDir);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string input(reinterpret_cast<const char *>(data), size);
    WriteFileBytes(Path, input);
    TSettingsFile file(Path);

    const std::vector<TKeyName> keys = ListKeys(file);
    std::vector<std::string> before;
    for (const TKeyName &k : keys) {
        before.push_back(file.ReadString(k.Section, k.Key, kMissing));
        FUZZ_CHECK(before.back() != kMissing, "[" + Shown(k.Section) + "] " + Shown(k.Key) + " is listed, not read");
        file.ReadBool(k.Section, k.Key, false);
    }
    if (!keys.empty())
        FUZZ_CHECK(file.SectionHasKeys(keys.front().Section), "[" + Shown(keys.front().Section) + "] has no keys");

    // The key to write: one of the file's own, or one of the program's; the
    // value: one of the file's texts or one the program writes.
    const uint64_t h = Hash(input);
    const TKeyName target = !keys.empty() && h % 4 != 0 ? keys[(h / 4) % keys.size()]
                                                         : TKeyName{kSettingsSection, "FuzzKey"};
    static const char *const kValues[] = {
        "", "0", "1", "-2147483640", "$10", "0x7FFFFFFF", "{quillet-secretbox}QUJDREVGR0g=", "a b", "x=y",
        ";not a comment", "#not a comment", "[NOT A SECTION]", "<<<END", "\"quoted\"", "C:\\Program Files\\e.exe",
        "\xC3\xBC\xE2\x82\xAC",
    };
    constexpr size_t kFixed = sizeof kValues / sizeof kValues[0];
    const size_t pick = size_t((h >> 16) % (kFixed + 3));
    std::string value;
    if (pick < kFixed || keys.empty()) {
        value = kValues[pick % kFixed];
    } else {
        const size_t j = size_t((h >> 32) % keys.size());
        value = pick == kFixed ? before[j] : pick == kFixed + 1 ? keys[j].Key : keys[j].Section;
    }
    if (!Holdable(value))
        value = "written";

    file.WriteString(target.Section, target.Key, value);
    const std::string read = file.ReadString(target.Section, target.Key, kMissing);
    FUZZ_CHECK(read == value, "[" + Shown(target.Section) + "] " + Shown(target.Key) + " written as " + Shown(value) +
                                  " reads " + Shown(read));
    int32_t number = 0;
    const bool isInt = TryStrToInt(value, number);
    FUZZ_CHECK(file.ReadBool(target.Section, target.Key, false) == (isInt && number != 0), "ReadBool " + Shown(value));
    FUZZ_CHECK(file.ReadBool(target.Section, target.Key, true) == (!isInt || number != 0), "ReadBool " + Shown(value));
    FUZZ_CHECK(file.SectionHasKeys(target.Section), "[" + Shown(target.Section) + "] has no keys after a write");
    CheckUntouched(file, keys, before, target, "the write");

    file.DeleteKey(target.Section, target.Key);
    const std::string gone = file.ReadString(target.Section, target.Key, kMissing);
    FUZZ_CHECK(gone == kMissing, "[" + Shown(target.Section) + "] " + Shown(target.Key) + " deleted reads " + Shown(gone));
    CheckUntouched(file, keys, before, target, "the deletion");
    return 0;
}
