// Stopping, resuming and ending the program: the requests that may come from
// any thread, and suspending and resuming on the program thread.
#include "runtime/platform/gxruntime/gxruntime.h"

#include "runtime/core/host/main_runtime_interface.h"

void gxRuntime::asyncStop() {
    host::postProgramRequest(host::ProgramRequest::Stop);
}

void gxRuntime::asyncRun() {
    host::postProgramRequest(host::ProgramRequest::Run);
}

void gxRuntime::asyncEnd() {
    host::postProgramRequest(host::ProgramRequest::End);
}

void gxRuntime::stop() {
    if (!suspended_) suspend();
}

void gxRuntime::suspend() {
    backupGraphics();
    suspendInput();
    suspended_ = true;
    if (debugger_) debugger_->debugStop();
}

void gxRuntime::resume() {
    resumeInput();
    restoreGraphics();
    suspended_ = false;
    if (debugger_) debugger_->debugRun();
}
