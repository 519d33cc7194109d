#pragma once
#include "shared/host/command_table.h"

// The event commands, KeyDown to FlushMouse.
void registerK2DInputCommands(SymbolAdder add);
