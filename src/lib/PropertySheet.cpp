#include "lib/PropertySheet.h"

#include <algorithm>

namespace {

// Types whose text manage_changeProperties turns back into a value
// (ZPublisher/Converters.py type_converters).  Selections take the name of
// a select variable and are not among them.
const std::vector<std::string> kConvertible = {"string", "ustring", "text",   "utext", "int",  "long",
                                               "float",  "boolean", "date",   "lines", "ulines",
                                               "tokens", "utokens", "date_international"};

}  // namespace

bool TProperty::Changeable() const { return Mode.find('w') != std::string::npos && std::find(kConvertible.begin(), kConvertible.end(), Type) != kConvertible.end(); }

bool TProperty::Deletable() const { return Mode.find('d') != std::string::npos; }

const std::vector<std::string> &AddablePropertyTypes() {
    static const std::vector<std::string> types = {"string", "int",   "float", "boolean",
                                                   "date",   "lines", "text",  "tokens"};
    return types;
}

