// Graphics modes, presentation and gamma.
#include "runtime/platform/graphics/engine3d_hooks.h"
#include "runtime/platform/graphics/graphics2d_binding.h"
#include "shared/run/command_thunk.h"

namespace {

using Cmd = MainGraphics2DCommands;
GraphicsState& g = graphicsState;

void graphics(int width, int height, int depth, int mode) {
    static const int kFlags[] = {0, 0, 1, 3};
    if (static_cast<unsigned>(mode) > 3) runtimePanic("Illegal Graphics mode");
    const int flags = mode == 0 ? (debugMode ? 1 : 0) : kFlags[mode];
    openGraphicsModeOrFail(width, height, depth, g.driver, flags);
    g.modeSet = true;
}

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

void endGraphics() {
    if (g.buffer != g.gfx->getFrontCanvas() && g.buffer != g.gfx->getBackCanvas()) selectBuffer(g.gfx->getFrontCanvas());
    releaseModeObjects();
    if (!g.modeSet) return;
    openGraphicsModeOrFail(400, 300, 0, 0, 1);
    g.modeSet = false;
}

int graphicsWidth() {
    return g.gfx->getWidth();
}

int graphicsHeight() {
    return g.gfx->getHeight();
}

int graphicsDepth() {
    return g.gfx->getDepth();
}

int totalVidMem() {
    return g.gfx->getTotalVidmem();
}

int availVidMem() {
    return g.gfx->getAvailVidmem();
}

int scanLine() {
    return g.gfx->getScanLine();
}

void vWait(int) {
    g.gfx->vwait();
    MainGraphics2D::presented();
}

}  // namespace

void linkModeCommands(SymbolAdder add) {
    registerCommand<availVidMem>(add, "%AvailVidMem");
    registerCommand<totalVidMem>(add, "%TotalVidMem");
    registerCommand<graphics>(add, "Graphics%width%height%depth=0%mode=0");
    registerCommand<graphics3D>(add, "Graphics3D%width%height%depth=0%mode=0");
    registerCommand<endGraphics>(add, "EndGraphics");
    registerCommand<Cmd::setGamma>(add, "SetGamma%src_red%src_green%src_blue#dest_red#dest_green#dest_blue");
    registerCommand<Cmd::updateGamma>(add, "UpdateGamma%calibrate=0");
    registerCommand<Cmd::gamma<0>>(add, "#GammaRed%red");
    registerCommand<Cmd::gamma<1>>(add, "#GammaGreen%green");
    registerCommand<Cmd::gamma<2>>(add, "#GammaBlue%blue");
    registerCommand<scanLine>(add, "%ScanLine");
    registerCommand<vWait>(add, "VWait%frames=1");
    registerCommand<Cmd::flip>(add, "Flip%vwait=1");
    registerCommand<graphicsWidth>(add, "%GraphicsWidth");
    registerCommand<graphicsHeight>(add, "%GraphicsHeight");
    registerCommand<graphicsDepth>(add, "%GraphicsDepth");
}
