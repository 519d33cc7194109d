#pragma once
// The gadget commands, registered after the requesters.
#include "runtime/core/host/command_table.h"

void registerGadgetCommands(SymbolAdder add);
