// Collision tests of canvases: bounding boxes, and pixel-exact through a
// mask of one bit per pixel compared 32 pixels at a time.
#include <algorithm>

#include "runtime/platform/graphics/gxcanvas.h"
#include "runtime/core/run/errors.h"
#include "runtime/platform/gxruntime/gxruntime.h"

namespace {

// Bits from position n (0 the top bit) to the right end of a word.
uint32_t leftMask(int n) {
    return 0xFFFFFFFFu >> n;
}

// The top n + 1 bits of a word.
uint32_t rightMask(int n) {
    return static_cast<uint32_t>(static_cast<int32_t>(0x80000000u) >> n);
}

void reportError(const char* message) {
    if (activeGxRuntime) activeGxRuntime->debugError(message);
}

}  // namespace

void gxCanvas::buildBitMask() {
    maskPitch_ = (bounds_.right + 31) / 32 + 1;
    collisionMask_.assign(static_cast<size_t>(maskPitch_) * std::max(bounds_.bottom, 1), 0);
    updateBitMask(bounds_);
}

void gxCanvas::updateBitMask(const gxRect& area) {
    if (collisionMask_.empty()) return;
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
            if (wordIndex >= maskPitch_) {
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
            collisionMask_[static_cast<size_t>(y) * maskPitch_ + wordIndex] = bits;
        }
    }
    unlock();
}

const uint32_t* gxCanvas::maskRow(int row, int word) const {
    if (row < 0 || word < 0) {
        reportError("gxCanvas::collide row underflow");
        return nullptr;
    }
    if (row >= bounds_.bottom || word >= maskPitch_) {
        reportError("gxCanvas::collide row overflow");
        return nullptr;
    }
    return collisionMask_.data() + static_cast<size_t>(row) * maskPitch_ + word;
}

bool gxCanvas::collide(int x1In, int y1In, gxCanvas* other, int x2In, int y2In, bool solid) {
    // Positions near the ends of the int range: 64 bits until the overlap
    // test has shown that the two lie within a canvas width of each other.
    const int64_t x1 = int64_t(x1In) - handleX_, y1 = int64_t(y1In) - handleY_;
    const int64_t x2 = int64_t(x2In) - other->handleX_, y2 = int64_t(y2In) - other->handleY_;
    const int64_t w1 = bounds_.right, h1 = bounds_.bottom, w2 = other->bounds_.right, h2 = other->bounds_.bottom;
    if (x1 + w1 <= x2 || x1 >= x2 + w2 || y1 + h1 <= y2 || y1 >= y2 + h2) return false;
    if (solid) return true;
    if (collisionMask_.empty()) buildBitMask();
    if (other->collisionMask_.empty()) other->buildBitMask();

    const bool thisLeft = x1 <= x2;
    gxCanvas* L = thisLeft ? this : other;
    gxCanvas* R = thisLeft ? other : this;
    const int64_t xl = thisLeft ? x1 : x2, yl = thisLeft ? y1 : y2;
    const int64_t xr = thisLeft ? x2 : x1, yr = thisLeft ? y2 : y1;
    const int right = static_cast<int>(std::min(xl + L->bounds_.right, xr + R->bounds_.right) - xl);
    const int64_t top = std::max(yl, yr), bottom = std::min(yl + L->bounds_.bottom, yr + R->bounds_.bottom);

    const int dx = static_cast<int>(xr - xl), shift = dx % 32, first = dx / 32;
    const int last = (right - 1) / 32, count = last - first;
    const uint32_t edge = rightMask((right - 1) % 32);
    for (int64_t y = top; y < bottom; ++y) {
        const int rowL = static_cast<int>(y - yl), rowR = static_cast<int>(y - yr);
        const uint32_t* l = L->maskRow(rowL, first);
        const uint32_t* r = R->maskRow(rowR, 0);
        if (!l || !r || !L->maskRow(rowL, last) || !R->maskRow(rowR, count)) return false;
        uint32_t carry = 0;
        for (int i = 0; i < count; ++i) {
            const uint32_t v = r[i];
            if (((v >> shift) | carry) & l[i]) return true;
            carry = shift ? v << (32 - shift) : 0;
        }
        if (((r[count] >> shift) | carry) & l[count] & edge) return true;
    }
    return false;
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
    if (collisionMask_.empty()) buildBitMask();

    const int first = c0 / 32, last = (c1 - 1) / 32;
    uint32_t m = leftMask(c0 % 32);
    const uint32_t e = rightMask((c1 - 1) % 32);
    if (first == last) m &= e;
    for (int row = r0; row < r1; ++row) {
        const uint32_t* words = maskRow(row, 0);
        if (!words) return false;
        if (words[first] & m) return true;
        if (first == last) continue;
        for (int i = first + 1; i < last; ++i)
            if (words[i]) return true;
        if (words[last] & e) return true;
    }
    return false;
}
