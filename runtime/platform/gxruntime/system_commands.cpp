// The program-control and system commands that the master registrar offers
// before any module's: thin layers over the platform runtime.
#include <string>

#include "runtime/core/lang/krstr.h"
#include "runtime/core/lang/main_text.h"
#include "runtime/core/run/modules.h"
#include "runtime/platform/gxruntime/system_host.h"
#include "runtime/platform/timer/gxtimer.h"
#include "shared/handles/handle_registry.h"
#include "shared/run/command_thunk.h"
#include "shared/run/system_commands.h"
#include "shared/timers/timer_commands.h"

namespace {

SystemHost* runtimeHost = nullptr;

// Main's side of the system commands both runtimes share.
struct MainSystem {
    using Text = MainText;
    static void fail(const char* message) { runtimePanic(message); }
    static std::string property(const std::string& lowerName) { return runtimeHost->systemProperty(lowerName); }
};
using Shared = SystemCommands<MainSystem>;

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

// Main's side of WaitTimer: the window is shown before the wait, which
// blocks on the timer, and the messages are pumped after it.
struct MainTimers {
    static gxTimer* timer(int handle) { return checkFound(runtimeHost->findTimer(handle), "Timer does not exist"); }
    static void beforeWait(gxTimer&) { runtimeHost->showGraphics(); }
    static constexpr void (*idle)() = nullptr;
    static void afterWait() { idleCheck(); }
};

void freeTimer(int handle) {
    runtimeHost->freeTimer(runtimeHost->findTimer(handle));
}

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

}  // namespace

void setSystemHost(SystemHost* runtime) {
    runtimeHost = runtime;
}

void core_link(SymbolAdder add) {
    registerCommand<end>(add, "End");
    registerCommand<stop>(add, "Stop");
    registerCommand<appTitle>(add, "AppTitle$title$close_prompt=\"\"");
    registerCommand<Shared::runtimeError>(add, "RuntimeError$message");
    registerCommand<execFile>(add, "ExecFile$command");
    registerCommand<delay>(add, "Delay%millisecs");
    registerCommand<milliSecs>(add, "%MilliSecs");
    registerCommand<commandLine>(add, "$CommandLine");
    registerCommand<Shared::systemProperty>(add, "$SystemProperty$property");
    registerCommand<Shared::getEnv>(add, "$GetEnv$env_var");
    registerCommand<Shared::setEnv>(add, "SetEnv$env_var$value");
    registerCommand<createTimer>(add, "%CreateTimer%hertz");
    registerCommand<TimerCommands<MainTimers>::waitTimer>(add, "%WaitTimer%timer");
    registerCommand<freeTimer>(add, "FreeTimer%timer");
    registerCommand<debugLog>(add, "DebugLog$text");
    registerCommand<debugStmt>(add, "_krDebugStmt");
    registerCommand<debugEnter>(add, "_krDebugEnter");
    registerCommand<debugLeave>(add, "_krDebugLeave");
}
