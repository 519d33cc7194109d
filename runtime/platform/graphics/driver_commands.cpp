// Display drivers and their modes. Programs count drivers and modes from 1.
#include "runtime/platform/graphics/graphics2d_binding.h"
#include "shared/run/command_thunk.h"

namespace {

using Cmd = MainGraphics2DCommands;
GraphicsState& g = graphicsState;

// driverIndex() turns the program's number, counted from 1, into an index. When that is negative
// the host is not asked and the answer stays 0.
int gfxDriver3D(int driver) {
    const int index = Cmd::driverIndex(driver);
    std::string name;
    int is3D = 0;
    if (index >= 0) graphicsHost().graphicsDriverInfo(index, &name, &is3D);
    return is3D;
}

// Refills g.modes while counting, so a count replaces the list left by the one before. With ten
// modes, four of them flagged k3D, only3D leaves four entries and returns 4, and a mode's place in
// the list then differs from its place among all modes.
int countModes(bool only3D) {
    g.modes.clear();
    const int count = MainGraphics2D::modeCount();
    for (int i = 0; i < count; ++i) {
        const GfxMode m = MainGraphics2D::modeInfo(i);
        if (!only3D || (m.flags & GfxMode::k3D)) g.modes.push_back(m);
    }
    return static_cast<int>(g.modes.size());
}

int countGfxModes3D() {
    return countModes(true);
}

int windowed3D() {
    int is3D = 0;
    graphicsHost().windowed3D(&is3D);
    // Only the lowest bit is passed on: a host value of 3 gives 1, and 2 gives 0.
    return is3D & 1;
}

}  // namespace

int MainGraphics2D::countGfxModes() {
    return countModes(false);
}

void linkDriverCommands(SymbolAdder add) {
    registerGraphics2D<MainGraphics2D>(add, {Graphics2DGroup::drivers});
    registerCommand<gfxDriver3D>(add, "%GfxDriver3D%driver");
    registerCommand<countGfxModes3D>(add, "%CountGfxModes3D");
    registerCommand<Cmd::gfxMode3DExists>(add, "%GfxMode3DExists%width%height%depth");
    registerCommand<Cmd::gfxModeValue<&GfxMode::flags>>(add, "%GfxMode3D%mode");
    registerCommand<windowed3D>(add, "%Windowed3D");
}
