#pragma once
// The names that the runtimes bind when they link a module: the link keys of
// every command and internal entry point of Main and Launcher, written by the
// build from their command tables.
#include <string>

enum class Runtime { Main, Launcher };

// The runtime's name as its users know it ("Main", "Launcher").
const char* runtimeName(Runtime runtime);

bool providesSymbol(Runtime runtime, const std::string& name);

// Whether either runtime provides the name.
bool isRuntimeSymbol(const std::string& name);

// Why a module usually names a symbol that no runtime provides, as advice on
// what to change ("the stack protector's check: compile with
// -fno-stack-protector").
std::string missingSymbolCause(const std::string& name);
