// The commands of the run step: the console, which is the process's standard
// input and output, and the registrars of the application title, system
// properties, End and the debugger hooks (program/launcher_system.h).
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "guiruntime/link/launcher_system_commands.h"
#include "guiruntime/program/launcher_system.h"
#include "guiruntime/string/launcher_text.h"
#include "shared/console/console_commands.h"
#include "shared/strings/string_ops.h"

namespace {

// The console is the process's standard output and input.
struct StandardStreams {
    using Text = LauncherText;
    static constexpr const char* kWrite = "Write$text";
    static constexpr const char* kPrint = "Print$text";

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

}  // namespace

void registerConsoleCommands(SymbolAdder add) {
    using System = LauncherSystemCommands;
    System::link(add, {SystemCommand::commandLine});
    Console::link(add, {ConsoleCommand::write, ConsoleCommand::print});
    System::link(add, {SystemCommand::runtimeError});
    Console::link(add, {ConsoleCommand::input});
}

void registerAppCommands(SymbolAdder add) {
    using enum SystemCommand;
    LauncherSystemCommands::link(add, {appTitle, systemProperty, end});
}

void registerDebugCommands(SymbolAdder add) {
    using enum SystemCommand;
    LauncherSystemCommands::link(add, {stop, debugger});
}
