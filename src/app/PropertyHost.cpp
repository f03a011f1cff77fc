/*
 * Turns the properties page's calls into session calls that name the object by its path; nothing
 * is kept here between calls.
 */
#include "app/PropertyHost.h"

#include "session/Properties.h"

TPropertySheet TSessionPropertyHost::PropertiesOf(const TItem &item) {
    return ReadProperties(Session, item.Path, item.MetaType);
}

std::string TSessionPropertyHost::ChangePropertyOf(const TItem &item, const TProperty &property,
                                                   const std::string &value) {
    // Of the result only the Why text reaches the page.
    return ChangeProperty(Session, item.Path, property, value).Why;
}

std::string TSessionPropertyHost::AddPropertyTo(const TItem &item, const std::string &id, const std::string &type,
                                                const std::string &value) {
    return AddProperty(Session, item.Path, id, type, value).Why;
}

std::string TSessionPropertyHost::DeletePropertyOf(const TItem &item, const TProperty &property) {
    // Deleting needs just the id, whereas a change passes the whole property.
    return DeleteProperty(Session, item.Path, property.Id).Why;
}
