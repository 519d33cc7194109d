/*
 * Runs a program from module start to module stop. An early end jumps back to the sigsetjmp in
 * runProgram and then takes the same cleanup path as a normal return, so the cleanup must cope
 * with a run that never got as far as its entry.
 */
#include "guiruntime/run/launcher_run_step.h"

#include "guiruntime/errors/debugger.h"
#include "guiruntime/errors/program_state.h"
#include "guiruntime/event/message_pump.h"
#include "guiruntime/lang/language_link.h"
#include "guiruntime/module/krmodule.h"
#include "guiruntime/module/module_table.h"
#include "guiruntime/program/program_text.h"
#include "guiruntime/run/launcher_host.h"
#include "shared/run/errors.h"
#include "shared/run/host_services.h"
#include "shared/run/program_exit.h"

namespace {

ProgramExit programExit;

// Starts the modules after selecting the default configurations; false when
// a module failed (its error has ended the program).
bool startModules() {
    try {
        selectConfig("Gui", "Native");
        selectConfig("Audio", "Native");
        selectConfig("Screen", "DirectDraw");
        selectConfig("Canvas", "DirectDraw");
        selectConfig("Graphics", "DirectDraw");
        selectConfig("GrDriver2D", "DirectDraw");
        startPlainModules();
        return startSelectedModules();
    } catch (const krEx&) {
        return false;
    }
}

void stopModules() {
    // A krEx stops here, because the program's exit is no longer in place and runProgram still has
    // to drop the active host.
    try {
        stopSubsystemModules();
        stopPlainModules();
    } catch (const krEx&) {
    }
}

}  // namespace

void runProgram(void (*entry)(), const char* args, LauncherDebugger* d) {
    setProgramState(kProgramStarting);
    if (d) setCurrentDebugger(d);
    runtimeErrorReporter = reportSerious;
    activeHost = launcherHost();
    registerModules();
    startLanguageSupport();
    ProgramExit* const outer = currentProgramExit;
    currentProgramExit = &programExit;
    // The direct call gives 0; a jump back gives another value and skips the block. `outer` isn't
    // changed after this point, so it still holds its value after a jump. The 1 saves the signal
    // mask, which the jump then restores.
    if (sigsetjmp(programExit.buffer, 1) == 0) {
        if (startModules()) {
            setCommandLine(args);
            setProgramState(kProgramRunning);
            entry();
        }
    }
    currentProgramExit = outer;
    finishPumpDispatch();
    // After a failed module start no argument text was set; the null-safe release covers that.
    clearCommandLine();
    setProgramState(kProgramEnding);
    stopModules();
    // Cleared last, so the modules still have a host while they stop.
    activeHost = nullptr;
}

