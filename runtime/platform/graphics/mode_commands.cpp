// Graphics modes, presentation and gamma.
#include <cmath>

#include "shared/run/errors.h"
#include "runtime/platform/graphics/engine3d_hooks.h"
#include "runtime/platform/graphics/graphics_state.h"
#include "runtime/platform/graphics/gxcanvas.h"
#include "runtime/platform/graphics/gxgraphics.h"
#include "runtime/platform/gxruntime/gxruntime.h"
#include "shared/run/command_thunk.h"

namespace {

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
        activeGxRuntime->windowed3D(&windowed);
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

void idleOrEnd() {
    if (!activeGxRuntime->idle()) runtimeEndQuietly();
}

void vWait(int) {
    g.gfx->vwait();
    idleOrEnd();
}

void flip(int vwait) {
    g.gfx->flip(vwait != 0);
    idleOrEnd();
}

float clampGamma(float v) {
    if (!(v >= 0)) return 0;
    return v > 255 ? 255 : v;
}

void setGamma(int r, int gr, int b, float dr, float dg, float db) {
    g.gfx->setGamma(r, gr, b, clampGamma(dr), clampGamma(dg), clampGamma(db));
}

void updateGamma(int calibrate) {
    g.gfx->updateGamma(calibrate != 0);
}

float gammaRed(int i) {
    float r, gr, b;
    g.gfx->getGamma(i, i, i, &r, &gr, &b);
    return r;
}

float gammaGreen(int i) {
    float r, gr, b;
    g.gfx->getGamma(i, i, i, &r, &gr, &b);
    return gr;
}

float gammaBlue(int i) {
    float r, gr, b;
    g.gfx->getGamma(i, i, i, &r, &gr, &b);
    return b;
}

}  // namespace

void linkModeCommands(SymbolAdder add) {
    registerCommand<availVidMem>(add, "%AvailVidMem");
    registerCommand<totalVidMem>(add, "%TotalVidMem");
    registerCommand<graphics>(add, "Graphics%width%height%depth=0%mode=0");
    registerCommand<graphics3D>(add, "Graphics3D%width%height%depth=0%mode=0");
    registerCommand<endGraphics>(add, "EndGraphics");
    registerCommand<setGamma>(add, "SetGamma%src_red%src_green%src_blue#dest_red#dest_green#dest_blue");
    registerCommand<updateGamma>(add, "UpdateGamma%calibrate=0");
    registerCommand<gammaRed>(add, "#GammaRed%red");
    registerCommand<gammaGreen>(add, "#GammaGreen%green");
    registerCommand<gammaBlue>(add, "#GammaBlue%blue");
    registerCommand<scanLine>(add, "%ScanLine");
    registerCommand<vWait>(add, "VWait%frames=1");
    registerCommand<flip>(add, "Flip%vwait=1");
    registerCommand<graphicsWidth>(add, "%GraphicsWidth");
    registerCommand<graphicsHeight>(add, "%GraphicsHeight");
    registerCommand<graphicsDepth>(add, "%GraphicsDepth");
}
