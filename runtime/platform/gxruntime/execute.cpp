// ExecFile: the command text names a program, in double quotes when it holds
// blanks, followed by its parameters. Programs start without a shell, their
// parameters split into arguments; other files and URLs go to the desktop's
// opener.
#include "hostlayer/base/process.h"
#include "runtime/core/host/command_line.h"
#include "runtime/platform/gxruntime/gxruntime.h"

bool gxRuntime::execute(const std::string& command) {
    if (command.empty()) return false;
    const size_t begin = command.find_first_not_of(' ');
    if (begin == std::string::npos) return false;
    std::string program, params;
    if (command[begin] == '"') {
        const size_t close = command.find('"', begin + 1);
        if (close == std::string::npos) {
            program = command.substr(begin);
        } else {
            program = command.substr(begin + 1, close - begin - 1);
            params = command.substr(close + 1);
        }
    } else {
        const size_t blank = command.find(' ', begin);
        program = command.substr(begin, blank == std::string::npos ? std::string::npos : blank - begin);
        if (blank != std::string::npos) params = command.substr(blank + 1);
    }
    params = trimBlanks(params);
    if (program.empty()) return false;
    if (host::isExecutableProgram(program)) return host::startProgram(program, host::splitArguments(params));
    return host::openWithDesktop(program);
}
