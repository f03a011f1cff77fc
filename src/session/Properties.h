#pragma once
// An object's properties through Zope's property manager (OFS/PropertyManager.py):
// reading them, changing a value (manage_changeProperties), adding one
// (manage_addProperty) and deleting one (manage_delProperties).  Over
// XML-RPC they are read with propertyMap and propertyItems; over plain
// HTTP from the object's Properties form (manage_propertiesForm), and the
// changes go as the form posts of the ZMI.  The form needs the right to
// manage properties; a login without it (401) reads the names and values
// from PROPFIND and the types from propertyMap instead, and its changes
// are refused as the server refuses them.  Either way the sheet and the
// outcomes are the same.
//
// Not every object is a property manager.  A DTML Method is not: the names
// it is asked for are acquired, so it would answer with its folder's
// properties.  A Script (Python) runs itself for any name it lacks.  So
// only the kinds known to hold properties of their own are asked.

#include "lib/PropertySheet.h"
#include "net/RpcValue.h"
#include "session/ZopeSession.h"

#include <string>
#include <string_view>
#include <vector>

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

