/*
 * Finds a term in a text line by line, and decides how the server's find may preselect candidates
 * for that pass. FindInText tries MatchesAt at successive byte offsets of each line and collects
 * the hits as marks. For a non-empty ASCII term, CaseBlindExpression gives an expression exactly
 * when ServerMayNarrow refuses the plain find.
 */
#include "session/FindText.h"

#include "lib/StringLib.h"

namespace {

char Folded(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

bool WordByte(char ch) {
    // Where char is signed, a UTF-8 byte would be negative and fail the 0x80 test without this
    // cast.
    const unsigned char c = static_cast<unsigned char>(ch);
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c >= 0x80;
}

bool MatchesAt(const std::string &line, size_t at, const TFindChoice &choice) {
    const std::string &term = choice.Term;
    if (at + term.size() > line.size())
        return false;
    for (size_t i = 0; i < term.size(); ++i) {
        const char a = line[at + i], b = term[i];
        if (choice.MatchCase ? a != b : Folded(a) != Folded(b))
            return false;
    }
    if (!choice.WholeWord)
        return true;
    const size_t end = at + term.size();
    // A side is tested only if the term's own edge byte is a word byte: "(x" matches in "f(x)"
    // despite the f, but not in "f(xy)".
    return (at == 0 || !WordByte(line[at - 1]) || !WordByte(term.front())) &&
           (end == line.size() || !WordByte(line[end]) || !WordByte(term.back()));
}

}  // namespace

std::vector<TLineMatch> FindInText(const std::string &text, const TFindChoice &choice) {
    std::vector<TLineMatch> out;
    if (choice.Term.empty())
        return out;
    int number = 0;
    for (const std::string &line : SplitLines(text)) {
        ++number;
        TLineMatch match;
        // Adding on the left keeps the unsigned test from wrapping when the term is longer than
        // the line.
        for (size_t at = 0; at + choice.Term.size() <= line.size();) {
            if (MatchesAt(line, at, choice)) {
                match.Marks.emplace_back(at, choice.Term.size());
                // Marks never overlap: "aa" in "aaa" gives one mark, at 0.
                at += choice.Term.size();
            } else {
                ++at;
            }
        }
        if (!match.Marks.empty()) {
            match.Line = number;
            match.Text = line;
            out.push_back(std::move(match));
        }
    }
    return out;
}

bool ServerMayNarrow(const TFindChoice &choice) {
    if (choice.MatchCase)
        return true;
    for (char c : choice.Term)
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

std::string CaseBlindExpression(const TFindChoice &choice) {
    if (choice.Term.empty() || ServerMayNarrow(choice))
        return {};
    std::string literal;
    for (const char c : choice.Term) {
        const unsigned char u = static_cast<unsigned char>(c);
        // Python lowers every letter of the source; a term beyond ASCII
        // would need the same rule here to stay a superset.
        if (u >= 0x80)
            return {};
        static const char kHex[] = "0123456789abcdef";
        // For example, 'K' (0x4B) becomes 0x6B and is written as \x6b.
        const unsigned char lower = (u >= 'A' && u <= 'Z') ? u + ('a' - 'A') : u;
        literal += "\\x";
        literal += kHex[lower >> 4];
        literal += kHex[lower & 0xF];
    }
    return "PrincipiaSearchSource().lower().find('" + literal + "') >= 0";
}
