#include "forms/Colors.h"

#include <QApplication>
#include <QPalette>

namespace {

// The desktop's system colour indices and the palette colour that plays the
// same part here.
QColor SystemColor(int index) {
    const QPalette p = QApplication::palette();
    switch (index) {
    case 0: return p.color(QPalette::Button);                        // scroll bar
    case 1: return p.color(QPalette::Window);                        // desktop
    case 2: case 27: return p.color(QPalette::Active, QPalette::Highlight);     // active caption
    case 3: case 28: return p.color(QPalette::Inactive, QPalette::Highlight);   // inactive caption
    case 4: case 30: return p.color(QPalette::Window);               // menu, menu bar
    case 5: return p.color(QPalette::Base);                          // window background
    case 6: return p.color(QPalette::Shadow);                        // window frame
    case 7: return p.color(QPalette::WindowText);                    // menu text
    case 8: return p.color(QPalette::Text);                          // window text
    case 9: return p.color(QPalette::HighlightedText);               // caption text
    case 10: case 11: return p.color(QPalette::Window);              // borders
    case 12: return p.color(QPalette::Dark);                         // application workspace
    case 13: case 29: return p.color(QPalette::Highlight);
    case 14: return p.color(QPalette::HighlightedText);
    case 15: return p.color(QPalette::Button);                       // button face
    case 16: return p.color(QPalette::Mid);                          // button shadow
    case 17: return p.color(QPalette::Disabled, QPalette::Text);     // grey text
    case 18: return p.color(QPalette::ButtonText);
    case 19: return p.color(QPalette::Inactive, QPalette::HighlightedText);
    case 20: return p.color(QPalette::Light);                        // button highlight
    case 21: return p.color(QPalette::Shadow);                       // 3D dark shadow
    case 22: return p.color(QPalette::Midlight);                     // 3D light
    case 23: return p.color(QPalette::ToolTipText);
    case 24: return p.color(QPalette::ToolTipBase);
    case 26: return p.color(QPalette::Link);                         // hot light
    default: return p.color(QPalette::Text);
    }
}

}  // namespace

QColor ColorFromValue(int32_t value) {
    const uint32_t v = uint32_t(value);
    if (v & 0x80000000u)
        return SystemColor(int(v & 0xFFu));
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

int32_t ValueFromColor(const QColor &color) {
    const QColor c = color.toRgb();
    return int32_t(uint32_t(c.red()) | (uint32_t(c.green()) << 8) | (uint32_t(c.blue()) << 16));
}
