#pragma once
// Starting other programs: an editor program on a file, or the desktop's
// default application for a file.  Neither waits for the program.

#include <string>

// The program text may carry its own options: it is split into words at
// blanks, double quotes keeping blanks inside a word, and no shell runs.
// The argument is passed as one argument.  Throws EOSError
// with the reason when the program cannot be started.
void RunProgram(const std::string &program, const std::string &argument);
// Opens the file with the desktop's default application (xdg-open); a
// failure is reported by the desktop, not here.
void ShellOpen(const std::string &file);
