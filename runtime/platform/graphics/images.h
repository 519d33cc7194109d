#pragma once
// The graphics module's images: sequences of frames, each a canvas of the
// device with its own handle and mask colour.
#include "runtime/core/host/command_table.h"

class gxCanvas;

// Frees every live image (a mode change, the module's end).
void freeAllImages();

// Whether the canvas is a frame of a live image.
bool isImageFrame(gxCanvas* canvas);

void linkImageCommands(SymbolAdder add);
