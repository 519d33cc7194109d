// Buffers: selection, loading and saving, locks and pixel access.
#include <cstring>

#include "runtime/core/lang/krstr.h"
#include "shared/run/errors.h"
#include "runtime/platform/graphics/graphics_state.h"
#include "runtime/platform/graphics/gxcanvas.h"
#include "runtime/platform/graphics/gxgraphics.h"
#include "shared/run/command_thunk.h"

namespace {

GraphicsState& g = graphicsState;

int handleOf(gxCanvas* canvas) {
    return static_cast<int>(reinterpret_cast<intptr_t>(canvas));
}

// The fast commands skip the debug checks, but a handle that is not a live
// buffer is still ignored rather than written through.
gxCanvas* fastBuffer(int handle) {
    if (!handle || handle == handleOf(g.buffer)) return g.buffer;
    return g.gfx->findCanvas(handle);
}

int frontBuffer() {
    return handleOf(g.gfx->getFrontCanvas());
}

int backBuffer() {
    return handleOf(g.gfx->getBackCanvas());
}

void setBuffer(int buffer) {
    if (gxCanvas* canvas = liveBuffer(buffer)) selectBuffer(canvas);
}

int graphicsBuffer() {
    return handleOf(g.buffer);
}

int loadBuffer(int buffer, krStr* file) {
    const std::string name = krStr::take(file);
    gxCanvas* dest = liveBuffer(buffer);
    if (!dest) return 0;
    gxCanvas* image = g.gfx->loadCanvas(name, 0);
    if (!image) return 0;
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
    return 1;
}

int saveBuffer(int buffer, krStr* file) {
    const std::string name = krStr::take(file);
    gxCanvas* canvas = liveBuffer(buffer);
    if (!canvas) return 0;
    return saveCanvasBmp(canvas, name) ? 1 : 0;
}

void lockBuffer(int buffer) {
    if (gxCanvas* c = bufferArg(buffer)) c->lock();
}

void unlockBuffer(int buffer) {
    if (gxCanvas* c = bufferArg(buffer)) c->unlock();
}

int readPixel(int x, int y, int buffer) {
    gxCanvas* c = bufferArg(buffer);
    return c ? static_cast<int>(c->getPixel(x, y)) : 0;
}

void writePixel(int x, int y, int argb, int buffer) {
    if (gxCanvas* c = bufferArg(buffer)) c->setPixel(x, y, static_cast<uint32_t>(argb));
}

int readPixelFast(int x, int y, int buffer) {
    gxCanvas* c = fastBuffer(buffer);
    return c ? static_cast<int>(c->getPixelFast(x, y)) : 0;
}

void writePixelFast(int x, int y, int argb, int buffer) {
    if (gxCanvas* c = fastBuffer(buffer)) c->setPixelFast(x, y, static_cast<uint32_t>(argb));
}

// WritePixelFast to any buffer but the fast pixels (below).
__attribute__((stdcall, noinline)) void writePixelFastSlow(int x, int y, int argb, int buffer) {
    if (buffer) {
        // Called, never inlined, so that it keeps its own stack realignment.
        auto ordinary = &kr_detail::CommandThunk<writePixelFast>::call;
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
        auto ordinary = &kr_detail::CommandThunk<readPixelFast>::call;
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

void copyPixel(int sx, int sy, int srcBuffer, int dx, int dy, int destBuffer) {
    gxCanvas* src = fastBuffer(srcBuffer);
    gxCanvas* dest = fastBuffer(destBuffer);
    if (src && dest) dest->copyPixel(dx, dy, src, sx, sy);
}

void copyPixelFast(int sx, int sy, int srcBuffer, int dx, int dy, int destBuffer) {
    gxCanvas* src = fastBuffer(srcBuffer);
    gxCanvas* dest = fastBuffer(destBuffer);
    if (src && dest) dest->copyPixelFast(dx, dy, src, sx, sy);
}

}  // namespace

void linkBufferCommands(SymbolAdder add) {
    registerCommand<frontBuffer>(add, "%FrontBuffer");
    registerCommand<backBuffer>(add, "%BackBuffer");
    registerCommand<setBuffer>(add, "SetBuffer%buffer");
    registerCommand<graphicsBuffer>(add, "%GraphicsBuffer");
    registerCommand<loadBuffer>(add, "%LoadBuffer%buffer$bmpfile");
    registerCommand<saveBuffer>(add, "%SaveBuffer%buffer$bmpfile");
    registerCommand<lockBuffer>(add, "LockBuffer%buffer=0");
    registerCommand<unlockBuffer>(add, "UnlockBuffer%buffer=0");
    registerCommand<readPixel>(add, "%ReadPixel%x%y%buffer=0");
    registerCommand<writePixel>(add, "WritePixel%x%y%argb%buffer=0");
    add("%ReadPixelFast%x%y%buffer=0", reinterpret_cast<void*>(&readPixelFastEntry));
    add("WritePixelFast%x%y%argb%buffer=0", reinterpret_cast<void*>(&writePixelFastEntry));
    registerCommand<copyPixel>(add, "CopyPixel%src_x%src_y%src_buffer%dest_x%dest_y%dest_buffer=0");
    registerCommand<copyPixelFast>(add, "CopyPixelFast%src_x%src_y%src_buffer%dest_x%dest_y%dest_buffer=0");
}
