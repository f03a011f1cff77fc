#pragma once
// The windows' language for the texts Quillet makes in English: its own
// sentences, filled in, and the reasons the layers beneath give (in words
// of the server's connection, plain C++ without Qt).  With no translator
// installed every text comes out as it went in.

#include <QString>

#include <initializer_list>
#include <string>

// text (a tr() or translate() result) with %1, %2, ... replaced by args in
// one pass, so that a % in a name or in what a server said stays as it is.
std::string Fill(const QString &text, std::initializer_list<std::string> args);

// A reason, status or progress text made in the layers beneath, in the
// windows' language: it is matched against the texts those layers make (a
// fixed text, or a pattern with names, numbers and the server's words in
// it); what was filled into a pattern is translated in turn where it is
// one of those texts itself, and otherwise stays as it came (a path, what
// the server said).  A text none of them matches is given back unchanged.
std::string ReasonText(const std::string &english);
