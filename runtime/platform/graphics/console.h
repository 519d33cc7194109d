#pragma once
// The text console on the front buffer: Write, Print, Input and Locate.
#include "shared/host/command_table.h"

// The cursor goes back to (0, 0) whenever a buffer is selected.
void resetConsoleCursor();
// Frees the line canvas of Input (a mode change).
void releaseConsoleCanvas();

void linkConsoleCommands(SymbolAdder add);
