#pragma once
// The system commands of both runtimes (MilliSecs and Delay are in
// clock_commands.h), registered in groups that each runtime lists in its own
// order (Launcher's come in several lists, among its other commands). What
// each runtime makes its own comes through its binding B:
//   using Text                      how text is passed (MainText, LauncherText)
//   static void fail(const char*)   ends the program with a runtime error
//   static std::string property(const std::string& lowerName)
//                                   the value of a system property
//   end, stop, appTitle, execFile, commandLine, debugLog
//                                   those commands as the runtime runs them
//   debugStmt, debugEnter, debugLeave
//                                   the debugger's entry points
//   kAppTitle, kRuntimeError, kExecFile, kGetEnv, kSetEnv, kDebugLog
//                                   those commands' signatures
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>

#include "shared/host/command_table.h"
#include "shared/run/command_thunk.h"
#include "shared/util/conversions.h"

enum class SystemCommand {
    end,
    stop,
    appTitle,
    runtimeError,
    execFile,
    commandLine,
    systemProperty,
    env,       // GetEnv, SetEnv
    debugger,  // DebugLog and the debugger's entry points
};

template <class B>
struct SystemCommands {
    using Text = typename B::Text;
    using Str = typename Text::Str;

    static Str* getEnv(Str* name) {
        const char* value = std::getenv(Text::take(name).c_str());
        return Text::make(value ? value : "");
    }

    // An empty value removes the variable, as it does on the original
    // platform. Names that the C library refuses (an empty one among them)
    // change nothing.
    static void setEnv(Str* name, Str* value) {
        const std::string nameText = Text::take(name);
        const std::string valueText = Text::take(value);
        if (valueText.empty()) unsetenv(nameText.c_str());
        else setenv(nameText.c_str(), valueText.c_str(), 1);
    }

    // Property names are not case-sensitive; an unknown one has the value "".
    static Str* systemProperty(Str* name) { return Text::make(B::property(toLower(Text::take(name)))); }

    // The message, up to its first zero byte and at most 255 characters, as
    // the runtime error that ends the program.
    static void runtimeError(Str* message) {
        // The message must outlive the argument, which may be freed.
        static char buffer[256];
        const std::string text = Text::take(message);
        const size_t n = std::min<size_t>(std::strlen(text.c_str()), sizeof buffer - 1);
        std::memcpy(buffer, text.data(), n);
        buffer[n] = 0;
        B::fail(buffer);
    }

    static void link(SymbolAdder add, std::initializer_list<SystemCommand> order) {
        for (SystemCommand command : order) registerGroup(add, command);
    }

private:
    static void registerGroup(SymbolAdder add, SystemCommand command) {
        switch (command) {
        case SystemCommand::end: return registerCommand<B::end>(add, "End");
        case SystemCommand::stop: return registerCommand<B::stop>(add, "Stop");
        case SystemCommand::appTitle: return registerCommand<B::appTitle>(add, B::kAppTitle);
        case SystemCommand::runtimeError: return registerCommand<runtimeError>(add, B::kRuntimeError);
        case SystemCommand::execFile: return registerCommand<B::execFile>(add, B::kExecFile);
        case SystemCommand::commandLine: return registerCommand<B::commandLine>(add, "$CommandLine");
        case SystemCommand::systemProperty: return registerCommand<systemProperty>(add, "$SystemProperty$property");
        case SystemCommand::env:
            registerCommand<getEnv>(add, B::kGetEnv);
            registerCommand<setEnv>(add, B::kSetEnv);
            return;
        case SystemCommand::debugger:
            registerCommand<B::debugLog>(add, B::kDebugLog);
            registerCommand<B::debugStmt>(add, "_krDebugStmt");
            registerCommand<B::debugEnter>(add, "_krDebugEnter");
            registerCommand<B::debugLeave>(add, "_krDebugLeave");
            return;
        }
    }
};
