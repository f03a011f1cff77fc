#pragma once
// Colour values as the settings hold them: 32-bit signed integers with red
// in the lowest byte, then green, then blue (0x00BBGGRR).  A value with the
// top bit set names a desktop system colour by the index in its low byte
// (8 is the window text colour); it maps to the matching palette colour.

#include <QColor>
#include <cstdint>

QColor ColorFromValue(int32_t value);
// The plain RGB value of a colour (never a system colour).
int32_t ValueFromColor(const QColor &color);
