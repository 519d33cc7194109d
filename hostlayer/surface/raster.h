#pragma once
// The software rasterizer of both runtimes: the pixels of lines, rectangles
// and ovals cut at a clip box (the buffer or a viewport), handed to a sink
// that stores them. The graphics of the two runtimes draw by slightly
// different rules, which are parameters here: whether a line's end point is
// drawn, whether a line is drawn between its ends cut at the clip box or
// keeps the pixels of the whole line, and which oval rule (and precision).
//
// A sink has `void fill(const Box&)` for boxes of pixels (shapes) and
// `void pixel(int64_t x, int64_t y)` for single pixels (lines); what it is
// handed lies inside the clip box and is never empty. PixelSink stores raw
// pixel values into memory of 2, 3 or 4 bytes a pixel.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <utility>

#include "hostlayer/surface/pixel_layout.h"
#include "hostlayer/surface/surface.h"

namespace host::raster {

// Left and top inclusive, right and bottom exclusive; 64 bits, so that no
// edge of a position plus a size wraps.
struct Box {
    int64_t left = 0, top = 0, right = 0, bottom = 0;
    bool empty() const { return right <= left || bottom <= top; }
    bool operator==(const Box&) const = default;
};

inline Box boxAt(int64_t x, int64_t y, int64_t w, int64_t h) {
    return {x, y, x + w, y + h};
}

// The pixels both boxes hold (empty when none).
inline Box intersect(const Box& a, const Box& b) {
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
}

// The box with its corners in either order.
inline Box normalized(Box b) {
    if (b.left > b.right) std::swap(b.left, b.right);
    if (b.top > b.bottom) std::swap(b.top, b.bottom);
    return b;
}

// Cuts `a` at `clip`, moving each edge of `b` by as much as the same edge of
// `a` moved: the destination and source of a copy. False when nothing is left.
bool clipPair(Box& a, Box& b, const Box& clip);

// Raw pixel values into memory, rows `pitch` bytes apart.
struct PixelSink {
    uint8_t* bits;
    int pitch;
    int bytesPerPixel;
    uint32_t value;

    // Over a surface's own pixels, which stay where they are.
    static PixelSink into(Surface& s, uint32_t value) {
        return {s.row(0), s.pitch(), s.layout().bytesPerPixel(), value};
    }

    void fill(const Box& b) const {
        fillRows(at(b.left, b.top), pitch, static_cast<int>(b.right - b.left), static_cast<int>(b.bottom - b.top),
                 bytesPerPixel, value);
    }
    void pixel(int64_t x, int64_t y) const { storePixel(at(x, y), bytesPerPixel, value); }
    uint8_t* at(int64_t x, int64_t y) const {
        return bits + static_cast<intptr_t>(y) * pitch + static_cast<intptr_t>(x) * bytesPerPixel;
    }
};

// ---- Rectangles -----------------------------------------------------------

// The box's pixels, or its one-pixel border, cut at `clip`. Returns the part
// of the box inside the clip box (empty: nothing was drawn).
template <class Sink>
Box rect(const Box& box, bool solid, const Box& clip, Sink&& sink) {
    const Box whole = intersect(box, clip);
    if (whole.empty()) return whole;
    if (solid) {
        sink.fill(whole);
        return whole;
    }
    const Box edges[4] = {{box.left, box.top, box.right, box.top + 1},
                          {box.left, box.top, box.left + 1, box.bottom},
                          {box.right - 1, box.top, box.right, box.bottom},
                          {box.left, box.bottom - 1, box.right, box.bottom}};
    for (const Box& edge : edges)
        if (const Box cut = intersect(edge, clip); !cut.empty()) sink.fill(cut);
    return whole;
}

// ---- Lines ----------------------------------------------------------------

enum class LineRule {
    // The ends are cut at the clip box and the line drawn between them,
    // both included: the steps start again at a cut end.
    kCutEnds,
    // The pixels of the whole line that lie inside the clip box, end point
    // included; cutting takes pixels away and moves none.
    kWholeLine,
    // The same without the end point (a line of one point draws nothing).
    kWholeLineWithoutEnd,
};

namespace detail {

// Steps first..last of the line from (x1, y1) by (dx, dy), each step one
// pixel along the longer axis; step i lies k(i) = (2ei + d) / 2d pixels along
// the other, the steps the error term takes. With `checkMinor`, pixels whose
// other coordinate leaves `clip` are skipped.
template <bool checkMinor, class Sink>
void walk(int64_t x1, int64_t y1, int64_t dx, int64_t dy, int64_t first, int64_t last, const Box& clip, Sink&& sink) {
    const bool xMajor = std::llabs(dx) >= std::llabs(dy);
    const int64_t d = xMajor ? std::llabs(dx) : std::llabs(dy), e = xMajor ? std::llabs(dy) : std::llabs(dx);
    const int64_t majorStep = (xMajor ? dx : dy) < 0 ? -1 : 1, minorStep = (xMajor ? dy : dx) < 0 ? -1 : 1;
    const int64_t minorLo = xMajor ? clip.top : clip.left, minorHi = xMajor ? clip.bottom : clip.right;
    int64_t major = (xMajor ? x1 : y1) + first * majorStep, minor = xMajor ? y1 : x1;
    int64_t err = -d;
    if (first > 0) {
        // k(first) and the error term after it, by a division whose product
        // stays inside 64 bits.
        const uint64_t product = static_cast<uint64_t>(e) * static_cast<uint64_t>(first);
        const int64_t q = static_cast<int64_t>(product / d), rem = static_cast<int64_t>(product % d);
        const bool up = 2 * rem >= d;
        minor += (q + up) * minorStep;
        err = up ? 2 * rem - 3 * d : 2 * rem - d;
    }
    for (int64_t i = first; i <= last; ++i) {
        if (!checkMinor || (minor >= minorLo && minor < minorHi)) {
            if (xMajor) sink.pixel(major, minor);
            else sink.pixel(minor, major);
        }
        major += majorStep;
        err += 2 * e;
        if (err >= 0) {
            minor += minorStep;
            err -= 2 * d;
        }
    }
}

// Moves the ends onto the clip box's edges (Cohen-Sutherland); false when
// the line misses it. The ends are within 32 bits.
bool cutLineEnds(int64_t& x1, int64_t& y1, int64_t& x2, int64_t& y2, const Box& clip);

}  // namespace detail

// The one-pixel line from (x1, y1) to (x2, y2), cut at `clip`, pixel by
// pixel in order from the first end.
template <class Sink>
void line(int64_t x1, int64_t y1, int64_t x2, int64_t y2, const Box& clip, LineRule rule, Sink&& sink) {
    if (clip.empty()) return;
    if (rule == LineRule::kCutEnds) {
        if (!detail::cutLineEnds(x1, y1, x2, y2, clip)) return;
        detail::walk<false>(x1, y1, x2 - x1, y2 - y1, 0, std::max(std::llabs(x2 - x1), std::llabs(y2 - y1)), clip,
                            sink);
        return;
    }
    const bool drawEnd = rule == LineRule::kWholeLine;
    const int64_t dx = x2 - x1, dy = y2 - y1;
    if (dx == 0 && dy == 0) {
        if (drawEnd && x1 >= clip.left && x1 < clip.right && y1 >= clip.top && y1 < clip.bottom)
            sink.pixel(x1, y1);
        return;
    }
    // Only the steps whose coordinate along the longer axis lies inside.
    const bool xMajor = std::llabs(dx) >= std::llabs(dy);
    const int64_t d = xMajor ? std::llabs(dx) : std::llabs(dy), start = xMajor ? x1 : y1;
    const int64_t lo = xMajor ? clip.left : clip.top, hi = (xMajor ? clip.right : clip.bottom) - 1;
    const bool forwards = (xMajor ? dx : dy) > 0;
    const int64_t first = std::max<int64_t>(forwards ? lo - start : start - hi, 0);
    const int64_t last = std::min(forwards ? hi - start : start - lo, drawEnd ? d : d - 1);
    if (first <= last) detail::walk<true>(x1, y1, dx, dy, first, last, clip, sink);
}

// ---- Ovals ----------------------------------------------------------------

// The canvas rule: each row spans the circle's chord scaled to the box's
// aspect, centres half a pixel right of and above the box's middle; an
// outline row reaches across to where the row nearer the top or bottom
// ended. `Real` is the precision of the arithmetic (float or double), which
// decides some edge pixels. Returns the part of the box inside the clip box.
template <class Real, class Sink>
Box ovalScaledCircle(const Box& box, bool solid, const Box& clip, Sink&& sink) {
    const Box clipped = intersect(box, clip);
    if (clipped.empty()) return clipped;
    const int64_t w = box.right - box.left, h = box.bottom - box.top;
    const Real ry = Real(h) * Real(0.5);
    const Real aspect = Real(w) / Real(h);
    const Real cx = Real(box.left) + Real(w) * Real(0.5) + Real(0.5);
    const Real cy = Real(box.top) + ry - Real(0.5);
    const auto span = [&](int64_t row, int64_t& l, int64_t& r) {
        const Real dy = Real(row) - cy;
        const Real half = std::sqrt(std::max(Real(0), ry * ry - dy * dy)) * aspect;
        l = static_cast<int64_t>(std::floor(cx - half));
        r = static_cast<int64_t>(std::floor(cx + half));
    };
    const auto fill = [&](const Box& b) {
        if (const Box cut = intersect(b, clip); !cut.empty()) sink.fill(cut);
    };
    if (solid) {
        for (int64_t row = clipped.top; row < clipped.bottom; ++row) {
            int64_t l, r;
            span(row, l, r);
            fill({l, row, r, row + 1});
        }
        return clipped;
    }
    // Walking from the top and from the bottom towards the middle, each row
    // starting one above or below the clip box to find its neighbour.
    const int64_t middle = static_cast<int64_t>(std::floor(cy));
    int64_t prevL, prevR;
    const auto outlineRow = [&](int64_t row) {
        int64_t l, r;
        span(row, l, r);
        fill({l, row, std::max(prevL, l + 1), row + 1});
        fill({std::min(prevR, r - 1), row, r, row + 1});
        prevL = l, prevR = r;
    };
    prevL = prevR = static_cast<int64_t>(cx);
    for (int64_t row = clipped.top > box.top ? clipped.top - 1 : clipped.top; row <= middle; ++row) outlineRow(row);
    prevL = prevR = static_cast<int64_t>(cx);
    for (int64_t row = clipped.bottom < box.bottom ? clipped.bottom : clipped.bottom - 1; row > middle; --row)
        outlineRow(row);
    return clipped;
}

// The window system's rule: the pixels whose centres lie inside the ellipse
// inscribed in the box (right and bottom exclusive), both halves mirror
// images; the outline is the pixels of each row with no neighbour above or
// below.
class InscribedEllipse {
public:
    explicit InscribedEllipse(const Box& box)
        : left_(box.left), top_(box.top), w_(box.right - box.left), h_(box.bottom - box.top) {}
    // False when the row holds none; else its first and last pixel. Doubled
    // integer offsets from the middle keep both halves mirror images.
    bool row(int64_t y, int64_t* x0, int64_t* x1) const {
        if (y < top_ || y >= top_ + h_) return false;
        const double v = double(2 * (y - top_) + 1 - h_) / double(h_);
        // The widest doubled offset d (of the parity of w + 1) with
        // (d / w)^2 + v^2 <= 1.
        int64_t d = static_cast<int64_t>(double(w_) * std::sqrt(std::max(0.0, 1.0 - v * v)));
        if ((d - w_ - 1) % 2) --d;
        while (d >= 0 && (double(d) / double(w_)) * (double(d) / double(w_)) + v * v > 1.0) d -= 2;
        if (d < 0) return false;
        *x0 = left_ + (w_ - 1 - d) / 2, *x1 = 2 * left_ + w_ - 1 - *x0;
        return true;
    }

private:
    int64_t left_, top_, w_, h_;
};

template <class Sink>
void ovalInscribed(const Box& box, bool solid, const Box& clip, Sink&& sink) {
    if (box.empty()) return;
    const InscribedEllipse ellipse(box);
    const auto fill = [&](int64_t y, int64_t x0, int64_t x1) {  // x1 included
        if (const Box cut = intersect({x0, y, x1 + 1, y + 1}, clip); !cut.empty()) sink.fill(cut);
    };
    const int64_t top = std::max(box.top, clip.top), bottom = std::min(box.bottom, clip.bottom);
    for (int64_t y = top; y < bottom; ++y) {
        int64_t x0, x1;
        if (!ellipse.row(y, &x0, &x1)) continue;
        if (solid) {
            fill(y, x0, x1);
            continue;
        }
        int64_t a0, a1, b0, b1;
        int64_t in0 = x1 + 1, in1 = x1;
        if (ellipse.row(y - 1, &a0, &a1) && ellipse.row(y + 1, &b0, &b1)) in0 = std::max(a0, b0), in1 = std::min(a1, b1);
        in0 = std::max(in0, x0 + 1), in1 = std::min(in1, x1 - 1);
        if (in0 > in1) {
            fill(y, x0, x1);
        } else {
            fill(y, x0, in0 - 1);
            fill(y, in1 + 1, x1);
        }
    }
}

}  // namespace host::raster
