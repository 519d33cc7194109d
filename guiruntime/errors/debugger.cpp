/*
 * Keeps the debugger that errors and log lines go to. The pointer starts at the built-in debugger
 * and setCurrentDebugger never leaves it null, so it is used without a check. debugLogf and
 * reportSerious both go through it.
 */
#include "guiruntime/errors/debugger.h"

#include <cstdarg>
#include <cstdio>

#include "guiruntime/errors/program_state.h"
#include "shared/files/program_output.h"
#include "shared/host/message_box_debugger.h"

namespace {

class LauncherBuiltinDebugger final : public MessageBoxDebugger<LauncherDebugger> {
public:
    void debugMsg(const char* msg, bool) override { show(appTitleText(), msg); }
};

LauncherBuiltinDebugger builtinDebugger;
LauncherDebugger* debugger = &builtinDebugger;

}  // namespace

LauncherDebugger* currentDebugger() {
    return debugger;
}

void setCurrentDebugger(LauncherDebugger* d) {
    debugger = d ? d : &builtinDebugger;
}

void debugLogf(const char* format, ...) {
    char message[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, sizeof message, format, args);
    va_end(args);
    debugger->debugLog(message);
}

void reportSerious(const char* message) {
    // Pending output goes out first, before the debugger stops and the message takes over.
    flushProgramOutput();
    debugger->debugStop();
    debugger->debugMsg(message, true);
}
