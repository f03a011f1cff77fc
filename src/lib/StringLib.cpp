/*
 * Converts between byte strings and numbers, lines, code points and short display texts. Number
 * reading runs in layers: TextToFloat trims and hands on to ReadNumber, which lets ScanNumber
 * check the form before NumberValue computes anything, and TextToInt cuts that result to 32 bits.
 * TryStrToInt is a separate, stricter reader that also knows hexadecimal. Letter case is folded
 * for ASCII only and byte for byte, so lengths and offsets survive it; the replacing and comparing
 * functions rely on that. The one shared object is the constant weight table behind CompareText,
 * filled during static initialization, so CompareText must not be called from another file's
 * static initializers.
 */
#include "lib/StringLib.h"

#include "lib/Errors.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

// Sort weight of a byte: punctuation, blanks and control characters first
// (in byte order), then digits, then letters without case, then the bytes
// above 127.  This is the order of the desktop's text comparison that the
// listing relies on: "_id_x" before "datetime_x", "A" before "b".
struct WeightTable {
    // The group sits in the high byte and the value in the low one, so a single integer comparison
    // settles both.
    std::array<uint16_t, 256> w{};
    WeightTable() {
        for (int c = 0; c < 256; ++c) {
            uint16_t group;
            int value = c;
            if (c >= '0' && c <= '9')
                group = 2;
            else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
                group = 3;
                value = LowerAscii(char(c));
            } else if (c < 128)
                group = 1;
            else
                group = 4;
            // '_' gets 256 + 95 = 351, '0' gets 512 + 48 = 560, and 'A' and 'a' both get 768 + 97
            // = 865.
            w[c] = uint16_t((group << 8) | value);
        }
    }
};
const WeightTable kWeights;

}  // namespace

namespace {

// A number's parts as written: its sign, the digits before and after the
// point, and the exponent's sign and digits.
struct TNumberParts {
    bool Negative = false;
    // The digits stay text, so their number is not limited while scanning; an empty run means none
    // were written.
    std::string IntDigits, FracDigits, ExpDigits;
    bool ExpNegative = false;
};

// Reads the parts of the number the text holds whole; 0, or ReadNumber's
// position of the first byte that does not belong.
int ScanNumber(const std::string &text, TNumberParts &parts) {
    const size_t n = text.size();
    size_t i = 0;
    // Leading spaces pass here but trailing ones do not: "12 " stops at position 3. TextToFloat
    // trims first for that reason.
    while (i < n && text[i] == ' ')
        ++i;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        parts.Negative = text[i] == '-';
        ++i;
        // The position may lie one past the end of the text: a lone "-" gives 2. Callers must
        // check it before using it as an index.
        if (i == n)
            return int(n) + 1;  // ends directly after the sign
    }
    while (i < n && IsDigit(text[i]))
        parts.IntDigits += text[i++];
    // Digits may be missing on one side of the point, so "5." and ".5" both pass.
    if (i < n && text[i] == '.') {
        ++i;
        while (i < n && IsDigit(text[i]))
            parts.FracDigits += text[i++];
    }
    if (i < n && (text[i] == 'E' || text[i] == 'e')) {
        ++i;
        if (i < n && (text[i] == '+' || text[i] == '-')) {
            parts.ExpNegative = text[i] == '-';
            ++i;
        }
        if (i == n)
            return int(n) + 1;  // ends after the exponent letter or its sign
        while (i < n && IsDigit(text[i]))
            parts.ExpDigits += text[i++];
        // An exponent letter needs at least one digit: "1ex" stops at position 3, the "x".
        if (parts.ExpDigits.empty())
            return int(i) + 1;
    }
    if (i < n)
        return int(i) + 1;
    return 0;
}

// Rebuilds the number in a form from_chars takes: no leading plus, and a digit on both sides of
// the point. "+.5E3" becomes "0.5e3".
long double NumberValue(const TNumberParts &parts) {
    std::string clean;
    if (parts.Negative)
        clean += '-';
    clean += parts.IntDigits.empty() ? "0" : parts.IntDigits;
    clean += '.';
    clean += parts.FracDigits.empty() ? "0" : parts.FracDigits;
    if (!parts.ExpDigits.empty()) {
        clean += 'e';
        if (parts.ExpNegative)
            clean += '-';
        clean += parts.ExpDigits;
    }
    // strtold follows the C locale's decimal point, which Qt may have
    // changed; parse in the "C" convention by hand through from_chars.
    long double v = 0;
    auto r = std::from_chars(clean.data(), clean.data() + clean.size(), v);
    if (r.ec == std::errc::result_out_of_range) {
        // Beyond the extended range: an infinity for large exponents (so that
        // TextToInt reports the range error), 0 for tiny ones.
        bool huge = !parts.ExpDigits.empty() && !parts.ExpNegative;
        // from_chars leaves v unchanged when the result is out of range, so both the value and its
        // sign have to be set here.
        v = huge ? std::numeric_limits<long double>::infinity() : 0.0L;
        if (parts.Negative)
            v = -v;
    }
    return v;
}

}  // namespace

// The value is computed only after the whole text has passed the scan, so it stays 0 whenever a
// position is returned.
int ReadNumber(const std::string &text, long double &value) {
    value = 0;
    TNumberParts parts;
    if (const int position = ScanNumber(text, parts))
        return position;
    value = NumberValue(parts);
    return 0;
}

long double TextToFloat(const std::string &text) {
    std::string t = Trim(text);
    if (t.empty())
        t = "0";
    long double value = 0;
    int pos = ReadNumber(t, value);
    // Only the byte that stopped the scan is tried as a decimal comma, and only once: "1,5" stops
    // at 2 and is read again as "1.5", while "1,234,5" fails at its second comma and gives 0. The
    // size check is needed because "1e" reports position 3 in a text of 2 bytes.
    if (pos > 0 && size_t(pos) <= t.size() && t[pos - 1] == ',') {
        std::string swapped = t;
        swapped[pos - 1] = '.';
        pos = ReadNumber(swapped, value);
    }
    return pos != 0 ? 0.0L : value;
}

int32_t TextToInt(const std::string &text) {
    long double v = std::trunc(TextToFloat(text));
    // The fraction is already gone, so "2147483647.9" still fits. The infinity NumberValue gives
    // for a huge exponent fails the test and throws.
    if (!(v >= -2147483648.0L && v <= 2147483647.0L))
        throw ERangeError();
    return int32_t(v);
}

std::string IntToText(int32_t value) { return std::to_string(value); }

std::string ReplaceAllText(const std::string &text, const std::string &pattern,
                           const std::string &replacement) {
    // An empty pattern would be found at the same place again and again, and the loop below would
    // never end.
    if (pattern.empty())
        return text;
    // The search runs on upper-case copies while the output is taken from the original, so
    // untouched text keeps its case. This works because UpperCase keeps byte offsets.
    const std::string upperText = UpperCase(text);
    const std::string upperPattern = UpperCase(pattern);
    std::string out;
    out.reserve(text.size());
    size_t from = 0;
    for (;;) {
        size_t hit = upperText.find(upperPattern, from);
        if (hit == std::string::npos)
            break;
        out.append(text, from, hit - from);
        out += replacement;
        // Continuing behind the match prevents overlaps: replacing "aa" by "b" in "aAa" gives
        // "ba".
        from = hit + pattern.size();
    }
    out.append(text, from, std::string::npos);
    return out;
}

std::string GetEnvVar(const std::string &name) {
    // getenv gives null for an unset variable, and a std::string must not be built from null.
    // Callers cannot tell unset from empty.
    const char *v = std::getenv(name.c_str());
    return v ? std::string(v) : std::string();
}

// value is written only on success, so a caller's default survives a false result. Leading spaces
// are skipped, trailing ones refused.
bool TryStrToInt(const std::string &text, int32_t &value) {
    size_t i = 0;
    const size_t n = text.size();
    while (i < n && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    int base = 10;
    if (i < n && text[i] == '$') {
        base = 16;
        ++i;
    } else if (i + 1 < n && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    // Refuses an empty text as well as a sign or a hexadecimal prefix with no digits after it.
    if (i == n)
        return false;
    uint64_t acc = 0;
    for (; i < n; ++i) {
        char c = text[i];
        int d;
        if (IsDigit(c))
            d = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            return false;
        acc = acc * base + d;
        // Checking after each digit keeps acc within 32 bits, so the next multiplication cannot
        // overflow 64 bits however long the text is.
        if (acc > 0xFFFFFFFFull)
            return false;
    }
    if (base == 16) {
        // Hexadecimal covers the whole 32-bit pattern: $80000008 is negative.
        int32_t v = int32_t(uint32_t(acc));
        // The negation is done unsigned, since negating the smallest int32_t would overflow.
        // "$FFFFFFFF" gives -1 and "-$1" gives -1 too.
        value = negative ? int32_t(0u - uint32_t(v)) : v;
        return true;
    }
    if (negative) {
        // The negative side reaches one further than the positive, and 2147483648 fits int32_t
        // only once negated, hence the 64-bit step.
        if (acc > 2147483648ull)
            return false;
        value = int32_t(-int64_t(acc));
    } else {
        if (acc > 2147483647ull)
            return false;
        value = int32_t(acc);
    }
    return true;
}

int32_t StrToInt(const std::string &text) {
    int32_t v = 0;
    if (!TryStrToInt(text, v))
        throw EConvertError("'" + text + "' is not a valid integer value");
    return v;
}

std::vector<std::string> SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    size_t end = text.find('\0');
    if (end != std::string_view::npos)
        text = text.substr(0, end);
    size_t start = 0;
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.emplace_back(text.substr(start, i - start));
            // Takes CR LF as one break; otherwise the LF would add an empty line. "a\r\n\r\nb"
            // gives "a", "" and "b".
            if (c == '\r' && i + 1 < n && text[i + 1] == '\n')
                ++i;
            ++i;
            start = i;
        } else {
            ++i;
        }
    }
    // Only text after the last break makes another line: "a\n" gives one line, and "\n" gives one
    // empty line.
    if (start < n)
        lines.emplace_back(text.substr(start));
    return lines;
}

std::string JoinLines(const std::vector<std::string> &lines) {
    size_t total = 0;
    for (const auto &l : lines)
        total += l.size() + 2;
    std::string out;
    out.reserve(total);
    for (const auto &l : lines) {
        out += l;
        out += "\r\n";
    }
    return out;
}

std::string JoinLinesWith(const std::vector<std::string> &lines, std::string_view separator) {
    size_t total = 0;
    for (const auto &l : lines)
        total += l.size() + separator.size();
    std::string out;
    out.reserve(total);
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i)
            out += separator;
        out += lines[i];
    }
    return out;
}

std::vector<std::string> SplitAt(std::string_view text, char separator) {
    std::vector<std::string> pieces;
    if (text.empty())
        return pieces;
    size_t start = 0;
    for (;;) {
        // After a trailing separator start equals the size; find then fails and substr yields the
        // empty last piece.
        const size_t end = text.find(separator, start);
        if (end == std::string_view::npos) {
            pieces.emplace_back(text.substr(start));
            return pieces;
        }
        pieces.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
}

// The last line gains a CR LF even if it had none: "a\nb" becomes "a\r\nb\r\n". Normalizing again
// changes nothing.
std::string NormalizeLines(std::string_view text) { return JoinLines(SplitLines(text)); }

int CompareText(std::string_view a, std::string_view b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        // Without the cast, a byte above 127 could become a negative index where char is signed.
        uint16_t wa = kWeights.w[uint8_t(a[i])];
        uint16_t wb = kWeights.w[uint8_t(b[i])];
        if (wa != wb)
            return wa < wb ? -1 : 1;
    }
    // With the common part equal, the shorter text comes first.
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

// True exactly where CompareText gives 0, since two bytes share a weight only if they differ at
// most in ASCII case.
bool SameText(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (LowerAscii(a[i]) != LowerAscii(b[i]))
            return false;
    return true;
}

// i must lie inside the text. When 0 is returned, codePoint may hold a partial value and must not
// be used.
size_t Utf8CharAt(std::string_view text, size_t i, uint32_t &codePoint) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    size_t n;
    if (c < 0x80) {
        codePoint = c;
        return 1;
    }
    if ((c & 0xE0) == 0xC0) {
        n = 2;
        codePoint = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        n = 3;
        codePoint = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        n = 4;
        codePoint = c & 0x07;
    } else {
        return 0;
    }
    if (i + n > text.size())
        return 0;
    for (size_t k = 1; k < n; ++k) {
        const unsigned char d = static_cast<unsigned char>(text[i + k]);
        if ((d & 0xC0) != 0x80)
            return 0;
        // Each following byte adds six bits: C3 A9 gives 3, then 3 * 64 + 0x29 = 0xE9.
        codePoint = (codePoint << 6) | (d & 0x3F);
    }
    // The smallest code point that needs a sequence of n bytes, indexed by n. C0 80 decodes to 0,
    // below 0x80, and is refused as overlong.
    static const uint32_t kLeast[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (codePoint < kLeast[n] || (codePoint >= 0xD800 && codePoint <= 0xDFFF) || codePoint > 0x10FFFF)
        return 0;
    return n;
}

bool IsUtf8(std::string_view text) {
    uint32_t cp = 0;
    for (size_t i = 0; i < text.size();) {
        const size_t n = Utf8CharAt(text, i, cp);
        if (n == 0)
            return false;
        i += n;
    }
    return true;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && SameText(text.substr(0, prefix.size()), prefix);
}

std::string UpperCase(std::string_view text) {
    std::string out(text);
    for (char &c : out)
        c = UpperAscii(c);
    return out;
}

std::string Trim(std::string_view text) {
    size_t b = 0, e = text.size();
    // Compared unsigned, because as signed chars the bytes of UTF-8 letters would be negative and
    // be trimmed like blanks.
    while (b < e && uint8_t(text[b]) <= 32)
        ++b;
    while (e > b && uint8_t(text[e - 1]) <= 32)
        --e;
    return std::string(text.substr(b, e - b));
}

std::string FormatElapsed(double seconds) {
    // Rounding comes before the split, so 59.9996 seconds show as "00:000" and not as a four-digit
    // millisecond part. Whole minutes are dropped: 75.25 gives "15:250".
    long long ms = std::llround(seconds * 1000.0);
    if (ms < 0)
        ms = 0;
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02lld:%03lld", (ms / 1000) % 60, ms % 1000);
    return buf;
}

std::string TimeOfDayText() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buf[16];
    std::strftime(buf, sizeof buf, "%H:%M:%S", &local);
    return buf;
}

std::string SizeText(int64_t bytes) {
    if (bytes < 0)
        return IntToText(0) + " bytes";
    if (bytes < 1024)
        return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
    const char *const units[] = {"KB", "MB", "GB", "TB"};
    // Tenths of the unit, rounded half up, so that the text never shows
    // "1024.0" of a unit: such a size is written in the next one.
    int unit = 0;
    int64_t scale = 1024;
    // 1048575 bytes round to 10240 tenths of a KB, so the loop moves on and the text is "1.0 MB".
    // TB is the last unit; larger sizes just get a larger number.
    while (unit < 3 && (bytes * 10 + scale / 2) / scale >= 10240) {
        ++unit;
        scale *= 1024;
    }
    const int64_t tenths = (bytes * 10 + scale / 2) / scale;
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " " + units[unit];
}

// Expects a code of at most 0x10FFFF, which HexDigits ensures for ReadPythonQuoted. 0xE9 takes the
// two-byte branch and becomes C3 A9.
void AppendUtf8(std::string &out, uint32_t code) {
    if (code < 0x80) {
        out += char(code);
    } else if (code < 0x800) {
        out += char(0xC0 | (code >> 6));
        out += char(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += char(0xE0 | (code >> 12));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    } else {
        out += char(0xF0 | (code >> 18));
        out += char(0x80 | ((code >> 12) & 0x3F));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    }
}

namespace {

// Needs exactly the given number of digits, and moves at only once they have all been read. With
// at most eight digits the code fits an unsigned long.
bool HexDigits(std::string_view text, size_t &at, size_t digits, unsigned long &code) {
    if (at + digits > text.size())
        return false;
    code = 0;
    for (size_t i = 0; i < digits; ++i) {
        const char c = text[at + i];
        const int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                                      : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        if (d < 0)
            return false;
        code = code * 16 + unsigned(d);
    }
    at += digits;
    return code <= 0x10FFFF;
}

}  // namespace

// Appends to out without clearing it. On failure at and out keep what was consumed so far, so a
// caller that wants to try something else must restore them.
bool ReadPythonQuoted(std::string_view text, size_t &at, bool bytes, std::string &out) {
    if (at >= text.size() || (text[at] != '\'' && text[at] != '"'))
        return false;
    const char quote = text[at++];
    // Only the opening kind of quote ends the literal; the other kind is ordinary text inside it.
    while (at < text.size() && text[at] != quote) {
        if (text[at] != '\\') {
            out += text[at++];
            continue;
        }
        if (++at >= text.size())
            return false;
        const char e = text[at++];
        unsigned long code = 0;
        switch (e) {
        case '\\': case '\'': case '"': out += e; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'a': out += '\a'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'v': out += '\v'; break;
        case 'x':
            if (!HexDigits(text, at, 2, code))
                return false;
            // For \xe9 a bytes literal gets the single byte E9, a text literal the two UTF-8 bytes
            // C3 A9.
            if (bytes)
                out += char(code);
            else
                AppendUtf8(out, uint32_t(code));
            break;
        case 'u':
        case 'U':
            if (bytes || !HexDigits(text, at, e == 'u' ? 4 : 8, code))
                return false;
            AppendUtf8(out, uint32_t(code));
            break;
        default:
            return false;
        }
    }
    // The text ran out before the closing quote.
    if (at >= text.size())
        return false;
    ++at;
    return true;
}
