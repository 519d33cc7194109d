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
#include "shared/run/command_thunk.h"

namespace {

KRString* commandLineCommand() {
    return commandLineString();
}

void writeCommand(KRString* text) {
    std::fwrite(text->text, 1, static_cast<size_t>(text->length), stdout);
    std::fflush(stdout);
}

void printCommand(KRString* text) {
    std::fwrite(text->text, 1, static_cast<size_t>(text->length), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

KRString* inputCommand(KRString* prompt) {
    writeCommand(prompt);
    char line[256];
    if (!std::fgets(line, sizeof line, stdin)) return KRString::empty();
    KRString* raw = new KRString(line, static_cast<int32_t>(std::strlen(line)));
    KRString* trimmed = raw->trim();
    KRObject::release(raw);
    return trimmed;
}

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
    registerCommand<writeCommand>(add, "Write$text");
    registerCommand<printCommand>(add, "Print$text");
    registerCommand<LauncherSystemCommands::runtimeError>(add, "RuntimeError$error");
    registerCommand<inputCommand>(add, "$Input$prompt=\"\"");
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
