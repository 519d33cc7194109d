// The commands of the run step: the console, the application title, system
// properties, End and the debugger hooks. The console is the process's
// standard input and output.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "guiruntime/errors/errors.h"
#include "guiruntime/link/system_commands.h"
#include "guiruntime/program/launcher_system.h"
#include "guiruntime/program/program_text.h"
#include "guiruntime/string/krstring.h"
#include "guiruntime/string/launcher_text.h"
#include "shared/console/console_commands.h"
#include "shared/run/command_thunk.h"
#include "shared/strings/string_ops.h"

namespace {

KRString* commandLineCommand() {
    return commandLineString();
}

// The console is the process's standard output and input.
struct StandardStreams {
    using Text = LauncherText;

    static void put(const std::string& text, bool endLine) {
        std::fwrite(text.data(), 1, text.size(), stdout);
        if (endLine) std::fputc('\n', stdout);
        std::fflush(stdout);
    }

    // The line without its end and surrounding blanks; "" at the input's end.
    static std::string input(const std::string& prompt) {
        put(prompt, false);
        char line[256];
        if (!std::fgets(line, sizeof line, stdin)) return {};
        return string_ops::trim(std::string_view(line, std::strlen(line)), false);
    }
};

using Console = ConsoleCommands<StandardStreams>;

void appTitleCommand(KRString* title) {
    setAppTitle(title->retain());
}

void endCommand() {
    krEnd();
}

void ignoreCommand() {}
void ignoreText(KRString*) {}
void ignoreStatement(int, const char*) {}
void ignoreEnter(void*, void*, const char*) {}

}  // namespace

void registerConsoleCommands(SymbolAdder add) {
    registerCommand<commandLineCommand>(add, "$CommandLine");
    registerCommand<Console::write>(add, "Write$text");
    registerCommand<Console::print>(add, "Print$text");
    registerCommand<LauncherSystemCommands::runtimeError>(add, "RuntimeError$error");
    registerCommand<Console::input>(add, "$Input$prompt=\"\"");
}

void registerAppCommands(SymbolAdder add) {
    registerCommand<appTitleCommand>(add, "AppTitle$str");
    registerCommand<LauncherSystemCommands::systemProperty>(add, "$SystemProperty$property");
    registerCommand<endCommand>(add, "End");
}

void registerDebugCommands(SymbolAdder add) {
    registerCommand<ignoreCommand>(add, "Stop");
    registerCommand<ignoreText>(add, "DebugLog$message");
    registerCommand<ignoreStatement>(add, "_krDebugStmt");
    registerCommand<ignoreEnter>(add, "_krDebugEnter");
    registerCommand<ignoreCommand>(add, "_krDebugLeave");
}
