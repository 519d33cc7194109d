#pragma once
// Where an image frame lies when drawn at a position: its top-left corner
// (the position less the handle) and its size, in 64 bits so that positions
// near the ends of the int range cannot wrap. The overlap tests of the image
// commands, by bounding box and pixel-exact through the frames' masks.
#include <algorithm>
#include <cstdint>

#include "shared/util/collision_mask.h"

struct PlacedBox {
    int64_t x = 0, y = 0, w = 0, h = 0;
};

inline PlacedBox placedBox(int32_t x, int32_t y, int32_t handleX, int32_t handleY, int32_t w, int32_t h) {
    return {int64_t{x} - handleX, int64_t{y} - handleY, w, h};
}

inline bool boxesOverlap(const PlacedBox& a, const PlacedBox& b) {
    return a.x + a.w > b.x && a.x < b.x + b.w && a.y + a.h > b.y && a.y < b.y + b.h;
}

// Whether solid pixels of two placed frames meet. The masks are asked for
// (and built) only when the boxes overlap.
template <class MaskA, class MaskB>
bool boxesCollide(const PlacedBox& a, MaskA maskOfA, const PlacedBox& b, MaskB maskOfB) {
    if (!boxesOverlap(a, b)) return false;
    // Offsets from a's corner fit 32 bits once the boxes overlap.
    return masksCollide(maskOfA(), 0, 0, maskOfB(), static_cast<int32_t>(b.x - a.x), static_cast<int32_t>(b.y - a.y));
}

// Whether solid pixels of a placed frame lie in the rectangle r.
template <class Mask>
bool boxHitsRect(const PlacedBox& a, Mask maskOfA, const PlacedBox& r) {
    if (!boxesOverlap(a, r)) return false;
    // The part of r that matters, relative to a's corner.
    const int64_t left = std::max(r.x, a.x), top = std::max(r.y, a.y);
    const int64_t right = std::min(r.x + r.w, a.x + a.w), bottom = std::min(r.y + r.h, a.y + a.h);
    return maskHitsRect(maskOfA(), 0, 0, static_cast<int32_t>(left - a.x), static_cast<int32_t>(top - a.y),
                        static_cast<int32_t>(right - left), static_cast<int32_t>(bottom - top));
}
