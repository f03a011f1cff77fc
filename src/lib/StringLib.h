#pragma once
// Text and number conversions, the list-of-lines rule and the
// case-insensitive order.  Texts are byte strings, as on the wire.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The number a text holds; 0 for a text that is not a number.  A decimal
// comma is accepted in place of the point.
long double TextToFloat(const std::string &text);

// TextToFloat cut toward zero; throws ERangeError outside the 32-bit range.
int32_t TextToInt(const std::string &text);

std::string IntToText(int32_t value);

// Every occurrence of pattern (case ignored) replaced, left to right,
// without overlapping and without searching a replacement again.
std::string ReplaceAllText(const std::string &text, const std::string &pattern,
                           const std::string &replacement);

// The variable's value, or the empty text when it is unset.
std::string GetEnvVar(const std::string &name);

// The reader behind TextToFloat: 0 when the whole text is a number,
// otherwise the 1-based position of the first character that does not fit.
int ReadNumber(const std::string &text, long double &value);

// The platform's plain integer conversion (decimal with an optional sign, or
// hexadecimal after "$" or "0x"); false for any other text.
bool TryStrToInt(const std::string &text, int32_t &value);
// The same, throwing EConvertError "'%s' is not a valid integer value".
int32_t StrToInt(const std::string &text);

// --- List of lines ---------------------------------------------------------
// A text is split at CR LF, at a lone CR and at a lone LF; a zero byte ends
// it; an empty text gives no lines.
std::vector<std::string> SplitLines(std::string_view text);
// Every line followed by CR LF, the last one included.
std::string JoinLines(const std::vector<std::string> &lines);
// The lines with separator between them, nothing after the last.
std::string JoinLinesWith(const std::vector<std::string> &lines, std::string_view separator);
// The pieces between separators: an empty text has none, a text that ends
// in a separator ends with an empty piece (JoinLinesWith's inverse).
std::vector<std::string> SplitAt(std::string_view text, char separator);
// Both at once: what a text becomes after a trip through a list of lines.
std::string NormalizeLines(std::string_view text);

// --- Case-insensitive order --------------------------------------------------
// Compares as the listing and the look-ups need: case ignored, and
// punctuation (the underscore among it) before digits, digits before
// letters.  Returns <0, 0, >0.  Texts that differ only in case compare 0.
int CompareText(std::string_view a, std::string_view b);
bool SameText(std::string_view a, std::string_view b);
// The ASCII letter in lower case; every other byte unchanged.
inline char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }
// Whether text begins with prefix, ASCII case ignored.
bool StartsWithNoCase(std::string_view text, std::string_view prefix);
// ASCII letters in upper case, every other byte unchanged.
std::string UpperCase(std::string_view text);

// --- UTF-8 -------------------------------------------------------------------
// The length of the well-formed UTF-8 sequence at text[i] (no overlong form,
// no surrogate, nothing past U+10FFFF) with its code point, or 0.
size_t Utf8CharAt(std::string_view text, size_t i, uint32_t &codePoint);
// Whether the whole text is well-formed UTF-8.
bool IsUtf8(std::string_view text);

// Blanks and control characters (codes up to 32) removed at both ends.
std::string Trim(std::string_view text);

// A size for people: "0 bytes", "1 byte", "999 bytes", then KB, MB and GB
// (of 1024) with one decimal: "1.0 KB", "12.3 MB".
std::string SizeText(int64_t bytes);

// "ss:zzz" of a duration in seconds: seconds modulo 60 and milliseconds.
std::string FormatElapsed(double seconds);
// The local time of day now, "hh:mm:ss": when a message says something
// ended ("Saved /a/m at 14:03:07").
std::string TimeOfDayText();

// Appends the code point as UTF-8.
void AppendUtf8(std::string &out, uint32_t code);

// A Python string literal as repr writes it, '...' or "...", at text[at]
// (its quote; a b prefix already passed): the text between the quotes with
// its escapes decoded (\xhh a byte when bytes, else a code point, as
// \u and \U are), at moved past the closing quote.  False for anything
// else, an escape repr does not write among it.
bool ReadPythonQuoted(std::string_view text, size_t &at, bool bytes, std::string &out);
