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

// One tag as it stands in the answer: its name, and whether it closes or
// is empty.
struct TTag {
    std::string_view Name;
    bool Closing = false;
    bool Empty = false;
};

// Reads one answer's body from <methodResponse> on: a tag at a time, each
// element kind by its own step.  A step returns false where the answer is
// not the XML-RPC Quillet reads.
class TReader {
public:
    explicit TReader(std::string_view body) : Rest(body) {}

    int32_t Read(TRpcValue &value) {
        TTag tag;
        while (NextTag(tag))
            if (!Step(tag))
                return xrNoAnswer;
        if (Broken || !HaveTop || !Stack.empty() || InValue)
            return xrNoAnswer;
        value = std::move(Top);
        return Fault ? xrFault : xrOk;
    }

private:
    // The next tag, after checking the text before it; false at the end
    // of the body or where the text or tag is broken (Broken then says so).
    bool NextTag(TTag &tag) {
        const size_t open = Rest.find('<');
        if (open == std::string_view::npos)
            return false;
        const std::string_view text = Rest.substr(0, open);
        Rest.remove_prefix(open);
        if (InValue && !ValueTyped && ValueText.empty())
            ValueText = text;
        else if (!IsBlank(text))
            return Break();
        const size_t close = Rest.find('>');
        if (close == std::string_view::npos)
            return Break();
        tag.Name = Rest.substr(1, close - 1);
        Rest.remove_prefix(close + 1);
        tag.Closing = !tag.Name.empty() && tag.Name.front() == '/';
        tag.Empty = !tag.Name.empty() && tag.Name.back() == '/';
        if (tag.Closing)
            tag.Name.remove_prefix(1);
        if (tag.Empty)
            tag.Name.remove_suffix(1);
        return true;
    }

    bool Break() {
        Broken = true;
        return false;
    }

    bool Step(const TTag &tag) {
        if (tag.Name == "value")
            return OnValue(tag);
        for (const TScalarTag &s : kScalars)
            if (tag.Name == s.Name)
                return OnScalar(tag, s.Kind);
        if (tag.Name == "nil")
            return OnScalar(tag, TRpcValue::TKind::Nil);
        if (tag.Name == "array")
            return OnContainer(tag, TRpcValue::TKind::Array);
        if (tag.Name == "struct")
            return OnContainer(tag, TRpcValue::TKind::Struct);
        if (tag.Name == "name")
            return OnName(tag);
        if (tag.Name == "fault" && !tag.Closing)
            Fault = true;
        // The frame (methodResponse, params, param, fault, data, member)
        // says nothing the nesting does not; outside a value only.
        return !InValue;
    }

    // <value>: an untyped one is a string; an empty one an empty string.
    bool OnValue(const TTag &tag) {
        if (tag.Empty)
            return Place(TRpcValue::String(std::string()));
        if (!tag.Closing) {
            if (InValue)
                return false;
            InValue = true;
            ValueTyped = false;
            ValueText = {};
            return true;
        }
        if (!InValue)
            return false;
        InValue = false;
        return ValueTyped || Place(TRpcValue::String(UnescapeMarkup(std::string(ValueText))));
    }

    // A typed scalar or <nil>: its text runs to its own closing tag, which
    // must come next.
    bool OnScalar(const TTag &tag, TRpcValue::TKind kind) {
        if (tag.Closing || !StartsTypedValue())
            return false;
        TRpcValue v;
        v.Kind = kind;
        if (!tag.Empty) {
            if (kind != TRpcValue::TKind::Nil) {
                const size_t lt = Rest.find('<');
                if (lt == std::string_view::npos)
                    return false;
                v.Text = UnescapeMarkup(std::string(Rest.substr(0, lt)));
                Rest.remove_prefix(lt);
            }
            if (!Expect("</" + std::string(tag.Name) + ">"))
                return false;
        }
        return Place(std::move(v));
    }

    bool OnContainer(const TTag &tag, TRpcValue::TKind kind) {
        if (tag.Closing) {
            if (InValue || Stack.empty() || Stack.back().Value.Kind != kind || Stack.back().HasName)
                return false;
            TRpcValue done = std::move(Stack.back().Value);
            Stack.pop_back();
            // The container's closing tag is followed by its </value>.
            InValue = true;
            ValueTyped = true;
            return Place(std::move(done));
        }
        if (!StartsTypedValue())
            return false;
        TOpen o;
        o.Value.Kind = kind;
        if (tag.Empty)
            return Place(std::move(o.Value));
        // Values nest no deeper than any answer Quillet reads: a value's
        // tree is taken apart recursively when it goes.
        if (Stack.size() >= kMaxDepth)
            return false;
        // The container's own <value> is done; its items open their own.
        InValue = false;
        Stack.push_back(std::move(o));
        return true;
    }

    // A struct member's <name>, which holds text only.
    bool OnName(const TTag &tag) {
        if (tag.Closing || tag.Empty || InValue || Stack.empty() ||
            Stack.back().Value.Kind != TRpcValue::TKind::Struct || Stack.back().HasName)
            return false;
        const size_t lt = Rest.find('<');
        if (lt == std::string_view::npos)
            return false;
        std::string name = UnescapeMarkup(std::string(Rest.substr(0, lt)));
        Rest.remove_prefix(lt);
        if (!Expect("</name>"))
            return false;
        Stack.back().Name = std::move(name);
        Stack.back().HasName = true;
        return true;
    }

    // A type element opens inside a <value> that has only blanks so far.
    bool StartsTypedValue() {
        if (!InValue || ValueTyped || !IsBlank(ValueText))
            return false;
        ValueTyped = true;
        return true;
    }

    bool Expect(std::string_view text) {
        if (Rest.substr(0, text.size()) != text)
            return false;
        Rest.remove_prefix(text.size());
        return true;
    }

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

    std::string_view Rest;
    std::vector<TOpen> Stack;
    TRpcValue Top;
    bool HaveTop = false;
    bool Fault = false;
    bool Broken = false;
    // Inside <value>: whether a typed element or a container came, and the
    // text seen so far (an untyped value is a string).
    bool InValue = false;
    bool ValueTyped = false;
    std::string_view ValueText;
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
    return TReader(answer.substr(start, end - start)).Read(value);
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
        case TRpcValue::TKind::Nil: out += "<nil/></value>"; return;
        case TRpcValue::TKind::Array: out += "<array><data>"; break;
        case TRpcValue::TKind::Struct: out += "<struct>"; break;
        default: {
            // A scalar under the first tag the reader takes for its kind,
            // its text escaped whatever the kind: nothing here checks that
            // an int's or a date's text is one, so none may end its element.
            std::string_view tag;
            for (const TScalarTag &s : kScalars)
                if (s.Kind == value.Kind && tag.empty())
                    tag = s.Name;
            out += '<';
            out += tag;
            out += '>';
            out += EscapeMarkup(value.Text);
            out += "</";
            out += tag;
            out += "></value>";
            return;
        }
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
