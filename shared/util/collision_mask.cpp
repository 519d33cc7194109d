/*
 * Tests solid pixels 32 at a time: bounding boxes are compared first, then the overlapping rows
 * are combined word by word until a common bit turns up. Coordinates are widened to 64 bits so
 * that a position plus a size can't overflow.
 */
#include "shared/util/collision_mask.h"

#include <algorithm>

namespace {

// The top n bits of a word, n from 1 to 32.
uint32_t topBits(int64_t n) {
    // A shift by 32 is undefined in C++, hence the separate case. topBits(3) is 0xE0000000.
    return n >= 32 ? 0xFFFFFFFFu : ~(0xFFFFFFFFu >> n);
}

bool boxesApart(int64_t ax, int64_t ay, int64_t aw, int64_t ah, int64_t bx, int64_t by, int64_t bw, int64_t bh) {
    // Boxes that merely share an edge count as apart.
    return !(ax + aw > bx && ax < bx + bw && ay + ah > by && ay < by + bh);
}

}  // namespace

// The extra word per row stays readable when masksCollide, shifting B, needs one word beyond B's
// last pixels.
CollisionMask::CollisionMask(int32_t w, int32_t h)
    : width(w), height(h), words((w + 31) / 32 + 1), bits(static_cast<size_t>(words) * h, 0) {}

bool masksCollide(const CollisionMask& m1, int32_t x1, int32_t y1, const CollisionMask& m2, int32_t x2, int32_t y2) {
    if (boxesApart(x1, y1, m1.width, m1.height, x2, y2, m2.width, m2.height)) return false;
    // A starts further left; B's words shift right onto A's.
    const bool firstLeft = x1 <= x2;
    const CollisionMask& a = firstLeft ? m1 : m2;
    const CollisionMask& b = firstLeft ? m2 : m1;
    const int64_t ax = firstLeft ? x1 : x2, ay = firstLeft ? y1 : y2;
    const int64_t bx = firstLeft ? x2 : x1, by = firstLeft ? y2 : y1;
    const int64_t right = std::min(ax + a.width, bx + b.width);
    const int64_t top = std::max(ay, by), bottom = std::min(ay + a.height, by + b.height);
    const int64_t d = bx - ax;
    const int s = static_cast<int>(d % 32);
    const int64_t first = d / 32;
    const int64_t last = right - ax - 1;
    // With ax 0, bx 40 and an overlap ending at column 63, s is 8, first is 1 and count is 0: B's
    // word 0, shifted right by 8, meets A's word 1.
    const int64_t count = last / 32 - first;
    const uint32_t endMask = topBits(last % 32 + 1);
    for (int64_t y = top; y < bottom; ++y) {
        const uint32_t* ar = a.row(static_cast<int32_t>(y - ay)) + first;
        const uint32_t* br = b.row(static_cast<int32_t>(y - by));
        uint32_t carry = 0;
        for (int64_t k = 0; k <= count; ++k) {
            const uint32_t shifted = (br[k] >> s) | carry;
            // These are the bits pushed out on the right, due at the top of the next word. With s
            // at 0 nothing spills, and a shift by 32 would be undefined.
            carry = s ? br[k] << (32 - s) : 0;
            const uint32_t hit = ar[k] & shifted;
            if (k == count ? (hit & endMask) : hit) return true;
        }
    }
    return false;
}

bool maskHitsRect(const CollisionMask& m, int32_t x, int32_t y, int32_t rx, int32_t ry, int32_t rw, int32_t rh) {
    if (boxesApart(x, y, m.width, m.height, rx, ry, rw, rh)) return false;
    const int64_t left = std::max<int64_t>(x, rx), right = std::min<int64_t>(int64_t{x} + m.width, int64_t{rx} + rw);
    const int64_t top = std::max<int64_t>(y, ry), bottom = std::min<int64_t>(int64_t{y} + m.height, int64_t{ry} + rh);
    const int64_t d = left - x, last = right - x - 1;
    const int64_t firstWord = d / 32, lastWord = last / 32;
    // When the overlap lies in one word both masks apply: columns 4 to 6 leave 0x0FFFFFFF &
    // 0xFE000000, which is 0x0E000000.
    const uint32_t startMask = 0xFFFFFFFFu >> (d % 32), endMask = topBits(last % 32 + 1);
    for (int64_t yy = top; yy < bottom; ++yy) {
        const uint32_t* r = m.row(static_cast<int32_t>(yy - y));
        for (int64_t k = firstWord; k <= lastWord; ++k) {
            uint32_t bitsHere = r[k];
            if (k == firstWord) bitsHere &= startMask;
            if (k == lastWord) bitsHere &= endMask;
            if (bitsHere) return true;
        }
    }
    return false;
}
