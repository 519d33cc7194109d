#pragma once
#include "shared/host/command_table.h"

// The master registrar of Launcher: language_link, then system_link (later
// registrars follow them).
void linkAll(SymbolAdder add);
void system_link(SymbolAdder add);
