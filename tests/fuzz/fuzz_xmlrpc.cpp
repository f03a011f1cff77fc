// libFuzzer target: the XML-RPC reader and the escaping of texts for the
// wire (net/xmlrpclib).  The input is an answer as it could arrive, and a
// text as a user could store it.
//
// Invariants:
// - ParsRawToParams reads within the answer (ASan, and the library's
//   assertions on views), leaves in response a suffix of the answer, and
//   gives values that hold no "<".
// - The answer given to TAnswerStream in pieces (cut where its own bytes
//   say) reads as it reads whole: the same code, values, messages and
//   unread rest, the first value cut out as empty and the stream's text
//   equal to it unescaped.
// - UnescapeMarkup(EscapeMarkup(x)) == x, and UnescapeMarkup never
//   lengthens a text.
// - A manage_edit call built from an escaped text is well-formed XML, for
//   every text the store sends: valid UTF-8 of XML 1.0 characters without
//   control characters other than tab, LF and CR.

#include "FuzzCheck.h"
#include "XmlCheck.h"

#include "net/xmlrpclib.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

using namespace fuzzxml;

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    CheckTheChecker();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    // Longer than the small-string buffer, the copy's allocation ends right
    // after its terminating zero, so that ASan sees any read beyond it.
    const std::string input(reinterpret_cast<const char *>(data), size);

    // The reader.
    std::string response = input;
    std::vector<std::string> params;
    std::vector<std::string> messages;
    const int32_t result = ParsRawToParams(response, params, [&](const std::string &message) {
        FUZZ_CHECK(message.rfind("func ParsRawToParams: error parsing \n", 0) == 0, Shown(message));
        messages.push_back(message);
    });
    FUZZ_CHECK(result == xrOk || result == xrFault || result == xrCutOff || result == xrNoAnswer,
               std::to_string(result));
    FUZZ_CHECK(response.size() <= input.size() &&
                   input.compare(input.size() - response.size(), std::string::npos, response) == 0,
               "response " + Shown(response) + " is no suffix of the answer");
    size_t taken = 0;
    for (const std::string &value : params) {
        FUZZ_CHECK(value.find('<') == std::string::npos, "value " + Shown(value));
        taken += value.size();
    }
    FUZZ_CHECK(taken <= input.size(), "the values are longer than the answer");

    // The same answer read while it arrives.
    {
        TAnswerStream stream;
        stream.Begin();
        const int64_t announced = size % 2 ? int64_t(size) : -1;
        size_t piece = size % 13 + 1;
        for (size_t at = 0; at < input.size();) {
            const size_t n = std::min(piece, input.size() - at);
            stream.Take(std::string_view(input).substr(at, n), announced);
            at += n;
            piece = static_cast<unsigned char>(input[at - 1]) % 17 + 1;
        }
        std::string streamed = stream.ReaderInput(input);
        std::vector<std::string> got, gotMessages;
        const int32_t code = ParsRawToParams(streamed, got, [&](const std::string &m) { gotMessages.push_back(m); });
        FUZZ_CHECK(code == result, std::to_string(code) + " read in pieces, " + std::to_string(result) + " whole");
        FUZZ_CHECK(got.size() == params.size(), "a different number of values read in pieces");
        FUZZ_CHECK(gotMessages == messages, "other messages read in pieces");
        FUZZ_CHECK(streamed == response, "unread rest " + Shown(streamed) + " read in pieces, " + Shown(response));
        for (size_t i = 0; i < got.size(); ++i) {
            if (i == 0 && stream.Cut()) {
                FUZZ_CHECK(got[0].empty(), "the value cut out reads as " + Shown(got[0]));
                FUZZ_CHECK(stream.Text == UnescapeMarkup(params[0]),
                           "the stream's text " + Shown(stream.Text) + " for " + Shown(params[0]));
            } else {
                FUZZ_CHECK(got[i] == params[i], "value " + Shown(got[i]) + " read in pieces, " + Shown(params[i]));
            }
        }
    }

    // The escaping.
    const std::string escaped = EscapeMarkup(input);
    const std::string back = UnescapeMarkup(escaped);
    FUZZ_CHECK(back == input, "UnescapeMarkup(EscapeMarkup(x)) gives " + Shown(back));
    FUZZ_CHECK(UnescapeMarkup(input).size() <= input.size(), "UnescapeMarkup lengthened the text");

    // The request the store sends for such a text.
    if (IsSendableText(input)) {
        const std::string call = BuildMethodCall({"manage_edit", escaped, ""});
        const std::string problem = XmlProblem(call);
        FUZZ_CHECK(problem.empty(), "the method call is not well-formed: " + problem + " in " + Shown(call));
    }
    return 0;
}
