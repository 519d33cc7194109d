#pragma once
#include "shared/host/command_table.h"

// Registers the ten string entry points of compiled code.
void registerStringEntries(SymbolAdder add);
