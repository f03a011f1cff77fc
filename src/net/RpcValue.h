#pragma once
// XML-RPC values as a tree: the answers whose values have a shape (the
// structs of propertyMap, the pairs of propertyItems), and the parameters
// that are more than a string (a struct of new values, an array of ids, a
// boolean).  ParsRawToParams stays the reader of flat answers.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct TRpcValue {
    enum class TKind { String, Int, Boolean, Double, DateTime, Base64, Nil, Array, Struct };
    TKind Kind = TKind::Nil;
    std::string Text;                                       // scalars, unescaped
    std::vector<TRpcValue> Items;                           // Array
    std::vector<std::pair<std::string, TRpcValue>> Members; // Struct, in the answer's order

    static TRpcValue String(std::string text);
    static TRpcValue Boolean(bool value);
    static TRpcValue Array(std::vector<TRpcValue> items);
    static TRpcValue Struct(std::vector<std::pair<std::string, TRpcValue>> members);

    bool IsScalar() const { return Kind != TKind::Array && Kind != TKind::Struct; }
    // The member of that name; nullptr when there is none (or no struct).
    const TRpcValue *Member(std::string_view name) const;
};

// Reads the one value of a whole answer.  xrOk with the value; xrFault for
// a fault (the value is the fault's struct); xrCutOff when a methodResponse
// opened but never closed; xrNoAnswer for anything else (empty, an HTML
// page, no value, a value that is not well nested, containers nested more
// than 64 deep).  Linear in the
// answer's length, without recursion.
int32_t ReadRpcAnswer(std::string_view answer, TRpcValue &value);

// A method call with typed parameters; every value's text, whatever its
// kind, and every member name is escaped here (the method name is not).
std::string BuildTypedCall(const std::string &method, const std::vector<TRpcValue> &params);
