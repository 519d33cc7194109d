// The graphics command module: its frame, its state and the shared steps of
// opening modes and selecting buffers.
#include "runtime/core/run/modules.h"
#include "runtime/platform/graphics/console.h"
#include "runtime/platform/graphics/engine3d_hooks.h"
#include "runtime/platform/graphics/graphics_host.h"
#include "runtime/platform/graphics/graphics_state.h"
#include "runtime/platform/graphics/gxcanvas.h"
#include "runtime/platform/graphics/gxgraphics.h"
#include "runtime/platform/graphics/images.h"
#include "shared/run/errors.h"

GraphicsState graphicsState;

namespace {

// Must be set before graphics_create or any command runs, since graphicsHost() and the mode
// functions follow it without a null test.
GraphicsHost* runtimeHost = nullptr;

constexpr int kDefaultWidth = 400, kDefaultHeight = 300;

// Needs an open device, which supplies the font, and must run before selectBuffer, which copies
// these values into the canvas.
void resetDrawingState() {
    GraphicsState& g = graphicsState;
    g.clsColor = 0;
    g.color = 0xFFFFFFFF;
    g.font = g.gfx->getDefaultFont();
}

}  // namespace

void setGraphicsHost(GraphicsHost* runtime) {
    runtimeHost = runtime;
}

GraphicsHost& graphicsHost() {
    return *runtimeHost;
}

// Needs a live canvas. Origin and viewport start afresh at each selection, while colours and font
// carry over from the module.
void selectBuffer(gxCanvas* canvas) {
    GraphicsState& g = graphicsState;
    g.buffer = canvas;
    gxFastPixels::clear();
    resetConsoleCursor();
    canvas->setOrigin(0, 0);
    canvas->setViewport(0, 0, canvas->getWidth(), canvas->getHeight());
    canvas->setColor(g.color);
    canvas->setClsColor(g.clsColor);
    canvas->setFont(g.font);
}

gxCanvas* liveBuffer(int handle) {
    return checkFound(graphicsState.gfx->findCanvas(handle), "Buffer does not exist");
}

gxCanvas* bufferArg(int handle) {
    return handle ? liveBuffer(handle) : graphicsState.buffer;
}

void releaseModeObjects() {
    // Comes before the null test, so the 3D step is called even when no device is open.
    closeEngine3D();
    if (!graphicsState.gfx) return;
    freeAllImages();
    releaseConsoleCanvas();
}

// The order matters: images and the console canvas go while their device still exists, and the
// current buffer is cleared before closing so that it cannot point into a closed device.
void openGraphicsModeOrFail(int width, int height, int depth, int driver, int flags) {
    GraphicsState& g = graphicsState;
    releaseModeObjects();
    g.buffer = nullptr;
    gxFastPixels::clear();
    runtimeHost->closeGraphics(g.gfx);
    g.gfx = runtimeHost->openGraphics(width, height, depth, driver, flags);
    // Asked before the null test, so a program that must end does so quietly instead of reporting
    // a failed mode.
    if (!runtimeHost->idle()) runtimeEndQuietly();
    if (!g.gfx) runtimePanic("Unable to set graphics mode");
    resetDrawingState();
    // A 3D mode starts on the back canvas: flags 6 (scaled and 3D) select it, flags 2 the front.
    selectBuffer((flags & 4) ? g.gfx->getBackCanvas() : g.gfx->getFrontCanvas());
}

bool graphics_create() {
    GraphicsState& g = graphicsState;
    g = GraphicsState{};
    // The window shows when the program first shows something in it.
    g.gfx = runtimeHost->openUnseenWindow(kDefaultWidth, kDefaultHeight);
    if (!g.gfx) return false;
    resetDrawingState();
    selectBuffer(g.gfx->getFrontCanvas());
    return true;
}

void graphics_destroy() {
    GraphicsState& g = graphicsState;
    releaseModeObjects();
    runtimeHost->closeGraphics(g.gfx);
    // Resetting last leaves no pointer to the closed device, its canvases or its font.
    g = GraphicsState{};
}

void graphics_link(SymbolAdder add) {
    linkDriverCommands(add);
    linkModeCommands(add);
    linkBufferCommands(add);
    linkDrawCommands(add);
    linkImageCommands(add);
    linkConsoleCommands(add);
}
