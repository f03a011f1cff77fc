#pragma once
// An object's properties as Zope's property manager describes them: the
// session reads them, the object window shows them.

#include <string>
#include <vector>

struct TProperty {
    std::string Id;
    std::string Type;    // "string", "int", "lines", ...
    std::string Mode;    // as propertyMap gives it; Zope's default "wd" when it gives none
    // The value as text: numbers as the server wrote them, a boolean "1" or
    // "0", a date in ISO 8601, lines and tokens one to a line (LF).
    std::string Value;

    // Whether the value may be changed here: 'w' in the mode and a type
    // whose text the server converts back (selections are shown only).
    bool Changeable() const;
    // Whether it may be deleted: 'd' in the mode.
    bool Deletable() const;
};

enum class TSheetState {
    Shown,       // Properties holds them (possibly none)
    NotOwn,      // the object has no properties of its own; Why says so
    Unreadable,  // the server gave none; Why says why
};

struct TPropertySheet {
    TSheetState State = TSheetState::Unreadable;
    std::vector<TProperty> Properties;   // in the server's order
    std::string Why;                     // a sentence
};

// The types a property may be given when it is added.
const std::vector<std::string> &AddablePropertyTypes();
