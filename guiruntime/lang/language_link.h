#pragma once
#include "shared/host/command_table.h"

// The internal entry points of compiled code, first of the registrars.
void language_link(SymbolAdder add);
// "_krLoadLibs", registered by language_link.
void registerLoadLibs(SymbolAdder add);

// Points the shared language support at Launcher's strings and errors, and
// resets the typed-object state; before the program runs.
void startLanguageSupport();
