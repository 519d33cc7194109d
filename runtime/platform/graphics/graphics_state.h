#pragma once
// State of the graphics command module, shared by its command files.
#include <cstdint>
#include <string>
#include <vector>

#include "shared/graphics2d/gfx_mode.h"
#include "shared/host/command_table.h"

class gxGraphics;
class gxCanvas;
class gxFont;

struct GraphicsState {
    gxGraphics* gfx = nullptr;
    gxCanvas* buffer = nullptr;  // target of the drawing commands
    gxFont* font = nullptr;
    uint32_t color = 0xFFFFFFFF;
    uint32_t clsColor = 0;
    bool modeSet = false;  // the program opened a mode of its own
    int driver = 0;        // display driver of the next mode, from 0
    bool tformFilter = true;
    std::vector<GfxMode> modes;  // built by CountGfxModes, CountGfxModes3D
};

extern GraphicsState graphicsState;

// Makes a live canvas the current buffer and gives it the module's drawing state.
void selectBuffer(gxCanvas* canvas);

// The canvas a buffer handle names. A handle the device does not own is
// "Buffer does not exist" in debug runs and null otherwise.
gxCanvas* liveBuffer(int handle);
// A buffer argument: 0 means the current buffer, anything else as liveBuffer.
gxCanvas* bufferArg(int handle);

// Closes the open mode and opens another with these flags (1 window,
// 2 scaled, 4 3D); "Unable to set graphics mode" when that fails.
void openGraphicsModeOrFail(int width, int height, int depth, int driver, int flags);

// Frees what belongs to the open mode besides the device's own canvases.
void releaseModeObjects();

// A copy of the canvas through the matrix (a b / c d) about its handle
// (hx, hy). Never null: a transform that leaves no canvas (determinant 0,
// a result too large) gives a 1 x 1 canvas.
gxCanvas* transformCanvas(gxCanvas* canvas, float a, float b, float c, float d, float hx, float hy);

// Writes the whole surface as a 24-bit BMP file; false when it cannot be written.
bool saveCanvasBmp(gxCanvas* canvas, const std::string& file);

// The commands of each command file.
void linkDriverCommands(SymbolAdder add);
void linkModeCommands(SymbolAdder add);
void linkBufferCommands(SymbolAdder add);
void linkDrawCommands(SymbolAdder add);
void linkFontCommands(SymbolAdder add);   // LoadFont to StringHeight
void linkMovieCommands(SymbolAdder add);  // OpenMovie to CloseMovie
