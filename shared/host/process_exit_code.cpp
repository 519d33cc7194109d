/*
 * Keeps one exit code for the process; the last set wins.
 */
#include "shared/host/process_exit_code.h"

namespace {

int exitCode = 0;

}  // namespace

void setProcessExitCode(int code) {
    exitCode = code;
}

int processExitCode() {
    return exitCode;
}
