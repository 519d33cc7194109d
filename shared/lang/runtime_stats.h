#pragma once
// RuntimeStats, which each runtime carries out its own way with `Report`.
#include "shared/host/command_table.h"
#include "shared/run/command_thunk.h"

template <auto Report>
void registerRuntimeStats(SymbolAdder add) {
    registerCommand<Report>(add, "RuntimeStats");
}
