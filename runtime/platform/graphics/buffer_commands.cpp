// Buffers: selection, loading and saving, locks and pixel access.
#include <cstring>

#include "runtime/platform/graphics/graphics2d_binding.h"
#include "shared/run/command_thunk.h"

namespace {

using Cmd = MainGraphics2DCommands;
GraphicsState& g = graphicsState;

// WritePixelFast to any buffer but the fast pixels (below).
__attribute__((stdcall, noinline)) void writePixelFastSlow(int x, int y, int argb, int buffer) {
    if (buffer) {
        // Called, never inlined, so that it keeps its own stack realignment.
        auto ordinary = &kr_detail::CommandThunk<Cmd::writePixelFast>::call;
        asm("" : "+r"(ordinary));
        ordinary(x, y, argb, buffer);
        return;
    }
    if (gxCanvas* c = g.buffer) {
        c->setPixelFast(x, y, static_cast<uint32_t>(argb));
        c->offerFastPixels();
    }
}

// WritePixelFast's entry, the one command a program calls per pixel: the
// current buffer is written straight away, without the stack realignment
// and the error boundary of the other entries. Neither is needed: the path
// uses no aligned stack data and cannot raise an error, and any other
// buffer goes through the ordinary entry. Once a write went through the
// locked current buffer, the next ones store into its fast pixels without
// asking the canvas.
__attribute__((stdcall)) void writePixelFastEntry(int x, int y, int argb, int buffer) {
    const gxFastPixels& fast = gxFastPixels::current;
    if (!buffer && static_cast<unsigned>(x) < fast.width && static_cast<unsigned>(y) < fast.height) {
        const uint32_t pixel = static_cast<uint32_t>(argb) & fast.storeMask;
        std::memcpy(fast.pixels + y * fast.pitch + x * 4, &pixel, 4);
        return;
    }
    writePixelFastSlow(x, y, argb, buffer);
}

// ReadPixelFast from any buffer but the fast pixels (below).
__attribute__((stdcall, noinline)) int readPixelFastSlow(int x, int y, int buffer) {
    if (buffer) {
        // Called, never inlined, so that it keeps its own stack realignment.
        auto ordinary = &kr_detail::CommandThunk<Cmd::readPixelFast>::call;
        asm("" : "+r"(ordinary));
        return ordinary(x, y, buffer);
    }
    gxCanvas* c = g.buffer;
    if (!c) return 0;
    const uint32_t argb = c->getPixelFast(x, y);
    c->offerReadPixels();
    return static_cast<int>(argb);
}

// ReadPixelFast's entry, as WritePixelFast's: a read of the locked current
// buffer loads straight from its fast pixels, the channels that the layout
// lacks read as full.
__attribute__((stdcall)) int readPixelFastEntry(int x, int y, int buffer) {
    const gxFastPixels& fast = gxFastPixels::reading;
    if (!buffer && static_cast<unsigned>(x) < fast.width && static_cast<unsigned>(y) < fast.height) {
        uint32_t pixel;
        std::memcpy(&pixel, fast.pixels + y * fast.pitch + x * 4, 4);
        return static_cast<int>((pixel & fast.storeMask) | ~fast.storeMask);
    }
    return readPixelFastSlow(x, y, buffer);
}

}  // namespace

void MainGraphics2D::setBuffer(int handle) {
    if (gxCanvas* canvas = liveBuffer(handle)) selectBuffer(canvas);
}

void* MainGraphics2D::fastReadEntry() {
    return reinterpret_cast<void*>(&readPixelFastEntry);
}

void* MainGraphics2D::fastWriteEntry() {
    return reinterpret_cast<void*>(&writePixelFastEntry);
}

void linkBufferCommands(SymbolAdder add) {
    using G = Graphics2DGroup;
    registerGraphics2D<MainGraphics2D>(add, {G::frontBuffer, G::backBuffer, G::setBuffer, G::loadSave, G::locks,
                                             G::readPixel, G::writePixel, G::readPixelFast, G::writePixelFast,
                                             G::copyPixels});
}

bool MainGraphics2D::loadInto(gxCanvas* dest, const std::string& file) {
    gxCanvas* image = g.gfx->loadCanvas(file, 0);
    if (!image) return false;
    const float sx = static_cast<float>(dest->getWidth()) / image->getWidth();
    const float sy = static_cast<float>(dest->getHeight()) / image->getHeight();
    gxCanvas* scaled = transformCanvas(image, sx, 0, 0, sy, 0, 0);
    g.gfx->freeCanvas(image);
    int ox, oy;
    dest->getOrigin(&ox, &oy);
    dest->setOrigin(0, 0);
    dest->blit(0, 0, scaled, 0, 0, scaled->getWidth(), scaled->getHeight(), true);
    dest->setOrigin(ox, oy);
    g.gfx->freeCanvas(scaled);
    return true;
}
