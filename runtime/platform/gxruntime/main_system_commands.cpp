// The program-control and system commands that the master registrar offers
// before any module's: thin layers over the platform runtime.
#include <string>

#include "runtime/core/lang/krstr.h"
#include "runtime/core/lang/main_text.h"
#include "runtime/core/run/modules.h"
#include "runtime/platform/gxruntime/system_host.h"
#include "runtime/platform/timer/gxtimer.h"
#include "shared/handles/handle_registry.h"
#include "shared/run/clock_commands.h"
#include "shared/run/command_thunk.h"
#include "shared/run/system_commands.h"
#include "shared/timers/timer_commands.h"

namespace {

SystemHost* runtimeHost = nullptr;

// Pumps the window messages; ends the program quietly when it must end.
void idleCheck() {
    if (!runtimeHost->idle()) runtimeEndQuietly();
}

void end() {
    runtimeEndQuietly();
}

void stop() {
    runtimeHost->stop();
    idleCheck();
}

void appTitle(krStr* title, krStr* closePrompt) {
    std::string titleText = krStr::take(title);
    runtimeHost->setTitle(titleText, krStr::take(closePrompt));
}

void execFile(krStr* command) {
    runtimeHost->execute(krStr::take(command));
    idleCheck();
}

void delay(int millisecs) {
    if (!runtimeHost->delay(millisecs)) runtimeEndQuietly();
}

int milliSecs() {
    return runtimeHost->getMilliSecs();
}

krStr* commandLine() {
    return krStr::make(runtimeHost->commandLine());
}

int createTimer(int hertz) {
    // The period is 1000 / hertz; a rate of 0 fails as that division would.
    if (hertz == 0) runtimePanic("Integer divide by zero");
    return static_cast<int>(reinterpret_cast<intptr_t>(runtimeHost->createTimer(hertz)));
}

void freeTimer(int handle) {
    runtimeHost->freeTimer(runtimeHost->findTimer(handle));
}

// Main's side of the timer commands: a rate is a whole number of hertz, and
// WaitTimer shows the window before the wait, which blocks on the timer,
// and pumps the messages after it.
struct MainTimers {
    static gxTimer* timer(int handle) { return checkFound(runtimeHost->findTimer(handle), "Timer does not exist"); }
    static void beforeWait(gxTimer&) { runtimeHost->showGraphics(); }
    static constexpr void (*idle)() = nullptr;
    static void afterWait() { idleCheck(); }

    static constexpr const char* kCreateTimer = "%CreateTimer%hertz";
    static constexpr auto create = createTimer;
    static constexpr auto free = freeTimer;
};

void debugLog(krStr* text) {
    runtimeHost->debugLog(krStr::take(text).c_str());
}

void debugStmt(int pos, const char* file) {
    runtimeHost->debugStmt(pos, file);
    idleCheck();
}

void debugEnter(void* frame, void* env, const char* func) {
    runtimeHost->debugEnter(frame, env, func);
}

void debugLeave() {
    runtimeHost->debugLeave();
}

// Main's side of the system commands both runtimes offer.
struct MainSystem {
    using Text = MainText;
    static constexpr const char* kAppTitle = "AppTitle$title$close_prompt=\"\"";
    static constexpr const char* kRuntimeError = "RuntimeError$message";
    static constexpr const char* kExecFile = "ExecFile$command";
    static constexpr const char* kGetEnv = "$GetEnv$env_var";
    static constexpr const char* kSetEnv = "SetEnv$env_var$value";
    static constexpr const char* kDebugLog = "DebugLog$text";

    static constexpr auto end = &::end;
    static constexpr auto stop = &::stop;
    static constexpr auto appTitle = &::appTitle;
    static constexpr auto execFile = &::execFile;
    static constexpr auto commandLine = &::commandLine;
    static constexpr auto debugLog = &::debugLog;
    static constexpr auto debugStmt = &::debugStmt;
    static constexpr auto debugEnter = &::debugEnter;
    static constexpr auto debugLeave = &::debugLeave;

    static void fail(const char* message) { runtimePanic(message); }
    static std::string property(const std::string& lowerName) { return runtimeHost->systemProperty(lowerName); }
};

struct MainClock {
    static constexpr auto milliSecs = &::milliSecs;
    static constexpr auto delay = &::delay;
};

}  // namespace

void setSystemHost(SystemHost* runtime) {
    runtimeHost = runtime;
}

void core_link(SymbolAdder add) {
    using enum SystemCommand;
    using enum ClockCommand;
    using enum TimerCommand;
    using System = SystemCommands<MainSystem>;
    System::link(add, {end, stop, appTitle, runtimeError, execFile});
    ClockCommands<MainClock>::link(add, {delay, milliSecs});
    System::link(add, {commandLine, systemProperty, env});
    TimerCommands<MainTimers>::link(add, {createTimer, waitTimer, freeTimer});
    System::link(add, {debugger});
}
