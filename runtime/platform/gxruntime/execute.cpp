// ExecFile of Main: an opening quote without its closing one takes the rest of
// the text as the program.
#include "runtime/platform/gxruntime/gxruntime.h"
#include "shared/host/exec_command.h"

bool gxRuntime::execute(const std::string& command) {
    return runExecCommand(parseExecCommand(command, false));
}
