/*
 * Answers the shared commands' requests by passing them on: messages go to the debugger side,
 * titles to the program's title string, and commands and library calls to the shared helpers. One
 * instance serves the whole process.
 */
#include "guiruntime/run/launcher_host.h"

#include "guiruntime/errors/debugger.h"
#include "guiruntime/program/program_text.h"
#include "guiruntime/string/krstring.h"
#include "hostlayer/base/clock.h"
#include "shared/host/exec_command.h"
#include "shared/userlibs/dll_calls.h"

namespace {

class LauncherHost final : public HostServices {
public:
    bool idle() override { return true; }
    bool delay(int ms) override {
        // A negative time counts as 0, so -5 doesn't reach the sleep.
        host::sleepMillisecs(ms < 0 ? 0 : ms);
        return true;
    }
    void asyncRun() override {}
    void stop() override {}

    void debugLog(const char* text) override { currentDebugger()->debugLog(text); }
    void debugError(const char* message) override { reportSerious(message); }
    void debugInfo(const char* message) override { currentDebugger()->debugMsg(message, false); }

    // The new string's reference passes to setAppTitle, which keeps it; the second text is
    // ignored.
    void setTitle(const std::string& title, const std::string&) override { setAppTitle(KRString::make(title)); }
    bool execute(const std::string& command) override {
        const ExecCommand parsed = parseExecCommand(command, true);
        // The checks run left to right, so a malformed or empty command never reaches
        // runExecCommand.
        return !parsed.malformed && !parsed.program.empty() && runExecCommand(parsed);
    }
    // Libraries stay loaded until the process ends; a missing library or
    // function answers -1.
    int callDll(const std::string& library, const std::string& function, const void* in, int inSize, void* out,
                int outSize) override {
        // A function that itself returns -1 looks the same to the caller as a missing one.
        return dllCalls_.call(library, function, in, inSize, out, outSize).value_or(-1);
    }

private:
    DllCallCache dllCalls_;
};

}  // namespace

HostServices* launcherHost() {
    static LauncherHost host;
    return &host;
}
