#pragma once
// Finding a text in a source, line by line, as the find-in-folder window
// shows it: where the server's find gave candidates (it matches a plain
// substring, case counting), this pass says which lines match with the
// user's choices of case and whole words.

#include <string>
#include <utility>
#include <vector>

struct TFindChoice {
    std::string Term;
    bool MatchCase = false;
    // The match neither begins nor ends inside a word: the bytes beside it
    // are no letters, digits or underscores (nor bytes of a UTF-8
    // character, which count as letters).
    bool WholeWord = false;
};

// One line that holds the term: its number (counted from 1, the lines as
// SplitLines parts them, as TheEditor shows them), the line, and where each
// match lies in it (byte offset, length).
struct TLineMatch {
    int Line = 0;
    std::string Text;
    std::vector<std::pair<size_t, size_t>> Marks;
};

// Every line of text that holds the term as chosen, in order.  Without
// MatchCase the letters A-Z and a-z match either way; other characters
// match only themselves.
std::vector<TLineMatch> FindInText(const std::string &text, const TFindChoice &choice);

// Whether the server's find, a plain substring match with case counting,
// may narrow the candidates for this choice: always with MatchCase, and
// otherwise only for a term that has no letter whose case could differ.
bool ServerMayNarrow(const TFindChoice &choice);

// Where the server's plain find may not narrow (case ignored), an
// expression for its find that does: the object's search source, lowered,
// holds the term lowered (obj_expr of OFS/FindSupport.py, a restricted
// Python expression over each object).  It finds a superset of what the
// line-by-line search finds, as long as the term is ASCII; for any other
// term, and where the plain find narrows, it is empty.  The term goes in
// as escapes only, so nothing in it can change what the expression does.
std::string CaseBlindExpression(const TFindChoice &choice);
