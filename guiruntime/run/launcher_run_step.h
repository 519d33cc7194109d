#pragma once
// The run step of Launcher: starts the modules, runs the program under the
// exit buffer and stops the modules, whatever way the program ends.
#include "guiruntime/errors/debugger.h"

void runProgram(void (*entry)(), const char* args, LauncherDebugger* debugger);
