#pragma once
// Launcher's side of the system commands both runtimes offer: text as
// program strings the command only reads, errors raised as Launcher raises
// them, and no debugger (Stop, DebugLog and the debugger's entry points do
// nothing).
#include "guiruntime/errors/launcher_errors.h"
#include "guiruntime/program/program_text.h"
#include "guiruntime/string/launcher_text.h"
#include "hostlayer/base/system_properties.h"
#include "shared/run/system_commands.h"

struct LauncherSystem {
    using Text = LauncherText;
    static constexpr const char* kAppTitle = "AppTitle$str";
    static constexpr const char* kRuntimeError = "RuntimeError$error";
    static constexpr const char* kExecFile = "%ExecFile$file";
    static constexpr const char* kGetEnv = "$GetEnv$var";
    static constexpr const char* kSetEnv = "SetEnv$var$value";
    static constexpr const char* kDebugLog = "DebugLog$message";

    static void fail(const char* message) { raiseError("%s", message); }
    static std::string property(const std::string& lowerName) { return host::systemProperty(lowerName); }

    static void end() { krEnd(); }
    static void appTitle(KRString* title) { setAppTitle(title->retain()); }
    static KRString* commandLine() { return commandLineString(); }
    // 1 when the program started, 0 when it did not, -1 for a command text
    // that names no program it may start (process_commands.cpp).
    static int execFile(KRString* command);

    static void stop() {}
    static void debugLog(KRString*) {}
    static void debugStmt(int, const char*) {}
    static void debugEnter(void*, void*, const char*) {}
    static void debugLeave() {}
};

using LauncherSystemCommands = SystemCommands<LauncherSystem>;
