/*
 * Holds the integer clipping that does not depend on a sink: one function trims a copy's two boxes
 * together, the other moves a line's ends onto the clip box.
 */
#include "hostlayer/surface/raster.h"

namespace host::raster {

bool clipPair(Box& a, Box& b, const Box& clip) {
    // The other box moves first, while the old edge is still known: left -3 cut at 0 moves b.left
    // from 5 to 8.
    if (a.left < clip.left) b.left += clip.left - a.left, a.left = clip.left;
    if (a.top < clip.top) b.top += clip.top - a.top, a.top = clip.top;
    if (a.right > clip.right) b.right -= a.right - clip.right, a.right = clip.right;
    if (a.bottom > clip.bottom) b.bottom -= a.bottom - clip.bottom, a.bottom = clip.bottom;
    return !a.empty() && !b.empty();
}

namespace detail {

bool cutLineEnds(int64_t& x1, int64_t& y1, int64_t& x2, int64_t& y2, const Box& clip) {
    const int64_t left = clip.left, top = clip.top, right = clip.right - 1, bottom = clip.bottom - 1;
    const auto outcode = [&](int64_t x, int64_t y) {
        return (y > bottom ? 1 : 0) | (y < top ? 2 : 0) | (x > right ? 4 : 0) | (x < left ? 8 : 0);
    };
    int c1 = outcode(x1, y1), c2 = outcode(x2, y2);
    while (c1 | c2) {
        if (c1 & c2) return false;
        const bool first = c1 != 0;
        int64_t& x = first ? x1 : x2;
        int64_t& y = first ? y1 : y2;
        const int c = first ? c1 : c2;
        // Only one end lies beyond this edge, so the divisor is not zero. For (0,0) to (10,5) with
        // right 7, y2 becomes 5 + (-15 / 10) = 4.
        if (c & 1) x += (bottom - y) * (x2 - x1) / (y2 - y1), y = bottom;
        else if (c & 2) x += (top - y) * (x2 - x1) / (y2 - y1), y = top;
        else if (c & 4) y += (right - x) * (y2 - y1) / (x2 - x1), x = right;
        else y += (left - x) * (y2 - y1) / (x2 - x1), x = left;
        c1 = outcode(x1, y1), c2 = outcode(x2, y2);
    }
    return true;
}

}  // namespace detail

}  // namespace host::raster
