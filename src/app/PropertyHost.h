#pragma once
// The object window's properties page calls the server through this: the
// session's property calls for the object the window shows.

#include "forms/Quillet_ObjectInfo.h"

class TZopeSession;

class TSessionPropertyHost : public TPropertyHost {
public:
    explicit TSessionPropertyHost(TZopeSession &session) : Session(session) {}

    TPropertySheet PropertiesOf(const TItem &item) override;
    std::string ChangePropertyOf(const TItem &item, const TProperty &property, const std::string &value) override;
    std::string AddPropertyTo(const TItem &item, const std::string &id, const std::string &type,
                              const std::string &value) override;
    std::string DeletePropertyOf(const TItem &item, const TProperty &property) override;

private:
    TZopeSession &Session;
};
