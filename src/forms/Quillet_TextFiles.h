#pragma once
// The two fixed texts: the help page and the meta-type names.

#include <string>

// The help page's HTML, lines separated by carriage returns.
std::string HelpPageText();
// The 23 meta-type names separated by carriage returns (none after the
// last); a name's position is the index of its icon.
std::string MetaTypeNames();
