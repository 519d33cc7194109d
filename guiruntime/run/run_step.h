#pragma once
// The run step of Launcher: starts the modules, runs the program under the
// exit buffer and stops the modules, whatever way the program ends.
#include "guiruntime/errors/debugger.h"

// Forwarded for the files that still include this header for them.
#include "guiruntime/errors/errors.h"
#include "guiruntime/errors/program_state.h"
#include "guiruntime/program/program_text.h"

void runProgram(void (*entry)(), const char* args, KRDebugger* debugger);
