// libFuzzer target: the number conversions and the list-of-lines rule
// (lib/StringLib).  The input is one text, as a settings value, a size from
// the probe or a source could hold.
//
// Invariants: TextToFloat gives no NaN and TextToInt is it cut toward zero,
// or ERangeError outside the 32-bit range; StrToInt agrees with TryStrToInt;
// ReadNumber's position lies within the text (or just after it); SplitLines
// yields no line holding CR, LF or NUL; NormalizeLines is idempotent;
// JoinLinesWith(SplitAt(t, c), c) == t.

#include "FuzzCheck.h"

#include "lib/Errors.h"
#include "lib/StringLib.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string text(reinterpret_cast<const char *>(data), size);

    // Numbers.
    const long double number = TextToFloat(text);
    FUZZ_CHECK(!std::isnan(number), "TextToFloat gave NaN");
    const long double cut = std::trunc(number);
    const bool inRange = cut >= -2147483648.0L && cut <= 2147483647.0L;
    try {
        const int32_t whole = TextToInt(text);
        FUZZ_CHECK(inRange && (long double)whole == cut, "TextToInt gave " + std::to_string(whole));
    } catch (const ERangeError &) {
        FUZZ_CHECK(!inRange, "TextToInt refused a number within the range");
    }

    int32_t value = 0;
    const bool isInt = TryStrToInt(text, value);
    try {
        const int32_t strict = StrToInt(text);
        FUZZ_CHECK(isInt && strict == value, "StrToInt disagrees with TryStrToInt");
    } catch (const EConvertError &) {
        FUZZ_CHECK(!isInt, "StrToInt refused what TryStrToInt took");
    }

    long double read = 0;
    const int position = ReadNumber(text, read);
    FUZZ_CHECK(position >= 0 && size_t(position) <= text.size() + 1, "ReadNumber gave " + std::to_string(position));

    // Lines.
    const std::vector<std::string> lines = SplitLines(text);
    for (const std::string &line : lines)
        FUZZ_CHECK(line.find_first_of(std::string_view("\r\n\0", 3)) == std::string::npos,
                   "SplitLines gave the line " + Shown(line));
    const std::string normal = NormalizeLines(text);
    FUZZ_CHECK(normal == JoinLines(lines), "NormalizeLines is not JoinLines(SplitLines)");
    const std::string again = NormalizeLines(normal);
    FUZZ_CHECK(again == normal, "NormalizeLines(" + Shown(normal) + ") gives " + Shown(again));

    for (const char separator : {'\n', ','}) {
        const std::vector<std::string> pieces = SplitAt(text, separator);
        const std::string joined = JoinLinesWith(pieces, std::string_view(&separator, 1));
        FUZZ_CHECK(joined == text, "JoinLinesWith(SplitAt) gives " + Shown(joined));
    }
    return 0;
}
