#pragma once
#include <cstdint>

#include "shared/host/command_table.h"

#include "guiruntime/event/krevent.h"

// Registers the record for the key and modifiers, replacing the record of the
// same pair; the 101st pair is a runtime error.
void registerHotKey(int32_t rawKey, int32_t modifiers, const KREvent& record);
// Posts the record registered for the key and modifiers; false when none is.
bool checkHotKey(int32_t rawKey, int32_t modifiers);

void registerEventCommands(SymbolAdder add);  // AutoSuspend, FlushEvents, HotKeyEvent
