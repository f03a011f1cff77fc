#include "session/Properties_Parts.h"

#include "lib/StringLib.h"
#include "net/Reasons.h"

std::string ValueText(const TRpcValue &value) {
    if (value.Kind == TRpcValue::TKind::Array) {
        std::vector<std::string> lines;
        for (const TRpcValue &item : value.Items)
            lines.push_back(item.Text);
        return JoinLinesWith(lines, "\n");
    }
    return value.IsScalar() ? value.Text : std::string();
}

bool IsString(const TRpcValue *v) { return v && v->Kind == TRpcValue::TKind::String; }

// Why an answer to a change is no success; empty when the server took it.
// Over plain HTTP the server took it when it answered with a page (200:
// the properties form again); over XML-RPC when the answer is one
// without a fault.
std::string ChangeFailure(int status, TTransferFault fault, const std::string &answer, bool overHttp) {
    if (status == 401 && fault == TTransferFault::None)
        return "this login may not change the object's properties (401 Unauthorized).";
    // The 500 page says nothing (the traceback goes to the server's log);
    // a converter's ValueError or SyntaxError is what ends there.
    if (status == 500 && fault == TTransferFault::None)
        return "the server could not take it (500 Internal Server Error), as when a value does not fit the "
               "property's type.";
    if (overHttp && fault == TTransferFault::None && (status == 200 || status == 204))
        return {};
    return AnswerFailure(answer, status, fault);
}

// Whether a boolean's text means true: the server's converter reads any
// non-empty text but "False" as true, so the decision is made here.
bool TrueText(const std::string &value) {
    const std::string t = Trim(value);
    return !(t.empty() || t == "0" || SameText(t, "false"));
}
