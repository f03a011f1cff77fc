#include "net/RpcValue.h"

#include "net/xmlrpclib.h"

TRpcValue TRpcValue::String(std::string text) {
    TRpcValue v;
    v.Kind = TKind::String;
    v.Text = std::move(text);
    return v;
}

TRpcValue TRpcValue::Boolean(bool value) {
    TRpcValue v;
    v.Kind = TKind::Boolean;
    v.Text = value ? "1" : "0";
    return v;
}

TRpcValue TRpcValue::Array(std::vector<TRpcValue> items) {
    TRpcValue v;
    v.Kind = TKind::Array;
    v.Items = std::move(items);
    return v;
}

TRpcValue TRpcValue::Struct(std::vector<std::pair<std::string, TRpcValue>> members) {
    TRpcValue v;
    v.Kind = TKind::Struct;
    v.Members = std::move(members);
    return v;
}

const TRpcValue *TRpcValue::Member(std::string_view name) const {
    for (const auto &[key, value] : Members)
        if (key == name)
            return &value;
    return nullptr;
}

namespace {

struct TScalarTag {
    std::string_view Name;
    TRpcValue::TKind Kind;
};

constexpr TScalarTag kScalars[] = {
    {"string", TRpcValue::TKind::String},   {"int", TRpcValue::TKind::Int},
    {"i4", TRpcValue::TKind::Int},          {"i8", TRpcValue::TKind::Int},
    {"boolean", TRpcValue::TKind::Boolean}, {"double", TRpcValue::TKind::Double},
    {"dateTime.iso8601", TRpcValue::TKind::DateTime}, {"base64", TRpcValue::TKind::Base64},
};

constexpr size_t kMaxDepth = 64;

bool IsBlank(std::string_view text) {
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
            return false;
    return true;
}

// One container being read, with the member name its next value takes.
struct TOpen {
    TRpcValue Value;
    std::string Name;
    bool HasName = false;
};

// The reader's state: the containers open, the value done at the top.
class TReader {
public:
    // Places a finished value in the innermost container, or as the
    // answer's value; false when it has nowhere to go.
    bool Place(TRpcValue value) {
        if (Stack.empty()) {
            if (HaveTop)
                return false;
            Top = std::move(value);
            HaveTop = true;
            return true;
        }
        TOpen &open = Stack.back();
        if (open.Value.Kind == TRpcValue::TKind::Array) {
            open.Value.Items.push_back(std::move(value));
            return true;
        }
        if (!open.HasName)
            return false;
        open.Value.Members.emplace_back(std::move(open.Name), std::move(value));
        open.Name.clear();
        open.HasName = false;
        return true;
    }

    std::vector<TOpen> Stack;
    TRpcValue Top;
    bool HaveTop = false;
};

}  // namespace

int32_t ReadRpcAnswer(std::string_view answer, TRpcValue &value) {
    value = TRpcValue();
    if (answer.empty() || IsHtmlPage(answer))
        return xrNoAnswer;
    const size_t start = answer.find("<methodResponse>");
    if (start == std::string_view::npos)
        return xrNoAnswer;
    if (!IsCompleteAnswer(answer))
        return xrCutOff;
    const size_t end = answer.find("</methodResponse>", start);
    std::string_view rest = answer.substr(start, end - start);

    TReader reader;
    bool fault = false;
    // Inside <value>: whether a typed element or a container came, and the
    // text seen so far (an untyped value is a string).
    bool inValue = false, valueTyped = false;
    std::string_view valueText;
    while (!rest.empty()) {
        const size_t open = rest.find('<');
        if (open == std::string_view::npos)
            break;
        const std::string_view text = rest.substr(0, open);
        rest.remove_prefix(open);
        if (inValue && !valueTyped && valueText.empty())
            valueText = text;
        else if (!IsBlank(text))
            return xrNoAnswer;
        const size_t close = rest.find('>');
        if (close == std::string_view::npos)
            return xrNoAnswer;
        std::string_view tag = rest.substr(1, close - 1);
        rest.remove_prefix(close + 1);
        const bool closing = !tag.empty() && tag.front() == '/';
        const bool empty = !tag.empty() && tag.back() == '/';
        if (closing)
            tag.remove_prefix(1);
        if (empty)
            tag.remove_suffix(1);

        if (tag == "value") {
            if (empty) {
                if (!reader.Place(TRpcValue::String(std::string())))
                    return xrNoAnswer;
            } else if (!closing) {
                if (inValue)
                    return xrNoAnswer;
                inValue = true;
                valueTyped = false;
                valueText = {};
            } else {
                if (!inValue)
                    return xrNoAnswer;
                inValue = false;
                if (!valueTyped && !reader.Place(TRpcValue::String(UnescapeMarkup(std::string(valueText)))))
                    return xrNoAnswer;
            }
            continue;
        }
        const TScalarTag *scalar = nullptr;
        for (const TScalarTag &s : kScalars)
            if (tag == s.Name)
                scalar = &s;
        if (scalar || tag == "nil") {
            if (closing || !inValue || valueTyped || !IsBlank(valueText))
                return xrNoAnswer;
            valueTyped = true;
            TRpcValue v;
            v.Kind = scalar ? scalar->Kind : TRpcValue::TKind::Nil;
            if (!empty && tag != "nil") {
                // The text up to the matching closing tag, which must come next.
                const size_t lt = rest.find('<');
                if (lt == std::string_view::npos)
                    return xrNoAnswer;
                v.Text = UnescapeMarkup(std::string(rest.substr(0, lt)));
                rest.remove_prefix(lt);
                const std::string closeTag = "</" + std::string(tag) + ">";
                if (rest.substr(0, closeTag.size()) != closeTag)
                    return xrNoAnswer;
                rest.remove_prefix(closeTag.size());
            } else if (!empty) {
                const std::string_view closeNil = "</nil>";
                if (rest.substr(0, closeNil.size()) != closeNil)
                    return xrNoAnswer;
                rest.remove_prefix(closeNil.size());
            }
            if (!reader.Place(std::move(v)))
                return xrNoAnswer;
            continue;
        }
        if (tag == "array" || tag == "struct") {
            const TRpcValue::TKind kind = tag == "array" ? TRpcValue::TKind::Array : TRpcValue::TKind::Struct;
            if (!closing) {
                if (!inValue || valueTyped || !IsBlank(valueText))
                    return xrNoAnswer;
                valueTyped = true;
                TOpen o;
                o.Value.Kind = kind;
                if (empty) {
                    if (!reader.Place(std::move(o.Value)))
                        return xrNoAnswer;
                    continue;
                }
                // Values nest no deeper than any answer Quillet reads: a
                // value's tree is taken apart recursively when it goes.
                if (reader.Stack.size() >= kMaxDepth)
                    return xrNoAnswer;
                // The container's own <value> is done; its items open their own.
                inValue = false;
                reader.Stack.push_back(std::move(o));
            } else {
                if (inValue || reader.Stack.empty() || reader.Stack.back().Value.Kind != kind ||
                    reader.Stack.back().HasName)
                    return xrNoAnswer;
                TRpcValue done = std::move(reader.Stack.back().Value);
                reader.Stack.pop_back();
                if (!reader.Place(std::move(done)))
                    return xrNoAnswer;
                // The container's closing tag is followed by its </value>.
                inValue = true;
                valueTyped = true;
            }
            continue;
        }
        if (tag == "name") {
            if (closing || empty || inValue || reader.Stack.empty() ||
                reader.Stack.back().Value.Kind != TRpcValue::TKind::Struct || reader.Stack.back().HasName)
                return xrNoAnswer;
            const size_t lt = rest.find('<');
            if (lt == std::string_view::npos || rest.substr(lt, 7) != "</name>")
                return xrNoAnswer;
            reader.Stack.back().Name = UnescapeMarkup(std::string(rest.substr(0, lt)));
            reader.Stack.back().HasName = true;
            rest.remove_prefix(lt + 7);
            continue;
        }
        if (tag == "fault" && !closing)
            fault = true;
        // The frame (methodResponse, params, param, fault, data, member)
        // says nothing the nesting does not; outside a value only.
        if (inValue)
            return xrNoAnswer;
    }
    if (!reader.HaveTop || !reader.Stack.empty() || inValue)
        return xrNoAnswer;
    value = std::move(reader.Top);
    return fault ? xrFault : xrOk;
}

namespace {

void WriteValue(std::string &out, const TRpcValue &v) {
    // Written iteratively: a parameter nests as deep as its caller made it.
    struct TFrame {
        const TRpcValue *Value;
        size_t Next;
    };
    std::vector<TFrame> stack;
    auto open = [&](const TRpcValue &value) {
        out += "<value>";
        switch (value.Kind) {
        case TRpcValue::TKind::String: out += "<string>" + EscapeMarkup(value.Text) + "</string></value>"; return;
        case TRpcValue::TKind::Int: out += "<int>" + value.Text + "</int></value>"; return;
        case TRpcValue::TKind::Boolean: out += "<boolean>" + value.Text + "</boolean></value>"; return;
        case TRpcValue::TKind::Double: out += "<double>" + value.Text + "</double></value>"; return;
        case TRpcValue::TKind::DateTime:
            out += "<dateTime.iso8601>" + value.Text + "</dateTime.iso8601></value>";
            return;
        case TRpcValue::TKind::Base64: out += "<base64>" + value.Text + "</base64></value>"; return;
        case TRpcValue::TKind::Nil: out += "<nil/></value>"; return;
        case TRpcValue::TKind::Array: out += "<array><data>"; break;
        case TRpcValue::TKind::Struct: out += "<struct>"; break;
        }
        stack.push_back({&value, 0});
    };
    open(v);
    while (!stack.empty()) {
        TFrame &top = stack.back();
        const TRpcValue &value = *top.Value;
        if (value.Kind == TRpcValue::TKind::Array) {
            if (top.Next < value.Items.size()) {
                open(value.Items[top.Next++]);
                continue;
            }
            out += "</data></array></value>";
        } else {
            if (top.Next > 0)
                out += "</member>";
            if (top.Next < value.Members.size()) {
                const auto &member = value.Members[top.Next++];
                out += "<member><name>" + EscapeMarkup(member.first) + "</name>";
                open(member.second);
                continue;
            }
            out += "</struct></value>";
        }
        stack.pop_back();
    }
}

}  // namespace

std::string BuildTypedCall(const std::string &method, const std::vector<TRpcValue> &params) {
    std::string out = "<?xml version=\"1.0\"?><methodCall><methodName>" + method + "</methodName><params>";
    for (const TRpcValue &p : params) {
        out += "<param>";
        WriteValue(out, p);
        out += "</param>";
    }
    out += "</params></methodCall>";
    return out;
}
