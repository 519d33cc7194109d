// Graphics modes, presentation and gamma.
#include "runtime/platform/graphics/engine3d_hooks.h"
#include "runtime/platform/graphics/graphics2d_binding.h"
#include "shared/run/command_thunk.h"

namespace {

GraphicsState& g = graphicsState;

// Mode 0 picks 5 (windowed 3D) only in debug runs whose desktop can show 3D in a window; otherwise
// it picks 4, full screen. Modes 1 to 3 take their flags from the table, so mode 3 gives 7: 3D,
// windowed and scaled. The engine is opened last, once the mode exists.
void graphics3D(int width, int height, int depth, int mode) {
    static const int kFlags[] = {4, 4, 5, 7};
    if (static_cast<unsigned>(mode) > 3) runtimePanic("Illegal Graphics3D mode");
    int flags = kFlags[mode];
    if (mode == 0) {
        int windowed = 0;
        graphicsHost().windowed3D(&windowed);
        flags = debugMode && (windowed & 1) ? 5 : 4;
    }
    openGraphicsModeOrFail(width, height, depth, g.driver, flags);
    g.modeSet = true;
    openEngine3D();
}

}  // namespace

void MainGraphics2D::graphics(int width, int height, int depth, int mode) {
    static const int kFlags[] = {0, 0, 1, 3};
    // The unsigned cast makes a negative mode huge, so one comparison guards both ends of the
    // table index.
    if (static_cast<unsigned>(mode) > 3) runtimePanic("Illegal Graphics mode");
    const int flags = mode == 0 ? (debugMode ? 1 : 0) : kFlags[mode];
    openGraphicsModeOrFail(width, height, depth, g.driver, flags);
    g.modeSet = true;
}

void MainGraphics2D::endGraphics() {
    // A current buffer other than the two canvases is given up before the mode objects are
    // released.
    if (g.buffer != g.gfx->getFrontCanvas() && g.buffer != g.gfx->getBackCanvas()) selectBuffer(g.gfx->getFrontCanvas());
    releaseModeObjects();
    // Without a mode set by the program, the start window stays open and is not reopened.
    if (!g.modeSet) return;
    openGraphicsModeOrFail(400, 300, 0, 0, 1);
    g.modeSet = false;
}

void MainGraphics2D::vwait(int) {
    g.gfx->vwait();
    presented();
}

void linkModeCommands(SymbolAdder add) {
    using G = Graphics2DGroup;
    registerGraphics2D<MainGraphics2D>(add, {G::vidMem, G::graphics});
    registerCommand<graphics3D>(add, "Graphics3D%width%height%depth=0%mode=0");
    registerGraphics2D<MainGraphics2D>(add, {G::endGraphics, G::gamma, G::scanLine, G::flip, G::graphicsSize});
}
