#pragma once
#include "shared/host/command_table.h"

// Registers the integer and float routines "_krAbs" to "_krFPow".
void registerNumericEntries(SymbolAdder add);
