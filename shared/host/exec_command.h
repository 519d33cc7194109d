#pragma once
// ExecFile: the command text names a program, in double quotes when it holds
// blanks, followed by its parameters. Programs start without a shell, their
// parameters split into arguments; other files and URLs go to the desktop's
// opener.
#include <string>

struct ExecCommand {
    std::string program;
    std::string params;  // leading and trailing blanks removed
    bool malformed = false;  // blank text, or an unclosed quote where that is an error
};

// Splits the text. An opening quote without its closing one takes the rest of
// the text as the program, unless `unclosedQuoteIsMalformed`.
ExecCommand parseExecCommand(const std::string& text, bool unclosedQuoteIsMalformed);

// Starts the program, or hands the file to the desktop's opener. False when neither
// could be done.
bool runExecCommand(const ExecCommand& command);
