/*
 * Draws into a host surface and keeps track of what has changed in it. Drawing positions are
 * shifted by the origin in wide arithmetic, clipped, and handed to the surface or the rasterizer;
 * the fast pixel calls skip the origin and work on memory that lock() has exposed. Most drawing
 * ends in damage(), which advances modifyCount_ and refreshes an existing collision mask, and
 * getTexSurface and setCubeFace compare that count with texModify_ to rebuild mipmaps only when
 * needed. Locks are counted, and each successful lock() needs one unlock().
 */
#include "runtime/platform/graphics/gxcanvas.h"

#include <algorithm>
#include <cstring>

#include "hostlayer/surface/raster.h"
#include "runtime/platform/graphics/gxfont.h"
#include "runtime/platform/graphics/gxgraphics.h"
#include "runtime/platform/graphics/gxsurfaces.h"

namespace {

// Rectangles that do not meet give a default gxRect, not one with crossed edges: spans 0 to 10 and
// 20 to 30 would otherwise yield left 20 and right 10.
gxRect intersect(const gxRect& a, const gxRect& b) {
    gxRect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
             std::min(a.bottom, b.bottom)};
    return r.empty() ? gxRect{} : r;
}

// Positions near the ends of the int range: sums are taken in 64 bits and
// clamped, which keeps what lies past either end outside every canvas.
int clampInt(int64_t v) {
    // With x 2147483647 and origin 10 the result stays 2147483647, where an int sum would
    // overflow.
    return static_cast<int>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

host::Rect toHost(const gxRect& r) {
    return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

host::raster::Box toBox(const gxRect& r) {
    return {r.left, r.top, r.right, r.bottom};
}

// Boxes the rasterizer hands back lie inside the canvas.
gxRect toGx(const host::raster::Box& b) {
    return {int(b.left), int(b.top), int(b.right), int(b.bottom)};
}

// The surface of each face, by the canvas's face order.
constexpr host::Surface::CubeFace kHostFaces[6] = {
    host::Surface::kNegativeX, host::Surface::kPositiveZ, host::Surface::kPositiveX,
    host::Surface::kNegativeZ, host::Surface::kPositiveY, host::Surface::kNegativeY};

// Copies one pixel between locked canvases: the raw bytes when both have the
// same layout, else converted, so that a shorter source pixel is never
// over-read.
void copyOnePixel(uint8_t* to, const gxPixelFormat& toFormat, const uint8_t* from, const gxPixelFormat& fromFormat) {
    // The masks are compared as well as the depth, because equal sizes can still order their
    // channels differently.
    if (toFormat.depth == fromFormat.depth && toFormat.amask == fromFormat.amask &&
        toFormat.rmask == fromFormat.rmask && toFormat.gmask == fromFormat.gmask && toFormat.bmask == fromFormat.bmask) {
        if (toFormat.pitch >= 2 && toFormat.pitch <= 4) std::memcpy(to, from, toFormat.pitch);
        return;
    }
    // The conversion goes through ARGB: point unpacks the source pixel and plot packs it in the
    // target's layout.
    toFormat.plot(to, fromFormat.point(from));
}

}  // namespace

gxCanvas::gxCanvas(gxGraphics* graphics, std::shared_ptr<host::Surface> surface, int flags)
    : flags_(flags), graphics_(graphics), mainSurface_(std::move(surface)) {
    surface_ = mainSurface_.get();
    // The flag alone is not enough: the surface must really have faces, else the canvas draws on
    // the main surface. A cube map starts on its positive Z face.
    if ((flags_ & kCubeMap) && surface_->cubeFace(host::Surface::kNegativeX)) {
        for (int i = 0; i < 6; ++i) cubeSurfaces_[i] = mainSurface_->cubeFace(kHostFaces[i]);
        surface_ = cubeSurfaces_[kPosZ];
    }
    bounds_ = {0, 0, surface_->width(), surface_->height()};
    // The format must be set before the mask and colours, which are converted to surface pixels
    // through it.
    format_.setFormat(surface_->layout());
    setMask(0);
    setColor(0xFFFFFFFF);
    setClsColor(0xFF000000);
    font_ = graphics_ ? graphics_->getDefaultFont() : nullptr;
    viewport_ = bounds_;
    if (flags_ & kTexture) buildMipmaps(*surface_);
}

gxFastPixels gxFastPixels::current;
gxFastPixels gxFastPixels::reading;

gxCanvas::~gxCanvas() {
    // Offered windows hold raw pixel addresses, so they are withdrawn before the surface may go.
    gxFastPixels::clear();
    // One surface unlock is enough however deep the count, since lock() locks the surface only on
    // the step from 0 to 1.
    if (lockCount_) surface_->unlock();
    releaseZBuffer();
}

// Alpha is kept as given here, whereas setColor and setClsColor force it to 255.
void gxCanvas::setMask(uint32_t argb) {
    maskSurf_ = format_.toSurface(argb);
}

void gxCanvas::setColor(uint32_t argb) {
    colorArgb_ = argb | 0xFF000000u;
    colorSurf_ = format_.toSurface(colorArgb_);
}

void gxCanvas::setClsColor(uint32_t argb) {
    clsSurf_ = format_.toSurface(argb | 0xFF000000u);
}

void gxCanvas::setOrigin(int x, int y) {
    originX_ = x;
    originY_ = y;
}

void gxCanvas::getOrigin(int* x, int* y) const {
    *x = originX_;
    *y = originY_;
}

void gxCanvas::setHandle(int x, int y) {
    handleX_ = x;
    handleY_ = y;
}

void gxCanvas::getHandle(int* x, int* y) const {
    *x = handleX_;
    *y = handleY_;
}

void gxCanvas::setViewport(int x, int y, int w, int h) {
    // The edges are summed in 64 bits: x 2147483000 with w 1000 ends at 2147483647 after clamping
    // instead of wrapping. A negative size, or a place outside the canvas, leaves an empty
    // viewport.
    const int64_t right = static_cast<int64_t>(x) + w, bottom = static_cast<int64_t>(y) + h;
    gxRect r{x, y, static_cast<int>(std::clamp<int64_t>(right, INT32_MIN, INT32_MAX)),
             static_cast<int>(std::clamp<int64_t>(bottom, INT32_MIN, INT32_MAX))};
    viewport_ = intersect(r, bounds_);
}

void gxCanvas::getViewport(int* x, int* y, int* w, int* h) const {
    *x = viewport_.left;
    *y = viewport_.top;
    *w = viewport_.right - viewport_.left;
    *h = viewport_.bottom - viewport_.top;
}

// Mipmaps are rebuilt on demand, so many drawing calls between two uses cost one rebuild. The main
// surface is returned even for a cube map, where surface_ is just the selected face.
host::Surface* gxCanvas::getTexSurface() {
    if (modifyCount_ != texModify_) {
        buildMipmaps(*surface_);
        texModify_ = modifyCount_;
    }
    return mainSurface_.get();
}

void gxCanvas::setCubeFace(int face) {
    // The face being left gets its mipmaps before surface_ moves on, because the counters do not
    // record which face was changed.
    if (modifyCount_ != texModify_) {
        buildMipmaps(*surface_);
        texModify_ = modifyCount_;
    }
    // The face stays as it is during a lock: lockPixels_ points into the current face, and
    // unlock() must reach the surface that was locked.
    if (face >= 0 && face < 6 && cubeSurfaces_[face] && !lockCount_) surface_ = cubeSurfaces_[face];
}

// Call this after the pixels are written, with a rectangle already clipped to the canvas, so that
// the collision mask is refreshed from the new contents.
void gxCanvas::damage(const gxRect& r) {
    ++modifyCount_;
    if (!collisionMask_.bits.empty()) updateBitMask(r);
}

void gxCanvas::fill(const gxRect& r, uint32_t pixel) {
    if (!r.empty()) surface_->fill(toHost(r), pixel);
}

void gxCanvas::cls() {
    // Clears the viewport alone, not the whole canvas, and the origin plays no part.
    fill(viewport_, clsSurf_);
    damage(viewport_);
}

void gxCanvas::plot(int x, int y) {
    x = clampInt(int64_t(x) + originX_);
    y = clampInt(int64_t(y) + originY_);
    // Tested before x + 1 and y + 1 are formed, so a position clamped to the int maximum cannot
    // overflow there.
    if (!inside(x, y)) return;
    const gxRect r{x, y, x + 1, y + 1};
    fill(r, colorSurf_);
    damage(r);
}

void gxCanvas::rect(int x, int y, int w, int h, bool solid) {
    host::raster::PixelSink to = host::raster::PixelSink::into(*surface_, colorSurf_);
    const host::raster::Box drawn = host::raster::rect(
        host::raster::boxAt(int64_t(x) + originX_, int64_t(y) + originY_, w, h), solid, toBox(viewport_), to);
    // The rasterizer returns the box it drew in; when that is empty the modify count stays put and
    // no mipmaps are rebuilt for nothing.
    if (!drawn.empty()) damage(toGx(drawn));
}

void gxCanvas::line(int x1, int y1, int x2, int y2) {
    // Ends within 2^30 of zero keep the clipping products below 2^62.
    auto end = [](int v, int origin) {
        // An end at 2000000000 is pulled in to 1073741824. This can alter the slope of such a
        // line, but not of one whose ends are within the limit.
        return std::clamp<int64_t>(int64_t(v) + origin, -(int64_t(1) << 30), int64_t(1) << 30);
    };
    // The canvas is locked at the first pixel, so that a line that misses
    // the viewport leaves it as it was.
    struct LockingSink {
        gxCanvas* canvas;
        host::raster::PixelSink pixels{};
        bool locked = false, failed = false;
        void pixel(int64_t x, int64_t y) {
            // A failed lock is remembered, so it is tried once per line and not again for each
            // pixel.
            if (!locked && !failed) {
                locked = canvas->lock();
                failed = !locked;
                if (locked) pixels = {canvas->lockPixels_, canvas->lockPitch_, canvas->format_.pitch, canvas->colorSurf_};
            }
            if (locked) pixels.pixel(x, y);
        }
    } to{this};
    host::raster::line(end(x1, originX_), end(y1, originY_), end(x2, originX_), end(y2, originY_), toBox(viewport_),
                       host::raster::LineRule::kCutEnds, to);
    if (!to.locked) return;
    // Counted before unlock(), which compares modifyCount_ with lockModify_ to decide whether the
    // collision mask needs refreshing. Inside an outer lock that refresh waits for the outermost
    // unlock.
    ++modifyCount_;
    unlock();
}

void gxCanvas::oval(int x, int y, int w, int h, bool solid) {
    host::raster::PixelSink to = host::raster::PixelSink::into(*surface_, colorSurf_);
    const host::raster::Box drawn = host::raster::ovalScaledCircle<float>(
        host::raster::boxAt(int64_t(x) + originX_, int64_t(y) + originY_, w, h), solid, toBox(viewport_), to);
    if (!drawn.empty()) damage(toGx(drawn));
}

void gxCanvas::text(int x, int y, const std::string& text) {
    // Glyphs are drawn by the canvas's font; without one there is nothing to draw.
    if (font_) font_->render(this, colorArgb_, x, y, text);
}

void gxCanvas::blit(int xIn, int yIn, gxCanvas* src, int sx, int sy, int w, int h, bool solid) {
    // A sprite wholly inside both canvases, as sprites mostly are, needs no
    // clipping, and its place is worked out in int where it fits.
    int left, top;
    const gxRect& srcBounds = src->bounds_;
    // The size is checked first so that the later subtractions cannot overflow. Comparing sx with
    // right - w, not sx + w with right, keeps a huge sx from wrapping: in a source 64 wide, w 32
    // allows sx up to 32.
    if (w > 0 && h > 0 && !__builtin_add_overflow(xIn, originX_, &left) &&
        !__builtin_sub_overflow(left, src->handleX_, &left) && !__builtin_add_overflow(yIn, originY_, &top) &&
        !__builtin_sub_overflow(top, src->handleY_, &top) && sx >= srcBounds.left && sy >= srcBounds.top &&
        sx <= srcBounds.right - w && sy <= srcBounds.bottom - h && left >= viewport_.left && top >= viewport_.top &&
        left <= viewport_.right - w && top <= viewport_.bottom - h) {
        // Between canvases of one layout the rows are copied here: no
        // further checks, and a call fewer per sprite.
        host::Surface& from = *src->surface_;
        // A masked copy within one surface is left to the surface's own blit; the row copy takes
        // that case only when solid.
        if (surface_->layout() == from.layout() && (solid || &from != surface_)) {
            const int bpp = surface_->layout().bytesPerPixel();
            uint8_t* to = surface_->row(top) + left * bpp;
            const uint8_t* at = from.row(sy) + sx * bpp;
            if (solid) {
                host::copyRows(to, surface_->pitch(), at, from.pitch(), w, h, bpp);
            } else {
                // The mask comes from the source canvas and is already in the source's pixel
                // layout, which here equals the target's.
                host::copyKeyedRows(to, surface_->pitch(), at, from.pitch(), w, h, bpp, src->maskSurf_, 0xFFFFFFFFu);
            }
        } else if (solid) {
            surface_->blit({left, top, w, h}, from, {sx, sy, w, h});
        } else {
            surface_->blit({left, top, w, h}, from, {sx, sy, w, h}, src->maskSurf_);
        }
        damage({left, top, left + w, top + h});
        return;
    }
    // The target's origin is added and the source's handle taken off: x 5, origin 10 and handle 8
    // give 7.
    const int64_t x = int64_t(xIn) + originX_ - src->handleX_, y = int64_t(yIn) + originY_ - src->handleY_;
    host::raster::Box wideDst = host::raster::boxAt(x, y, w, h), wideFrom = host::raster::boxAt(sx, sy, w, h);
    // Each clip trims the other box to match. With x -5, sx 0, w 20 and a viewport from 0, the
    // target becomes 0 to 15 and the source 5 to 20; a source 16 wide then cuts them to 0 to 11
    // and 5 to 16.
    if (!host::raster::clipPair(wideDst, wideFrom, toBox(viewport_))) return;
    if (!host::raster::clipPair(wideFrom, wideDst, toBox(src->bounds_))) return;
    // Both now lie inside their canvases.
    const gxRect dst = toGx(wideDst), from = toGx(wideFrom);
    if (solid) {
        surface_->blit(toHost(dst), *src->surface_, toHost(from));
    } else {
        surface_->blit(toHost(dst), *src->surface_, toHost(from), src->maskSurf_);
    }
    damage(dst);
}

// Needs a held lock and a position already shifted and checked, as setPixel provides.
void gxCanvas::plotLocked(int x, int y, uint32_t argb) {
    format_.plot(pixelAddress(x, y), argb);
    ++modifyCount_;
}

void gxCanvas::setPixel(int x, int y, uint32_t argb) {
    x = clampInt(int64_t(x) + originX_);
    y = clampInt(int64_t(y) + originY_);
    // The lock is tried last, so a position outside returns without a lock to undo.
    if (!inside(x, y) || !lock()) return;
    plotLocked(x, y, argb);
    unlock();
}

uint32_t gxCanvas::getPixel(int x, int y) {
    x = clampInt(int64_t(x) + originX_);
    y = clampInt(int64_t(y) + originY_);
    // Outside reads give the mask colour, while a failed lock gives 0.
    if (!inside(x, y)) return getMask();
    if (!lock()) return 0;
    const uint32_t argb = format_.point(pixelAddress(x, y));
    unlock();
    return argb;
}

void gxCanvas::copyPixel(int x, int y, gxCanvas* src, int sx, int sy) {
    x = clampInt(int64_t(x) + originX_);
    y = clampInt(int64_t(y) + originY_);
    sx = clampInt(int64_t(sx) + src->originX_);
    sy = clampInt(int64_t(sy) + src->originY_);
    if (!inside(x, y) || !src->inside(sx, sy)) return;
    if (!lock()) return;
    // When the second lock fails the first is undone, keeping the count balanced. Source and
    // target may be the same canvas, whose count then simply reaches 2.
    if (!src->lock()) {
        unlock();
        return;
    }
    copyOnePixel(pixelAddress(x, y), format_, src->pixelAddress(sx, sy), src->format_);
    src->unlock();
    unlock();
}

uint32_t gxCanvas::getPixelFast(int x, int y) const {
    const uint8_t* at = lockedAt(x, y);
    return at ? format_.point(at) : 0;
}

void gxCanvas::copyPixelFast(int x, int y, gxCanvas* src, int sx, int sy) {
    uint8_t* to = lockedAt(x, y);
    const uint8_t* from = src->lockedAt(sx, sy);
    if (!to || !from) return;
    copyOnePixel(to, format_, from, src->format_);
    // Noted as a flag, so any number of fast copies under one lock advances modifyCount_ once, at
    // the last unlock.
    writtenWhileLocked_ = true;
}

void gxCanvas::offerFastPixels() {
    if (!lockCount_ || !format_.storeMask || format_.pitch != 4) return;
    // Set in advance, because writes made through the window do not pass through this canvas. The
    // window is offered only during a lock and for four-byte pixels with a store mask.
    writtenWhileLocked_ = true;
    gxFastPixels::current = {lockPixels_, static_cast<unsigned>(bounds_.right), static_cast<unsigned>(bounds_.bottom),
                             lockPitch_, format_.storeMask};
}

// Same conditions as for writing, but nothing is marked as changed since this window is for
// reading.
void gxCanvas::offerReadPixels() {
    if (!lockCount_ || !format_.storeMask || format_.pitch != 4) return;
    gxFastPixels::reading = {lockPixels_, static_cast<unsigned>(bounds_.right), static_cast<unsigned>(bounds_.bottom),
                             lockPitch_, format_.storeMask};
}

bool gxCanvas::lock() {
    gxFastPixels::clear();
    if (lockCount_++ == 0) {
        const host::LockedPixels locked = surface_->lock();
        // On failure the count returns to its former value, so the caller must not call unlock().
        if (!locked.pixels) {
            --lockCount_;
            surface_->unlock();
            return false;
        }
        lockPixels_ = locked.pixels;
        lockPitch_ = locked.pitch;
        lockModify_ = modifyCount_;
    }
    return true;
}

void gxCanvas::unlock() {
    gxFastPixels::clear();
    // An unlock without a lock is ignored, which keeps the count from going negative.
    if (!lockCount_) return;
    if (lockCount_ == 1) {
        // This must precede the comparison below, or fast writes would not show in modifyCount_
        // and the collision mask would stay stale.
        if (writtenWhileLocked_) {
            writtenWhileLocked_ = false;
            ++modifyCount_;
        }
        // Direct writes during the lock leave the collision mask behind.
        if (!collisionMask_.bits.empty() && modifyCount_ != lockModify_) {
            lockModify_ = modifyCount_;
            // Runs while the surface is still locked and the count is still 1, so a nested lock
            // would reuse the same pixels. The whole canvas is refreshed because direct writes
            // leave no rectangle.
            updateBitMask(bounds_);
        }
        surface_->unlock();
        lockPixels_ = nullptr;
        lockPitch_ = 0;
    }
    --lockCount_;
}

bool gxCanvas::attachZBuffer() {
    // The 3D device keeps the depth values beside its own copy of the pixels.
    hasZBuffer_ = true;
    return true;
}

// Clears a flag and frees nothing, so repeated calls, including the destructor's, do no harm.
void gxCanvas::releaseZBuffer() {
    hasZBuffer_ = false;
}

void gxCanvas::backup() {}

void gxCanvas::restore() {}
