#pragma once
// Python's repr of a value as Zope publishes it by GET (str() of a list,
// tuple or dict of strings, numbers, True, False, None and DateTimes),
// read into the tree XML-RPC answers use.

#include <string>
#include <string_view>

struct TRpcValue;

// False for anything else.
bool ReadPythonLiteral(std::string_view text, TRpcValue &value);

// Whether a text is a number as Python's int() (integer) or float() reads
// it, which is what the server's converters call.
bool IsNumberText(const std::string &text, bool integer);
