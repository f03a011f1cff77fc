#pragma once
// What the fuzz targets share: an invariant that aborts when it does not
// hold, so that libFuzzer keeps the input as a crash, and a printable form
// of a text for the message.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

// The text with every byte outside printable ASCII as \xNN, cut after 200
// bytes.
inline std::string Shown(std::string_view text) {
    static const char kHex[] = "0123456789abcdef";
    std::string out = "\"";
    for (size_t i = 0; i < text.size() && i < 200; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x7F && c != '\\' && c != '"') {
            out += char(c);
        } else {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    out += text.size() > 200 ? "\"..." : "\"";
    return out;
}

// Aborts with what was expected and what was found when cond is false.
#define FUZZ_CHECK(cond, detail)                                                                        \
    do {                                                                                                \
        if (!(cond)) {                                                                                  \
            std::fprintf(stderr, "\nINVARIANT VIOLATED at %s:%d: %s\n  %s\n", __FILE__, __LINE__, #cond, \
                         std::string(detail).c_str());                                                 \
            std::abort();                                                                               \
        }                                                                                               \
    } while (0)
