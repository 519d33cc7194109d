// Display drivers and their modes. Programs count drivers and modes from 1.
#include "runtime/core/lang/krstr.h"
#include "shared/run/errors.h"
#include "runtime/platform/graphics/graphics_state.h"
#include "runtime/platform/gxruntime/gxruntime.h"
#include "shared/run/command_thunk.h"

namespace {

GraphicsState& g = graphicsState;

// The zero-based index of a driver number; out of range is an error in debug
// runs and the first driver otherwise, so the runtime is never asked for a
// driver it does not have.
int driverIndex(int driver) {
    if (driver < 1 || driver > activeGxRuntime->numGraphicsDrivers()) {
        if (debugMode) runtimePanic("Illegal graphics driver index");
        return -1;
    }
    return driver - 1;
}

// The list entry of a mode number; null when there is none (an error in
// debug runs).
const krGfxMode* listedMode(int mode) {
    if (mode < 1 || mode > static_cast<int>(g.modes.size())) {
        if (debugMode) runtimePanic("Illegal graphics mode index");
        return nullptr;
    }
    return &g.modes[mode - 1];
}

int countGfxDrivers() {
    return activeGxRuntime->numGraphicsDrivers();
}

krStr* gfxDriverName(int driver) {
    const int index = driverIndex(driver);
    std::string name;
    int is3D = 0;
    if (index >= 0) activeGxRuntime->graphicsDriverInfo(index, &name, &is3D);
    return krStr::make(name);
}

void setGfxDriver(int driver) {
    const int index = driverIndex(driver);
    if (index < 0) return;
    g.driver = index;
    g.modes.clear();
}

int gfxDriver3D(int driver) {
    const int index = driverIndex(driver);
    std::string name;
    int is3D = 0;
    if (index >= 0) activeGxRuntime->graphicsDriverInfo(index, &name, &is3D);
    return is3D;
}

int countModes(bool only3D) {
    g.modes.clear();
    const int count = activeGxRuntime->numGraphicsModes(g.driver);
    for (int i = 0; i < count; ++i) {
        krGfxMode m;
        int is3D = 0;
        activeGxRuntime->graphicsModeInfo(g.driver, i, &m.width, &m.height, &m.depth, &is3D);
        m.flags = is3D ? 1 : 0;
        if (!only3D || is3D) g.modes.push_back(m);
    }
    return static_cast<int>(g.modes.size());
}

int countGfxModes() {
    return countModes(false);
}

int countGfxModes3D() {
    return countModes(true);
}

int gfxModeWidth(int mode) {
    const krGfxMode* m = listedMode(mode);
    return m ? m->width : 0;
}

int gfxModeHeight(int mode) {
    const krGfxMode* m = listedMode(mode);
    return m ? m->height : 0;
}

int gfxModeDepth(int mode) {
    const krGfxMode* m = listedMode(mode);
    return m ? m->depth : 0;
}

int gfxMode3D(int mode) {
    const krGfxMode* m = listedMode(mode);
    return m ? m->flags & 1 : 0;
}

// Asks the driver directly, not the list.
int modeExists(int width, int height, int depth, bool need3D) {
    const int count = activeGxRuntime->numGraphicsModes(g.driver);
    for (int i = 0; i < count; ++i) {
        int w, h, d, is3D;
        activeGxRuntime->graphicsModeInfo(g.driver, i, &w, &h, &d, &is3D);
        if (w == width && h == height && d == depth && (!need3D || is3D)) return 1;
    }
    return 0;
}

int gfxModeExists(int width, int height, int depth) {
    return modeExists(width, height, depth, false);
}

int gfxMode3DExists(int width, int height, int depth) {
    return modeExists(width, height, depth, true);
}

int windowed3D() {
    int is3D = 0;
    activeGxRuntime->windowed3D(&is3D);
    return is3D & 1;
}

}  // namespace

void linkDriverCommands(SymbolAdder add) {
    registerCommand<countGfxDrivers>(add, "%CountGfxDrivers");
    registerCommand<gfxDriverName>(add, "$GfxDriverName%driver");
    registerCommand<setGfxDriver>(add, "SetGfxDriver%driver");
    registerCommand<countGfxModes>(add, "%CountGfxModes");
    registerCommand<gfxModeExists>(add, "%GfxModeExists%width%height%depth");
    registerCommand<gfxModeWidth>(add, "%GfxModeWidth%mode");
    registerCommand<gfxModeHeight>(add, "%GfxModeHeight%mode");
    registerCommand<gfxModeDepth>(add, "%GfxModeDepth%mode");
    registerCommand<gfxDriver3D>(add, "%GfxDriver3D%driver");
    registerCommand<countGfxModes3D>(add, "%CountGfxModes3D");
    registerCommand<gfxMode3DExists>(add, "%GfxMode3DExists%width%height%depth");
    registerCommand<gfxMode3D>(add, "%GfxMode3D%mode");
    registerCommand<windowed3D>(add, "%Windowed3D");
}
