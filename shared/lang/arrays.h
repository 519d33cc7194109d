#pragma once
#include "shared/host/command_table.h"

// Registers the array and vector entry points, "_krDimArray" to "_krVecBoundsEx".
void registerArrayEntries(SymbolAdder add);
