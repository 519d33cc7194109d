/*
 * Draws shapes and copies into a graphics, cut at the viewport. The raster routines work out the
 * geometry and hand it to a sink: rectangles and ovals arrive as boxes for the graphics' own fill,
 * lines as single pixels stored in locked memory. Copies are clipped here and left to the
 * graphics' blit.
 */
#include "guiruntime/graphics/software_2d.h"

#include "guiruntime/graphics/krgraphics.h"
#include "hostlayer/surface/raster.h"

namespace {

// Boxes of pixels through the graphics' own fill, which keeps its books
// (copies to refresh, surfaces to restore).
struct GraphicsFill {
    KRGraphics* graphics;
    uint32_t color;
    void fill(const host::raster::Box& b) const {
        // Right and bottom are exclusive: left 10 and right 15 make a width of 5.
        graphics->fill(static_cast<int32_t>(b.left), static_cast<int32_t>(b.top),
                       static_cast<int32_t>(b.right - b.left), static_cast<int32_t>(b.bottom - b.top), color);
    }
};

// Single pixels into the graphics' memory, locked at the first one and
// unlocked at the end; nothing for a format without a layout.
class LockedPixels {
public:
    LockedPixels(KRGraphics* graphics, uint32_t color) : graphics_(graphics), color_(color) {}
    ~LockedPixels() {
        if (locked_) graphics_->unlock();
    }
    void pixel(int64_t x, int64_t y) {
        // A line that yields no pixel never locks, which spares an on-screen OpenGL graphics
        // reading back its frame buffer.
        if (!locked_) lock();
        if (storable_) pixels_.pixel(x, y);
    }

private:
    void lock() {
        uint8_t* bits = nullptr;
        int32_t pitch = 0, format = 0;
        graphics_->lock(&bits, &pitch, &format);
        // Set even when the format cannot be stored, so that the destructor still balances the
        // lock.
        locked_ = true;
        storable_ = formatHasLayout(format);
        pixels_ = {bits, pitch, formatBytes(format), argbToFormat(format, color_)};
    }

    KRGraphics* graphics_;
    uint32_t color_;
    bool locked_ = false, storable_ = false;
    host::raster::PixelSink pixels_{};
};

}  // namespace

void SoftwareDrawing::rect(int32_t x, int32_t y, int32_t w, int32_t h, bool solid) const {
    GraphicsFill to{graphics, color};
    host::raster::rect(host::raster::boxAt(x, y, w, h), solid, viewport.box(), to);
}

void SoftwareDrawing::line(int32_t x1, int32_t y1, int32_t x2, int32_t y2) const {
    LockedPixels to(graphics, color);
    host::raster::line(x1, y1, x2, y2, viewport.box(), host::raster::LineRule::kCutEnds, to);
}

void SoftwareDrawing::oval(int32_t x, int32_t y, int32_t w, int32_t h, bool solid) const {
    GraphicsFill to{graphics, color};
    host::raster::ovalScaledCircle<double>(host::raster::boxAt(x, y, w, h), solid, viewport.box(), to);
}

void SoftwareDrawing::blit(int32_t x, int32_t y, int32_t w, int32_t h, KRGraphics* src, int32_t sx, int32_t sy,
                           int32_t flags) const {
    ClipRect r = rectOf(x, y, w, h), s = rectOf(sx, sy, w, h);
    // Both rectangles are clipped together, because the size is then taken from r and the source
    // corner from s. Cutting 5 columns off the left of r must also move s.x0 by 5.
    if (!viewport.clipRectPair(r, s)) return;
    graphics->blit(r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0, src, s.x0, s.y0, flags);
}
