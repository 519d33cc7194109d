// Graphics modes in memory alone: the surfaces of a mode are kept and flipped
// without being shown anywhere.
#include "runtime/core/run/errors.h"
#include "runtime/platform/graphics/display.h"
#include "runtime/platform/graphics/gxcanvas.h"
#include "runtime/platform/graphics/gxgraphics.h"

namespace {

constexpr int kMaxModeSide = 8192;

// The one device that may exist at a time; opening a mode fails until closeGraphicsMode() has set
// this back to null.
gxGraphics* openDevice = nullptr;

// Depth 0 gets the same layout as 32. For an unlisted depth the result is false and the layout is
// not written, so it must not be used.
bool layoutForDepth(int depth, host::PixelLayout* layout) {
    switch (depth) {
    case 0:
    case 32:
        *layout = host::PixelLayout::x8r8g8b8();
        return true;
    case 24:
        *layout = host::PixelLayout::r8g8b8();
        return true;
    case 16:
        *layout = host::PixelLayout::r5g6b5();
        return true;
    default:
        return false;
    }
}

}  // namespace

gxGraphics* openGraphicsMode(int width, int height, int depth, int, int flags) {
    host::PixelLayout layout;
    if (openDevice || width <= 0 || height <= 0 || width > kMaxModeSide || height > kMaxModeSide ||
        !layoutForDepth(depth, &layout))
        return nullptr;
    std::shared_ptr<host::Surface> front = host::Surface::create(width, height, layout);
    // With the window flag set, front and back are the same surface, so drawing to the back shows
    // in the front at once. Other modes get two surfaces that presentGraphics() can swap.
    std::shared_ptr<host::Surface> back = (flags & 1) ? front : host::Surface::create(width, height, layout);
    if (!front || !back) return nullptr;
    openDevice = new gxGraphics(activeGxRuntime, std::move(front), std::move(back));
    return openDevice;
}

void closeGraphicsMode(gxGraphics* graphics) {
    // A null or foreign pointer is ignored, and a second close after the first finds openDevice
    // null and does nothing.
    if (!graphics || graphics != openDevice) return;
    delete openDevice;
    openDevice = nullptr;
}

void presentGraphics(gxGraphics& graphics, bool vwait) {
    if (vwait) waitForVerticalBlank(graphics);
    gxCanvas* front = graphics.getFrontCanvas();
    gxCanvas* back = graphics.getBackCanvas();
    if (graphics.isWindowed()) {
        // A window has no pixels to exchange, so only the back's modify value is carried over to
        // the front.
        front->setModify(back->getModify());
    } else if (!front->isLocked() && !back->isLocked()) {
        // The pixels trade places rather than being copied, so the back then holds the former
        // front frame. While either canvas is locked the flip is left out, since the holder of the
        // lock may be using a pointer into those pixels.
        front->getSurface()->swapPixels(*back->getSurface());
    }
}

// Surfaces in memory have no refresh to wait for, so this returns at once and vwait adds no delay.
void waitForVerticalBlank(gxGraphics&) {}
