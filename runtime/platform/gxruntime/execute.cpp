// ExecFile of Main: an opening quote without its closing one takes the rest of
// the text as the program.
#include "runtime/core/host/exec_command.h"
#include "runtime/platform/gxruntime/gxruntime.h"

bool gxRuntime::execute(const std::string& command) {
    return runExecCommand(parseExecCommand(command, false));
}
