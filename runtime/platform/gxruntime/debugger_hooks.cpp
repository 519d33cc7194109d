// The debugger hooks of the platform runtime: statements, frames, the log
// and the messages that end the program.
#include "runtime/platform/gxruntime/gxruntime.h"

#include "runtime/core/host/main_runtime_interface.h"
#include "shared/files/program_output.h"

void gxRuntime::debugStmt(int pos, const char* file) {
    if (debugger_) debugger_->debugStmt(pos, file);
}

void gxRuntime::debugEnter(void* frame, void* env, const char* func) {
    if (debugger_) debugger_->debugEnter(frame, env, func);
}

void gxRuntime::debugLeave() {
    if (debugger_) debugger_->debugLeave();
}

void gxRuntime::debugLog(const char* text) {
    if (debugger_) debugger_->debugLog(text);
}

// Does nothing without a debugger. Otherwise pending program output is flushed first, and the end
// request is queued before suspending, so the next pump finds it and does not wait for a Run
// request.
void gxRuntime::debugReport(const char* message, bool serious) {
    if (!debugger_) return;
    // Handling an end request clears debugger_, so the pointer is kept for the message that
    // follows suspend().
    MainDebugger* debugger = debugger_;
    flushProgramOutput();
    asyncEnd();
    if (!suspended_) suspend();
    debugger->debugMsg(message, serious);
}

void gxRuntime::debugError(const char* message) {
    debugReport(message, true);
}

void gxRuntime::debugInfo(const char* message) {
    debugReport(message, false);
}
