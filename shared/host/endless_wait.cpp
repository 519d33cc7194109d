/*
 * Records exit code 1, then builds the error text; raising the error is left to the caller.
 */
#include "shared/host/endless_wait.h"

#include "shared/host/process_exit_code.h"

std::string endlessWaitError(const std::string& why, const std::string& awaited) {
    setProcessExitCode(1);
    return why + ", so the program would wait for ever for " + awaited;
}
