#pragma once
// Child processes: programs are started with an argument vector, never
// through a shell, and reaped when they end.
#include <string>
#include <vector>

namespace host {

// Splits a parameter text into arguments the way programs on the original
// platform receive them: blanks and tabs separate arguments, double quotes
// group (and are dropped), 2n backslashes before a quote give n backslashes
// and the quote groups, 2n+1 give n backslashes and a literal quote; other
// backslashes are literal.
std::vector<std::string> splitArguments(const std::string& text);

// Starts `program` with `args` after it (argv[0] is the program as given) in
// the runtime's environment. A name without "/" that is not a file of the
// current folder is looked for along PATH. The child is reaped in the
// background. False when it could not be started.
bool startProgram(const std::string& program, const std::vector<std::string>& args);

// Starts `program` like startProgram with its standard input fed by a pipe
// and its standard output and error going into another. The parent's ends
// (close-on-exec) come back in `pipes`. False when it could not be started.
struct ChildPipes {
    int output = -1;  // read: the child's standard output and error
    int input = -1;   // write: the child's standard input
};
bool startProgramWithPipes(const std::string& program, const std::vector<std::string>& args, ChildPipes& pipes);

// True when `program` names a file that startProgram can execute; a name
// ending in ".exe" also finds the file without that ending.
bool isExecutableProgram(const std::string& program);

// Hands a file or URL to the desktop's opener (xdg-open).
bool openWithDesktop(const std::string& target);

}  // namespace host
