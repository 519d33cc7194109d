#pragma once
// The graphics module's images: sequences of frames, each a canvas of the
// device with its own handle and mask colour.
#include "shared/host/command_table.h"

// Frees every live image (a mode change, the module's end).
void freeAllImages();

void linkImageCommands(SymbolAdder add);
