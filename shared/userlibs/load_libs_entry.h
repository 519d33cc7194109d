#pragma once
// "_krLoadLibs", which each runtime carries out with its own `LoadLibs` over
// the table of library_table.h.
#include "shared/host/command_table.h"
#include "shared/run/command_thunk.h"

template <auto LoadLibs>
void registerLoadLibsEntry(SymbolAdder add) {
    registerCommand<LoadLibs>(add, "_krLoadLibs");
}
