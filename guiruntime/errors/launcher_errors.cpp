/*
 * Ends a run by exception or by process exit. raiseError shows its message through the current
 * debugger and then calls krEnd, which throws; during the ending phase krEnd turns to
 * internalError instead, which exits the process.
 */
#include "guiruntime/errors/launcher_errors.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "guiruntime/errors/debugger.h"
#include "guiruntime/errors/program_state.h"
#include "hostlayer/base/message_box.h"
#include "shared/run/errors.h"

namespace {

constexpr int kMessageSize = 256;

}  // namespace

void krEnd() {
    if (programState() == kProgramEnding) internalError("Recursive krEnd");
    // The command boundary turns this into the jump back into the run step.
    throw krEx{nullptr};
}

void raiseError(const char* format, ...) {
    // Static, so the text outlives the throw in krEnd; the next error overwrites it.
    static char message[kMessageSize];
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, kMessageSize, format, args);
    va_end(args);
    reportSerious(message);
    krEnd();
}

void internalError(const char* format, ...) {
    char message[kMessageSize];
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, kMessageSize, format, args);
    va_end(args);
    host::MessageBoxRequest request;
    request.caption = "***** INTERNAL ERROR *****";
    request.text = message;
    host::showMessageBox(request);
    // Exits without unwinding the stack, so no handler for krEx runs.
    std::exit(0);
}
