#pragma once
// An object's properties through Zope's property manager (OFS/PropertyManager.py):
// reading them (propertyMap, propertyItems), changing a value
// (manage_changeProperties), adding one (manage_addProperty) and deleting one
// (manage_delProperties), all over XML-RPC.
//
// Not every object is a property manager.  A DTML Method is not: the names
// it is asked for are acquired, so it would answer with its folder's
// properties.  A Script (Python) runs itself for any name it lacks.  So
// only the kinds known to hold properties of their own are asked.

#include "session/ZopeSession.h"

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

// Whether objects of this meta type are property managers of their own;
// when not, why not as a sentence.
bool HoldsOwnProperties(const std::string &metaType, std::string &whyNot);

TPropertySheet ReadProperties(TZopeSession &session, const std::string &path, const std::string &metaType);

// A new value for a property (its type from the sheet); the server converts
// the text to the property's type.
TStoreOutcome ChangeProperty(TZopeSession &session, const std::string &path, const TProperty &property,
                             const std::string &value);
TStoreOutcome AddProperty(TZopeSession &session, const std::string &path, const std::string &id,
                          const std::string &type, const std::string &value);
TStoreOutcome DeleteProperty(TZopeSession &session, const std::string &path, const std::string &id);
