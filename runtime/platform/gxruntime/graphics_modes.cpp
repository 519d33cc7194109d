// The graphics modes of the platform runtime: the window takes the mode's
// shape, the device's front canvas is what the window shows.
#include "runtime/platform/gxruntime/gxruntime.h"

#include <cstdint>

#include "runtime/platform/graphics/gxcanvas.h"
#include "runtime/platform/graphics/gxgraphics.h"

namespace {

constexpr int kMaxModeSide = 8192;
constexpr int64_t kMaxModePixels = 4096 * 4096;

bool usableSize(int width, int height) {
    return width > 0 && height > 0 && width <= kMaxModeSide && height <= kMaxModeSide &&
           static_cast<int64_t>(width) * height <= kMaxModePixels;
}

bool layoutForDepth(int depth, host::PixelLayout* layout) {
    switch (depth) {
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

gxGraphics* gxRuntime::openGraphics(int width, int height, int depth, int driver, int flags) {
    if (graphics_ || !usableSize(width, height) || !startWindow()) return nullptr;
    const bool windowed = flags & 1;
    const bool scaled = flags & 2;
    if (!windowed && (driver < 0 || driver >= static_cast<int>(drivers_.size()))) return nullptr;
    const gxGfxDriver* modeDriver = &drivers_[windowed ? 0 : driver];

    // A window takes the desktop's depth unless one is asked for; a full
    // screen's depth is the display mode's.
    int shownDepth = depth;
    if (windowed) {
        if (!depth) shownDepth = host::desktopSize().depth;
    } else {
        curDriver_ = modeDriver;
        if (!setDisplayMode(width, height, depth, flags & 4, &shownDepth)) shownDepth = 0;
    }
    host::PixelLayout layout;
    if (!layoutForDepth(shownDepth, &layout)) {
        curDriver_ = nullptr;
        return nullptr;
    }
    const host::WindowShape shape = !windowed ? host::WindowShape::FullScreen
                                    : scaled  ? host::WindowShape::Scaled
                                              : host::WindowShape::Fixed;
    presentation_ = host::WindowPresentation::open(*window_, shape, width, height);
    std::shared_ptr<host::Surface> front = host::Surface::create(width, height, layout);
    std::shared_ptr<host::Surface> back = windowed ? front : host::Surface::create(width, height, layout);
    if (!presentation_ || !front || !back) {
        presentation_.reset();
        curDriver_ = nullptr;
        return nullptr;
    }
    // A fixed window's buffer is drawn straight into the window's pixels
    // where they have its size and layout; otherwise pictures are copied.
    presentation_->showDirectly(front);
    curDriver_ = modeDriver;
    graphics_ = new gxGraphics(this, std::move(front), std::move(back));
    graphicsMode_ = !windowed ? 3 : scaled ? 1 : 2;
    paintedVersion_ = graphics_->getFrontCanvas()->getModify();
    paint();
    // A full screen is a window here as well: what is drawn on its front
    // buffer reaches the display through the same check.
    startRepaintCheck();
    return graphics_;
}

gxGraphics* gxRuntime::openUnseenWindow(int width, int height) {
    if (graphics_ || !usableSize(width, height)) return nullptr;
    // The desktop's depth is not known without the display: the usual one.
    std::shared_ptr<host::Surface> buffer = host::Surface::create(width, height, host::PixelLayout::x8r8g8b8());
    if (!buffer) return nullptr;
    graphics_ = new gxGraphics(this, buffer, buffer);
    graphicsMode_ = 2;
    unseen_ = true;
    paintedVersion_ = graphics_->getFrontCanvas()->getModify();
    return graphics_;
}

void gxRuntime::showGraphics() {
    if (!unseen_) return;
    unseen_ = false;
    if (!startWindow()) return;
    const int width = graphics_->getWidth(), height = graphics_->getHeight();
    presentation_ = host::WindowPresentation::open(*window_, host::WindowShape::Fixed, width, height);
    if (!presentation_) return;
    curDriver_ = &drivers_[0];
    gxCanvas* front = graphics_->getFrontCanvas();
    presentation_->showDirectly(front->getMainSurface());
    paintedVersion_ = front->getModify();
    paint();
    startRepaintCheck();
}

void gxRuntime::showDrawnGraphics() {
    if (unseen_ && graphics_->getFrontCanvas()->getModify() != paintedVersion_) showGraphics();
}

void gxRuntime::closeGraphics(gxGraphics* graphics) {
    if (!graphics || graphics != graphics_) return;
    unseen_ = false;
    stopRepaintCheck();
    delete graphics_;
    graphics_ = nullptr;
    presentation_.reset();
    graphicsMode_ = 0;
    curDriver_ = nullptr;
}
