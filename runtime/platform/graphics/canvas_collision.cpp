// Collision tests of canvases: bounding boxes, and pixel-exact through a
// mask of one bit per pixel compared 32 pixels at a time.
#include <algorithm>

#include "runtime/platform/graphics/gxcanvas.h"
#include "shared/run/errors.h"
#include "runtime/platform/gxruntime/gxruntime.h"

namespace {

void reportError(const char* message) {
    if (activeGxRuntime) activeGxRuntime->debugError(message);
}

}  // namespace

void gxCanvas::buildBitMask() {
    collisionMask_ = CollisionMask(bounds_.right, std::max(bounds_.bottom, 1));
    updateBitMask(bounds_);
}

void gxCanvas::updateBitMask(const gxRect& area) {
    if (collisionMask_.bits.empty()) return;
    const gxRect r{std::max(area.left, 0), std::max(area.top, 0), std::min(area.right, bounds_.right),
                   std::min(area.bottom, bounds_.bottom)};
    if (r.empty() || !lock()) return;
    const int x0 = r.left & ~31, x1 = (r.right + 31) & ~31;
    const int words = (x1 - x0) / 32;
    const uint32_t maskColour = getMask() & 0xFFFFFF;
    for (int y = r.top; y < r.bottom; ++y) {
        const uint8_t* row = lockPixels_ + y * lockPitch_;
        for (int i = 0; i < words; ++i) {
            const int wordIndex = x0 / 32 + i;
            if (wordIndex >= collisionMask_.words) {
                reportError("gxCanvas::updateBitMask dest out of range");
                continue;
            }
            uint32_t bits = 0;
            const int start = x0 + i * 32;
            for (int b = 0; b < 32; ++b) {
                const int x = start + b;
                bits <<= 1;
                if (x < bounds_.right && (format_.point(row + x * format_.pitch) & 0xFFFFFF) != maskColour) bits |= 1;
            }
            collisionMask_.bits[static_cast<size_t>(y) * collisionMask_.words + wordIndex] = bits;
        }
    }
    unlock();
}

bool gxCanvas::collide(int x1In, int y1In, gxCanvas* other, int x2In, int y2In, bool solid) {
    // Positions near the ends of the int range: 64 bits until the overlap
    // test has shown that the two lie within a canvas width of each other.
    const int64_t x1 = int64_t(x1In) - handleX_, y1 = int64_t(y1In) - handleY_;
    const int64_t x2 = int64_t(x2In) - other->handleX_, y2 = int64_t(y2In) - other->handleY_;
    const int64_t w1 = bounds_.right, h1 = bounds_.bottom, w2 = other->bounds_.right, h2 = other->bounds_.bottom;
    if (x1 + w1 <= x2 || x1 >= x2 + w2 || y1 + h1 <= y2 || y1 >= y2 + h2) return false;
    if (solid) return true;
    if (collisionMask_.bits.empty()) buildBitMask();
    if (other->collisionMask_.bits.empty()) other->buildBitMask();
    return masksCollide(collisionMask_, 0, 0, other->collisionMask_, static_cast<int32_t>(x2 - x1),
                        static_cast<int32_t>(y2 - y1));
}

bool gxCanvas::rectCollide(int xIn, int yIn, int rxIn, int ryIn, int rwIn, int rhIn, bool solid) {
    // 64 bits, as in collide; offsets from the canvas corner fit an int once
    // the rectangles overlap.
    const int64_t x = int64_t(xIn) - handleX_, y = int64_t(yIn) - handleY_;
    const int64_t rx = rxIn, ry = ryIn, rw = rwIn, rh = rhIn;
    const int64_t w = bounds_.right, h = bounds_.bottom;
    if (rx >= x + w || x >= rx + rw || ry >= y + h || y >= ry + rh) return false;
    if (solid) return true;
    const int c0 = static_cast<int>(std::max(rx, x) - x), c1 = static_cast<int>(std::min(rx + rw, x + w) - x);
    const int r0 = static_cast<int>(std::max(ry, y) - y), r1 = static_cast<int>(std::min(ry + rh, y + h) - y);
    if (collisionMask_.bits.empty()) buildBitMask();
    return maskHitsRect(collisionMask_, 0, 0, c0, r0, c1 - c0, r1 - r0);
}
