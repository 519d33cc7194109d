// Drawing commands on the current buffer.
#include "runtime/core/run/command_thunk.h"
#include "runtime/platform/graphics/graphics_state.h"
#include "runtime/platform/graphics/gxcanvas.h"

namespace {

GraphicsState& g = graphicsState;

// The channels are not masked: a value above 255 carries into the next one.
uint32_t compose(int red, int green, int blue) {
    return static_cast<uint32_t>(((red << 8 | green) << 8) | blue);
}

void clsColor(int red, int green, int blue) {
    g.clsColor = compose(red, green, blue);
    g.buffer->setClsColor(g.clsColor);
}

void cls() {
    g.buffer->cls();
}

void copyRect(int sx, int sy, int w, int h, int dx, int dy, int srcBuffer, int destBuffer) {
    gxCanvas* src = bufferArg(srcBuffer);
    gxCanvas* dest = bufferArg(destBuffer);
    if (src && dest) dest->blit(dx, dy, src, sx, sy, w, h, true);
}

}  // namespace

void linkDrawCommands(SymbolAdder add) {
    registerCommand<clsColor>(add, "ClsColor%red%green%blue");
    registerCommand<cls>(add, "Cls");
    registerCommand<copyRect>(add,
                              "CopyRect%source_x%source_y%width%height%dest_x%dest_y%src_buffer=0%dest_buffer=0");
}
