// ExecFile, GetEnv, SetEnv and CreateProcess. Programs start without a
// shell, so no character of a parameter has a meaning beyond the argument
// split.
#include <cstdlib>
#include <string>

#include "guiruntime/link/launcher_system_commands.h"
#include "guiruntime/process/proc_stream.h"
#include "guiruntime/program/launcher_system.h"
#include "guiruntime/string/krstring.h"
#include "hostlayer/base/process.h"
#include "shared/host/exec_command.h"
#include "shared/run/command_thunk.h"

namespace {

constexpr size_t kMaxProgramName = 255;

// The first word names the program and the rest become its arguments. An empty command text or a
// failed start answers 0 instead of a handle.
int createProcess(KRString* commandLine) {
    std::vector<std::string> args = host::splitArguments(commandLine->str());
    if (args.empty()) return 0;
    // A copy, not a reference: the erase moves the next argument into the front element.
    const std::string program = args.front();
    args.erase(args.begin());
    host::ChildPipes pipes;
    if (!host::startProgramWithPipes(program, args, pipes)) return 0;
    // The stream takes over both pipe ends and closes them in its destructor.
    return programHandle(new ProcStream(pipes.output, pipes.input));
}

}  // namespace

int LauncherSystem::execFile(KRString* text) {
    const ExecCommand command = parseExecCommand(text->str(), true);
    // These cases answer -1 before anything is started: a program name of 255 characters still
    // passes, one of 256 does not.
    if (command.malformed || command.program.empty() || command.program.size() > kMaxProgramName) return -1;
    return runExecCommand(command) ? 1 : 0;
}

void registerProcessEnvCommands(SymbolAdder add) {
    using enum SystemCommand;
    LauncherSystemCommands::link(add, {execFile, env});
}

void registerCreateProcessCommand(SymbolAdder add) {
    registerCommand<createProcess>(add, "%CreateProcess$command");
}
