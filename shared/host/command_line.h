#pragma once
#include <string>
#include <vector>

// The process command line as one text, rebuilt from argv: the program path in
// double quotes, then each argument after a single blank; an argument that is
// empty or holds a blank or a double quote is written in double quotes with
// its inner quotes escaped by a backslash.
std::string buildCommandLine(int argc, char** argv);

// The argument text after the program path of a command line: leading blanks
// are dropped; a quoted path ends at its closing quote (none: no arguments),
// else the path ends at the first blank. Blanks after the path are kept.
std::string splitProgramArguments(const std::string& commandLine);

// Leading and trailing blanks (character 32 only) removed.
std::string trimBlanks(const std::string& text);
