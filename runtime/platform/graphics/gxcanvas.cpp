#include "runtime/platform/graphics/gxcanvas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "runtime/platform/graphics/gxfont.h"
#include "runtime/platform/graphics/gxgraphics.h"
#include "runtime/platform/graphics/gxsurfaces.h"

namespace {

gxRect intersect(const gxRect& a, const gxRect& b) {
    gxRect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
             std::min(a.bottom, b.bottom)};
    return r.empty() ? gxRect{} : r;
}

// Positions near the ends of the int range: sums are taken in 64 bits and
// clamped, which keeps what lies past either end outside every canvas.
int clampInt(int64_t v) {
    return static_cast<int>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

gxRect spanRect(int64_t x, int64_t y, int64_t w, int64_t h) {
    return {clampInt(x), clampInt(y), clampInt(x + w), clampInt(y + h)};
}

// A rectangle of a blit before clipping, which may lie past the int range.
struct WideRect {
    int64_t left, top, right, bottom;
    bool empty() const { return right <= left || bottom <= top; }
};

host::Rect toHost(const gxRect& r) {
    return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

// Clips `a` to `clip`, moving each edge of `b` by as much as the same edge of
// `a` moved. False when nothing is left.
bool clipBlitRects(WideRect& a, WideRect& b, const gxRect& clip) {
    if (a.left < clip.left) {
        b.left += clip.left - a.left;
        a.left = clip.left;
    }
    if (a.top < clip.top) {
        b.top += clip.top - a.top;
        a.top = clip.top;
    }
    if (a.right > clip.right) {
        b.right -= a.right - clip.right;
        a.right = clip.right;
    }
    if (a.bottom > clip.bottom) {
        b.bottom -= a.bottom - clip.bottom;
        a.bottom = clip.bottom;
    }
    return !a.empty() && !b.empty();
}

// The surface of each face, by the canvas's face order.
constexpr host::Surface::CubeFace kHostFaces[6] = {
    host::Surface::kNegativeX, host::Surface::kPositiveZ, host::Surface::kPositiveX,
    host::Surface::kNegativeZ, host::Surface::kPositiveY, host::Surface::kNegativeY};

// Copies one pixel between locked canvases: the raw bytes when both have the
// same layout, else converted, so that a shorter source pixel is never
// over-read.
void copyOnePixel(uint8_t* to, const gxPixelFormat& toFormat, const uint8_t* from, const gxPixelFormat& fromFormat) {
    if (toFormat.depth == fromFormat.depth && toFormat.amask == fromFormat.amask &&
        toFormat.rmask == fromFormat.rmask && toFormat.gmask == fromFormat.gmask && toFormat.bmask == fromFormat.bmask) {
        if (toFormat.pitch >= 2 && toFormat.pitch <= 4) std::memcpy(to, from, toFormat.pitch);
        return;
    }
    toFormat.plot(to, fromFormat.point(from));
}

}  // namespace

gxCanvas::gxCanvas(gxGraphics* graphics, std::shared_ptr<host::Surface> surface, int flags)
    : flags_(flags), graphics_(graphics), mainSurface_(std::move(surface)) {
    surface_ = mainSurface_.get();
    if ((flags_ & kCubeMap) && surface_->cubeFace(host::Surface::kNegativeX)) {
        for (int i = 0; i < 6; ++i) cubeSurfaces_[i] = mainSurface_->cubeFace(kHostFaces[i]);
        surface_ = cubeSurfaces_[kPosZ];
    }
    bounds_ = {0, 0, surface_->width(), surface_->height()};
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
    gxFastPixels::clear();
    if (lockCount_) surface_->unlock();
    releaseZBuffer();
}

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

host::Surface* gxCanvas::getTexSurface() {
    if (modifyCount_ != texModify_) {
        buildMipmaps(*surface_);
        texModify_ = modifyCount_;
    }
    return mainSurface_.get();
}

void gxCanvas::setCubeFace(int face) {
    if (modifyCount_ != texModify_) {
        buildMipmaps(*surface_);
        texModify_ = modifyCount_;
    }
    if (face >= 0 && face < 6 && cubeSurfaces_[face] && !lockCount_) surface_ = cubeSurfaces_[face];
}

void gxCanvas::damage(const gxRect& r) {
    ++modifyCount_;
    if (!collisionMask_.bits.empty()) updateBitMask(r);
}

void gxCanvas::fill(const gxRect& r, uint32_t pixel) {
    if (!r.empty()) surface_->fill(toHost(r), pixel);
}

void gxCanvas::cls() {
    fill(viewport_, clsSurf_);
    damage(viewport_);
}

void gxCanvas::plot(int x, int y) {
    x = clampInt(int64_t(x) + originX_);
    y = clampInt(int64_t(y) + originY_);
    if (!inside(x, y)) return;
    const gxRect r{x, y, x + 1, y + 1};
    fill(r, colorSurf_);
    damage(r);
}

void gxCanvas::rect(int xIn, int yIn, int w, int h, bool solid) {
    const int64_t x = int64_t(xIn) + originX_, y = int64_t(yIn) + originY_;
    const gxRect whole = intersect(spanRect(x, y, w, h), viewport_);
    if (whole.empty()) return;
    if (solid) {
        fill(whole, colorSurf_);
    } else {
        fill(intersect(spanRect(x, y, w, 1), viewport_), colorSurf_);
        fill(intersect(spanRect(x, y, 1, h), viewport_), colorSurf_);
        fill(intersect(spanRect(x + w - 1, y, 1, h), viewport_), colorSurf_);
        fill(intersect(spanRect(x, y + h - 1, w, 1), viewport_), colorSurf_);
    }
    damage(whole);
}

void gxCanvas::line(int x1, int y1, int x2, int y2) {
    // Ends within 2^30 of zero keep the clipping products below 2^62.
    auto end = [](int v, int origin) {
        return static_cast<int>(std::clamp<int64_t>(int64_t(v) + origin, -(int64_t(1) << 30), int64_t(1) << 30));
    };
    x1 = end(x1, originX_);
    y1 = end(y1, originY_);
    x2 = end(x2, originX_);
    y2 = end(y2, originY_);
    if (viewport_.empty()) return;
    const int left = viewport_.left, top = viewport_.top, right = viewport_.right - 1,
              bottom = viewport_.bottom - 1;
    auto outcode = [&](int x, int y) {
        int c = 0;
        if (y > bottom) c |= 1;
        else if (y < top) c |= 2;
        if (x > right) c |= 4;
        else if (x < left) c |= 8;
        return c;
    };
    int c1 = outcode(x1, y1), c2 = outcode(x2, y2);
    while (c1 | c2) {
        if (c1 & c2) return;
        const bool first = c1 != 0;
        int& x = first ? x1 : x2;
        int& y = first ? y1 : y2;
        const int c = first ? c1 : c2;
        const int64_t dx = static_cast<int64_t>(x2) - x1, dy = static_cast<int64_t>(y2) - y1;
        if (c & 1) {
            x += static_cast<int>(dx * (bottom - y) / dy);
            y = bottom;
        } else if (c & 2) {
            x += static_cast<int>(dx * (top - y) / dy);
            y = top;
        } else if (c & 4) {
            y += static_cast<int>(dy * (right - x) / dx);
            x = right;
        } else {
            y += static_cast<int>(dy * (left - x) / dx);
            x = left;
        }
        (first ? c1 : c2) = outcode(x, y);
    }

    if (!lock()) return;
    const int dx = x2 - x1, dy = y2 - y1;
    const int sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
    const int ax = std::abs(dx), ay = std::abs(dy);
    if (ax > ay) {
        int error = -ax;
        for (int i = 0; i <= ax; ++i) {
            plotLocked(x1, y1, colorArgb_);
            x1 += sx;
            error += 2 * ay;
            if (error >= 0) {
                y1 += sy;
                error -= 2 * ax;
            }
        }
    } else {
        int error = -ay;
        for (int i = 0; i <= ay; ++i) {
            plotLocked(x1, y1, colorArgb_);
            y1 += sy;
            error += 2 * ax;
            if (error >= 0) {
                x1 += sx;
                error -= 2 * ay;
            }
        }
    }
    unlock();
}

void gxCanvas::oval(int xIn, int yIn, int w, int h, bool solid) {
    const int64_t x = int64_t(xIn) + originX_, y = int64_t(yIn) + originY_;
    const gxRect clipped = intersect(spanRect(x, y, w, h), viewport_);
    if (clipped.empty()) return;
    const float ry = h * 0.5f;
    const float aspect = static_cast<float>(w) / h;
    const float cx = x + w * 0.5f + 0.5f;
    const float cy = y + ry - 0.5f;
    auto span = [&](int row, int& l, int& r) {
        const float dy = row - cy;
        const float half = std::sqrt(std::max(0.0f, ry * ry - dy * dy)) * aspect;
        l = static_cast<int>(std::floor(cx - half));
        r = static_cast<int>(std::floor(cx + half));
    };

    if (solid) {
        for (int row = clipped.top; row < clipped.bottom; ++row) {
            int l, r;
            span(row, l, r);
            if (r <= l || r <= viewport_.left || l >= viewport_.right) continue;
            fill({std::max(l, viewport_.left), row, std::min(r, viewport_.right), row + 1}, colorSurf_);
        }
    } else {
        const int middle = static_cast<int>(std::floor(cy));
        auto outlineRow = [&](int row, int& prevL, int& prevR) {
            int l, r;
            span(row, l, r);
            fill(intersect({l, row, prevL <= l ? l + 1 : prevL, row + 1}, viewport_), colorSurf_);
            fill(intersect({prevR >= r ? r - 1 : prevR, row, r, row + 1}, viewport_), colorSurf_);
            prevL = l;
            prevR = r;
        };
        int prevL = static_cast<int>(cx), prevR = static_cast<int>(cx);
        for (int row = clipped.top > y ? clipped.top - 1 : clipped.top; row <= middle; ++row)
            outlineRow(row, prevL, prevR);
        prevL = prevR = static_cast<int>(cx);
        for (int row = clipped.bottom < y + h ? clipped.bottom : clipped.bottom - 1; row > middle; --row)
            outlineRow(row, prevL, prevR);
    }
    damage(clipped);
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
    if (w > 0 && h > 0 && !__builtin_add_overflow(xIn, originX_, &left) &&
        !__builtin_sub_overflow(left, src->handleX_, &left) && !__builtin_add_overflow(yIn, originY_, &top) &&
        !__builtin_sub_overflow(top, src->handleY_, &top) && sx >= srcBounds.left && sy >= srcBounds.top &&
        sx <= srcBounds.right - w && sy <= srcBounds.bottom - h && left >= viewport_.left && top >= viewport_.top &&
        left <= viewport_.right - w && top <= viewport_.bottom - h) {
        const host::Rect to{left, top, w, h}, from{sx, sy, w, h};
        if (solid) {
            surface_->blit(to, *src->surface_, from);
        } else {
            surface_->blit(to, *src->surface_, from, src->maskSurf_);
        }
        damage({left, top, left + w, top + h});
        return;
    }
    const int64_t x = int64_t(xIn) + originX_ - src->handleX_, y = int64_t(yIn) + originY_ - src->handleY_;
    WideRect wideDst{x, y, x + w, y + h};
    WideRect wideFrom{sx, sy, int64_t(sx) + w, int64_t(sy) + h};
    if (!clipBlitRects(wideDst, wideFrom, viewport_)) return;
    if (!clipBlitRects(wideFrom, wideDst, src->bounds_)) return;
    // Both now lie inside their canvases.
    const gxRect dst{int(wideDst.left), int(wideDst.top), int(wideDst.right), int(wideDst.bottom)};
    const gxRect from{int(wideFrom.left), int(wideFrom.top), int(wideFrom.right), int(wideFrom.bottom)};
    if (solid) {
        surface_->blit(toHost(dst), *src->surface_, toHost(from));
    } else {
        surface_->blit(toHost(dst), *src->surface_, toHost(from), src->maskSurf_);
    }
    damage(dst);
}

void gxCanvas::plotLocked(int x, int y, uint32_t argb) {
    format_.plot(pixelAddress(x, y), argb);
    ++modifyCount_;
}

void gxCanvas::setPixel(int x, int y, uint32_t argb) {
    x = clampInt(int64_t(x) + originX_);
    y = clampInt(int64_t(y) + originY_);
    if (!inside(x, y) || !lock()) return;
    plotLocked(x, y, argb);
    unlock();
}

uint32_t gxCanvas::getPixel(int x, int y) {
    x = clampInt(int64_t(x) + originX_);
    y = clampInt(int64_t(y) + originY_);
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
    if (!src->lock()) {
        unlock();
        return;
    }
    copyOnePixel(pixelAddress(x, y), format_, src->pixelAddress(sx, sy), src->format_);
    src->unlock();
    unlock();
}

uint32_t gxCanvas::getPixelFast(int x, int y) const {
    if (!lockCount_ || static_cast<unsigned>(x) >= static_cast<unsigned>(bounds_.right) ||
        static_cast<unsigned>(y) >= static_cast<unsigned>(bounds_.bottom))
        return 0;
    return format_.point(pixelAddress(x, y));
}

void gxCanvas::copyPixelFast(int x, int y, gxCanvas* src, int sx, int sy) {
    if (!lockCount_ || !src->lockCount_ || static_cast<unsigned>(x) >= static_cast<unsigned>(bounds_.right) ||
        static_cast<unsigned>(y) >= static_cast<unsigned>(bounds_.bottom) ||
        static_cast<unsigned>(sx) >= static_cast<unsigned>(src->bounds_.right) ||
        static_cast<unsigned>(sy) >= static_cast<unsigned>(src->bounds_.bottom))
        return;
    copyOnePixel(pixelAddress(x, y), format_, src->pixelAddress(sx, sy), src->format_);
    writtenWhileLocked_ = true;
}

void gxCanvas::offerFastPixels() {
    if (!lockCount_ || !format_.storeMask || format_.pitch != 4) return;
    writtenWhileLocked_ = true;
    gxFastPixels::current = {lockPixels_, static_cast<unsigned>(bounds_.right), static_cast<unsigned>(bounds_.bottom),
                             lockPitch_, format_.storeMask};
}

void gxCanvas::offerReadPixels() {
    if (!lockCount_ || !format_.storeMask || format_.pitch != 4) return;
    gxFastPixels::reading = {lockPixels_, static_cast<unsigned>(bounds_.right), static_cast<unsigned>(bounds_.bottom),
                             lockPitch_, format_.storeMask};
}

bool gxCanvas::lock() {
    gxFastPixels::clear();
    if (lockCount_++ == 0) {
        const host::LockedPixels locked = surface_->lock();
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
    if (!lockCount_) return;
    if (lockCount_ == 1) {
        if (writtenWhileLocked_) {
            writtenWhileLocked_ = false;
            ++modifyCount_;
        }
        // Direct writes during the lock leave the collision mask behind.
        if (!collisionMask_.bits.empty() && modifyCount_ != lockModify_) {
            lockModify_ = modifyCount_;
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

void gxCanvas::releaseZBuffer() {
    hasZBuffer_ = false;
}

void gxCanvas::backup() {}

void gxCanvas::restore() {}
