#pragma once
// The run step: creates the command modules, runs the program's code and
// destroys the modules again, whatever way the program ends.
#include "shared/host/command_table.h"

class HostServices;

// The master registrar: the core commands, then every module's commands.
void runtime_link(SymbolAdder add);

// Creates the modules in order; on a failure reports it, destroys those
// already made and returns false.
bool runtime_create();

// Runs the program at `entry` with `rt` as the shared host (activeHost, null
// again afterwards). Returns "Unable to start program" when a module could
// not be created, else the message that ended the program (null for a normal
// or quiet end).
const char* runtime_run(HostServices* rt, void (*entry)(), bool debug);
