/*
 * Splits a command text into program and parameters, then starts or opens what it names. A
 * malformed text leaves the program empty, and runExecCommand answers false to an empty program,
 * so a parse result can be passed on without testing `malformed` first.
 */
#include "shared/host/exec_command.h"

#include "hostlayer/base/process.h"
#include "shared/host/command_line.h"

ExecCommand parseExecCommand(const std::string& text, bool unclosedQuoteIsMalformed) {
    ExecCommand out;
    const size_t begin = text.find_first_not_of(' ');
    if (begin == std::string::npos) {
        out.malformed = true;
        return out;
    }
    if (text[begin] == '"') {
        const size_t close = text.find('"', begin + 1);
        if (close == std::string::npos) {
            out.malformed = unclosedQuoteIsMalformed;
            if (!out.malformed) out.program = text.substr(begin);
        } else {
            // `"a b" x` gives the program `a b` and the parameters ` x`, which the trim at the end
            // cuts to `x`.
            out.program = text.substr(begin + 1, close - begin - 1);
            out.params = text.substr(close + 1);
        }
    } else {
        const size_t blank = text.find(' ', begin);
        out.program = text.substr(begin, blank == std::string::npos ? std::string::npos : blank - begin);
        if (blank != std::string::npos) out.params = text.substr(blank + 1);
    }
    out.params = trimBlanks(out.params);
    return out;
}

bool runExecCommand(const ExecCommand& command) {
    if (command.program.empty()) return false;
    if (host::isExecutableProgram(command.program))
        return host::startProgram(command.program, host::splitArguments(command.params));
    // The parameters play no part here: the opener gets the program text alone.
    return host::openWithDesktop(command.program);
}
