/*
 * Carries a program through its states, from before the run to ending, and holds what the run
 * shares: the current debugger, the argument text and the title. Errors are formatted, reported
 * and then turned into a krEx by krEnd, which unwinds to the command boundary and from there back
 * into runProgram. Whether the program returns, ends itself or fails to start its modules, the
 * same cleanup follows. Internal errors take neither route: they show a box and end the process.
 */
#include "guiruntime/run/run_step.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "guiruntime/event/message_pump.h"
#include "guiruntime/lang/language_link.h"
#include "guiruntime/module/krmodule.h"
#include "guiruntime/module/module_table.h"
#include "guiruntime/run/launcher_host.h"
#include "guiruntime/string/krstring.h"
#include "hostlayer/base/files.h"
#include "hostlayer/base/message_box.h"
#include "shared/run/errors.h"
#include "shared/run/program_exit.h"

namespace {

// The built-in debugger shows every message, serious or not, in a message box
// captioned with the application title, and ignores everything else.
class BuiltinDebugger final : public KRDebugger {
public:
    void debugRun() override {}
    void debugStop() override {}
    void debugStmt(int, const char*) override {}
    void debugEnter(void*, void*, const char*) override {}
    void debugLeave() override {}
    void debugLog(const char*) override {}
    void debugMsg(const char* msg, bool) override {
        host::MessageBoxRequest request;
        // defaultAppTitle hands out a new reference; adopting it gives that reference back at the
        // end of this statement, after the caption has been assigned.
        request.caption = adopted(defaultAppTitle())->str();
        request.text = msg ? msg : "";
        host::showMessageBox(request);
    }
};

BuiltinDebugger builtinDebugger;
// Never null: both places that change it keep or restore a usable debugger, so callers needn't
// check.
KRDebugger* debugger = &builtinDebugger;
int state = kProgramBefore;
KRRef<KRString> commandLine;
KRRef<KRString> appTitle;
ProgramExit programExit;

constexpr int kMessageSize = 256;

// Taking the array by reference ties the buffer to the size given to vsnprintf. Longer messages
// are cut to 255 characters plus the terminator.
void formatMessage(char (&buffer)[kMessageSize], const char* format, va_list args) {
    std::vsnprintf(buffer, kMessageSize, format, args);
}

void reportSerious(const char* message) {
    launcherHost()->debugError(message);
}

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
    try {
        stopSubsystemModules();
        stopPlainModules();
    } catch (const krEx&) {
    }
}

}  // namespace

KRDebugger* currentDebugger() {
    return debugger;
}

void setCurrentDebugger(KRDebugger* d) {
    debugger = d ? d : &builtinDebugger;
}

int programState() {
    return state;
}

void runProgram(void (*entry)(), const char* args, KRDebugger* d) {
    state = kProgramStarting;
    // Null keeps the debugger chosen earlier, whereas setCurrentDebugger(nullptr) goes back to the
    // built-in one.
    if (d) debugger = d;
    runtimeErrorReporter = reportSerious;
    activeHost = launcherHost();
    registerModules();
    startLanguageSupport();
    // Saved so that a run started inside another one leaves the outer run's exit in place when it
    // finishes.
    ProgramExit* const outer = currentProgramExit;
    currentProgramExit = &programExit;
    if (sigsetjmp(programExit.buffer, 1) == 0) {
        if (startModules()) {
            // Both branches give a reference that the variable takes over. The text is set before
            // the entry runs, so the program can read it from its first command.
            commandLine = adopted(args ? new KRString(args) : KRString::empty());
            state = kProgramRunning;
            entry();
        }
    }
    currentProgramExit = outer;
    finishPumpDispatch();
    commandLine.reset();
    // Set before the modules stop, so that a krEnd from a stopping module is caught as recursive.
    state = kProgramEnding;
    stopModules();
    activeHost = nullptr;
}

void krEnd() {
    // internalError exits the process, so the throw below isn't reached in this case.
    if (state == kProgramEnding) internalError("Recursive krEnd");
    // The command boundary turns this into the jump back into runProgram.
    throw krEx{nullptr};
}

void raiseError(const char* format, ...) {
    // Static, so the text outlives the exception that leaves this function; the next raiseError
    // overwrites it.
    static char message[kMessageSize];
    va_list args;
    va_start(args, format);
    formatMessage(message, format, args);
    va_end(args);
    reportSerious(message);
    krEnd();
}

void debugLogf(const char* format, ...) {
    char message[kMessageSize];
    va_list args;
    va_start(args, format);
    formatMessage(message, format, args);
    va_end(args);
    // The text lives on this stack frame, so a debugger that wants to keep it must copy it.
    debugger->debugLog(message);
}

void internalError(const char* format, ...) {
    char message[kMessageSize];
    va_list args;
    va_start(args, format);
    formatMessage(message, format, args);
    va_end(args);
    host::MessageBoxRequest request;
    request.caption = "***** INTERNAL ERROR *****";
    request.text = message;
    // Shown directly instead of through the debugger, so the message appears whichever debugger is
    // set.
    host::showMessageBox(request);
    std::exit(0);
}

KRString* defaultAppTitle() {
    if (!appTitle) {
        const std::string path = host::executablePath();
        // Without a separator find_last_of gives npos, and adding 1 wraps to 0, which keeps the
        // whole path. Only the last extension goes: "/opt/demo.v2.exe" becomes "demo.v2".
        std::string name = path.substr(path.find_last_of("/\\") + 1);
        const size_t dot = name.rfind('.');
        if (dot != std::string::npos) name.resize(dot);
        appTitle = adopted(new KRString(name.c_str()));
    }
    return appTitle.share();
}

void setAppTitle(KRRef<KRString> title) {
    // The old title's reference is given back in the assignment. A null title empties the
    // variable, so the next defaultAppTitle derives the name from the executable again.
    appTitle = std::move(title);
}

KRString* commandLineString() {
    // Outside a run there is no text, and the caller gets the empty string instead of null.
    return commandLine ? commandLine.share() : KRString::empty();
}
