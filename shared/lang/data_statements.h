#pragma once
#include "shared/host/command_table.h"

// Registers "_krRestore" and the three readers of data statements.
void registerDataEntries(SymbolAdder add);
