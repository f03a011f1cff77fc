// Reading Python's repr of a value as Zope publishes it by GET.

#include "session/PythonLiteral.h"

#include "lib/StringLib.h"
#include "net/RpcValue.h"

#include <cstdlib>
#include <string>
#include <string_view>

namespace {

// --- Python literals ------------------------------------------------------
// propertyMap over GET answers str() of its tuple of dicts, and PROPFIND
// writes a sequence that is no "lines" or "tokens" as str() of its tuple:
// Python's repr of strings, numbers, True, False, None, tuples, lists and
// dicts, and a DateTime's repr, DateTime('2026/12/25 12:43:11.830926
// UTC') (the times of manage_change_history).  Read into the tree XML-RPC
// answers use; anything else is no answer.

class TLiteralReader {
public:
    explicit TLiteralReader(std::string_view text) : Text(text) {}
    bool ReadWhole(TRpcValue &value) {
        if (!Read(value, 0))
            return false;
        SkipBlanks();
        return At == Text.size();
    }

private:
    std::string_view Text;
    size_t At = 0;

    void SkipBlanks() {
        while (At < Text.size() && (Text[At] == ' ' || Text[At] == '\n' || Text[At] == '\r' || Text[At] == '\t'))
            ++At;
    }
    bool Take(char c) {
        SkipBlanks();
        if (At < Text.size() && Text[At] == c) {
            ++At;
            return true;
        }
        return false;
    }
    // A string literal after its prefix (lib/StringLib's reader).
    bool Quoted(bool bytes, std::string &out) { return ReadPythonQuoted(Text, At, bytes, out); }
    bool Sequence(char close, TRpcValue &value, int depth) {
        value = TRpcValue::Array({});
        while (!Take(close)) {
            TRpcValue item;
            if (!Read(item, depth + 1))
                return false;
            value.Items.push_back(std::move(item));
            if (!Take(',')) {
                if (!Take(close))
                    return false;
                break;
            }
        }
        return true;
    }
    bool Dict(TRpcValue &value, int depth) {
        value = TRpcValue::Struct({});
        while (!Take('}')) {
            TRpcValue key, item;
            if (!Read(key, depth + 1) || key.Kind != TRpcValue::TKind::String || !Take(':') ||
                !Read(item, depth + 1))
                return false;
            value.Members.emplace_back(std::move(key.Text), std::move(item));
            if (!Take(',')) {
                if (!Take('}'))
                    return false;
                break;
            }
        }
        return true;
    }
    bool Read(TRpcValue &value, int depth) {
        SkipBlanks();
        if (depth > 32 || At >= Text.size())
            return false;
        const char c = Text[At];
        if (c == '(' || c == '[') {
            ++At;
            return Sequence(c == '(' ? ')' : ']', value, depth);
        }
        if (c == '{') {
            ++At;
            return Dict(value, depth);
        }
        const bool bytes =
            (c == 'b' || c == 'B') && At + 1 < Text.size() && (Text[At + 1] == '\'' || Text[At + 1] == '"');
        if (bytes)
            ++At;
        if (Text[At] == '\'' || Text[At] == '"') {
            value = TRpcValue::String({});
            return Quoted(bytes, value.Text);
        }
        const size_t start = At;
        while (At < Text.size() && (std::isalnum(static_cast<unsigned char>(Text[At])) || Text[At] == '.' ||
                                    Text[At] == '-' || Text[At] == '+' || Text[At] == '_'))
            ++At;
        const std::string word(Text.substr(start, At - start));
        if (word == "DateTime") {
            // Its repr's one argument, the date as str() writes it.
            TRpcValue date;
            if (!Take('(') || !Read(date, depth + 1) || date.Kind != TRpcValue::TKind::String || !Take(')'))
                return false;
            value = TRpcValue::String(std::move(date.Text));
            value.Kind = TRpcValue::TKind::DateTime;
            return true;
        }
        if (word == "True" || word == "False") {
            value = TRpcValue::Boolean(word == "True");
            return true;
        }
        if (word == "None") {
            value = TRpcValue();
            return true;
        }
        if (IsNumberText(word, true)) {
            value = TRpcValue::String(word);
            value.Kind = TRpcValue::TKind::Int;
            return true;
        }
        if (!IsNumberText(word, false))
            return false;
        value = TRpcValue::String(word);
        value.Kind = TRpcValue::TKind::Double;
        return true;
    }
};

}  // namespace

bool IsNumberText(const std::string &text, bool integer) {
    const std::string t = Trim(text);
    if (t.empty())
        return false;
    if (integer) {
        size_t i = (t[0] == '+' || t[0] == '-') ? 1 : 0;
        if (i == t.size())
            return false;
        for (; i < t.size(); ++i)
            if (t[i] < '0' || t[i] > '9')
                return false;
        return true;
    }
    char *end = nullptr;
    std::strtod(t.c_str(), &end);
    return end == t.c_str() + t.size() && t.find_first_of("xX") == std::string::npos;
}

bool ReadPythonLiteral(std::string_view text, TRpcValue &value) { return TLiteralReader(text).ReadWhole(value); }
