// libFuzzer target: the typed XML-RPC reader and writer (net/RpcValue).
// The input is taken twice: as an answer as it could arrive, and as the
// recipe of a value a caller could send (below).
//
// Invariants:
// - ReadRpcAnswer reads within the answer (ASan), gives one of its four
//   codes, no value but for xrOk and xrFault, and nothing nested deeper
//   than 64 containers.
// - What it read, written by BuildTypedCall as a parameter and put in an
//   answer's frame, reads again as xrOk and as the same value: the same
//   kinds, texts, member names and order.
// - So does a value built from the recipe, when it nests at most 64 deep;
//   a deeper one is refused whole (xrNoAnswer).
// - The call is well-formed XML whenever every text and name in it is one
//   the store sends.

#include "FuzzCheck.h"
#include "XmlCheck.h"

#include "net/RpcValue.h"
#include "net/xmlrpclib.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

using namespace fuzzxml;

namespace {

using TKind = TRpcValue::TKind;

constexpr size_t kReaderDepth = 64;

size_t Depth(const TRpcValue &v) {
    size_t inner = 0;
    for (const TRpcValue &item : v.Items)
        inner = std::max(inner, Depth(item));
    for (const auto &member : v.Members)
        inner = std::max(inner, Depth(member.second));
    return v.IsScalar() ? 0 : inner + 1;
}

bool Same(const TRpcValue &a, const TRpcValue &b) {
    if (a.Kind != b.Kind || a.Text != b.Text || a.Items.size() != b.Items.size() ||
        a.Members.size() != b.Members.size())
        return false;
    for (size_t i = 0; i < a.Items.size(); ++i)
        if (!Same(a.Items[i], b.Items[i]))
            return false;
    for (size_t i = 0; i < a.Members.size(); ++i)
        if (a.Members[i].first != b.Members[i].first || !Same(a.Members[i].second, b.Members[i].second))
            return false;
    return true;
}

// Whether every text and member name is one the store sends.
bool AllSendable(const TRpcValue &v) {
    if (!IsSendableText(v.Text))
        return false;
    for (const TRpcValue &item : v.Items)
        if (!AllSendable(item))
            return false;
    for (const auto &member : v.Members)
        if (!IsSendableText(member.first) || !AllSendable(member.second))
            return false;
    return true;
}

// A value as a short text for the message: kind letters, texts shown.
void Describe(const TRpcValue &v, std::string &out) {
    if (out.size() > 600)
        return;
    static const char *const kLetters[] = {"s", "i", "b", "d", "t", "64", "nil", "a", "st"};
    out += kLetters[int(v.Kind)];
    if (v.IsScalar() && v.Kind != TKind::Nil)
        out += Shown(v.Text);
    if (v.Kind == TKind::Array) {
        out += '[';
        for (const TRpcValue &item : v.Items) {
            Describe(item, out);
            out += ' ';
        }
        out += ']';
    } else if (v.Kind == TKind::Struct) {
        out += '{';
        for (const auto &member : v.Members) {
            out += Shown(member.first) + ":";
            Describe(member.second, out);
            out += ' ';
        }
        out += '}';
    }
}

std::string Described(const TRpcValue &v) {
    std::string out;
    Describe(v, out);
    return out;
}

// The recipe: the input byte by byte, each b % 11 a step on the innermost
// open container, which is an array at first:
//   0-5  a scalar (string, int, boolean, double, date, base64) whose text
//        is the next (next byte % 8) bytes;
//   6    a nil;  7 opens an array;  8 opens a struct;  9 closes the
//        innermost (not the first);
//   10   the name of the next member of a struct: the next (byte % 8)
//        bytes (else its name is empty).
// Whatever is open at the end closes; containers open no deeper than 80.
TRpcValue Recipe(std::string_view in) {
    constexpr TKind kScalars[] = {TKind::String, TKind::Int,      TKind::Boolean,
                                  TKind::Double, TKind::DateTime, TKind::Base64};
    struct TOpen {
        TRpcValue Value;
        std::string Name;
    };
    std::vector<TOpen> open(1);
    open[0].Value.Kind = TKind::Array;
    auto take = [&in](size_t n) {
        const std::string_view piece = in.substr(0, std::min(n, in.size()));
        in.remove_prefix(piece.size());
        return std::string(piece);
    };
    auto place = [&open](TRpcValue v) {
        TOpen &top = open.back();
        if (top.Value.Kind == TKind::Array)
            top.Value.Items.push_back(std::move(v));
        else
            top.Value.Members.emplace_back(std::move(top.Name), std::move(v));
        top.Name.clear();
    };
    auto length = [&in] {
        const size_t n = in.empty() ? 0 : static_cast<unsigned char>(in[0]) % 8;
        if (!in.empty())
            in.remove_prefix(1);
        return n;
    };
    while (!in.empty()) {
        const int step = static_cast<unsigned char>(in[0]) % 11;
        in.remove_prefix(1);
        if (step < 6) {
            TRpcValue v;
            v.Kind = kScalars[step];
            v.Text = take(length());
            place(std::move(v));
        } else if (step == 6) {
            place(TRpcValue());
        } else if (step == 7 || step == 8) {
            if (open.size() > 80)
                continue;
            TOpen o;
            o.Value.Kind = step == 7 ? TKind::Array : TKind::Struct;
            open.push_back(std::move(o));
        } else if (step == 9) {
            if (open.size() == 1)
                continue;
            TRpcValue done = std::move(open.back().Value);
            open.pop_back();
            place(std::move(done));
        } else {
            open.back().Name = take(length());
        }
    }
    while (open.size() > 1) {
        TRpcValue done = std::move(open.back().Value);
        open.pop_back();
        place(std::move(done));
    }
    return std::move(open[0].Value);
}

// Writes the value as a call's one parameter, and reads that parameter in
// an answer's frame.
int32_t WriteAndRead(const TRpcValue &sent, TRpcValue &read, std::string &call) {
    call = BuildTypedCall("m", {sent});
    const size_t from = call.find("<param>"), to = call.rfind("</param>");
    FUZZ_CHECK(from != std::string::npos && to != std::string::npos && from + 7 <= to, Shown(call));
    const std::string answer = "<?xml version=\"1.0\"?>\n<methodResponse>\n<params>\n<param>\n" +
                               call.substr(from + 7, to - from - 7) + "\n</param>\n</params>\n</methodResponse>\n";
    return ReadRpcAnswer(answer, read);
}

void CheckRoundTrip(const TRpcValue &sent, const char *what) {
    TRpcValue read;
    std::string call;
    const int32_t code = WriteAndRead(sent, read, call);
    if (Depth(sent) > kReaderDepth) {
        FUZZ_CHECK(code == xrNoAnswer, std::string(what) + " nested " + std::to_string(Depth(sent)) +
                                           " deep reads as " + std::to_string(code));
        return;
    }
    FUZZ_CHECK(code == xrOk, std::string(what) + " " + Described(sent) + " written reads as " +
                                 std::to_string(code) + ": " + Shown(call));
    FUZZ_CHECK(Same(read, sent), std::string(what) + " " + Described(sent) + " written reads as " +
                                     Described(read) + ": " + Shown(call));
    if (AllSendable(sent)) {
        const std::string problem = XmlProblem(call);
        FUZZ_CHECK(problem.empty(), "the call is not well-formed: " + problem + " in " + Shown(call));
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    CheckTheChecker();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    // Longer than the small-string buffer, the copy's allocation ends right
    // after its terminating zero, so that ASan sees any read beyond it.
    const std::string input(reinterpret_cast<const char *>(data), size);

    TRpcValue value;
    const int32_t result = ReadRpcAnswer(input, value);
    FUZZ_CHECK(result == xrOk || result == xrFault || result == xrCutOff || result == xrNoAnswer,
               std::to_string(result));
    if (result == xrOk || result == xrFault) {
        FUZZ_CHECK(Depth(value) <= kReaderDepth, "read " + std::to_string(Depth(value)) + " deep");
        CheckRoundTrip(value, "the value read");
    } else {
        FUZZ_CHECK(Same(value, TRpcValue()), "no answer, yet the value " + Described(value));
    }

    CheckRoundTrip(Recipe(input), "the recipe's value");
    return 0;
}
