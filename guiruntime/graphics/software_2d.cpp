#include "guiruntime/graphics/software_2d.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "guiruntime/graphics/krgraphics.h"

void SoftwareDrawing::rect(int32_t x, int32_t y, int32_t w, int32_t h, bool solid) const {
    ClipRect r = rectOf(x, y, w, h);
    if (!viewport.intersectRect(r)) return;
    if (solid) {
        graphics->fill(r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0, color);
        return;
    }
    rect(x, y, w, 1, true);
    rect(x, y, 1, h, true);
    rect(static_cast<int32_t>(int64_t{x} + w - 1), y, 1, h, true);
    rect(x, static_cast<int32_t>(int64_t{y} + h - 1), w, 1, true);
}

void SoftwareDrawing::line(int32_t x1, int32_t y1, int32_t x2, int32_t y2) const {
    uint8_t* pixels = nullptr;
    int32_t pitch = 0, format = 0;
    bool locked = false;
    linePixels(viewport, x1, y1, x2, y2, [&](int32_t x, int32_t y, bool only) {
        if (only) return rect(x, y, 1, 1, true);
        if (!locked) graphics->lock(&pixels, &pitch, &format), locked = true;
        storeArgb(pixels + static_cast<intptr_t>(y) * pitch + x * formatBytes(format), format, color);
    });
    if (locked) graphics->unlock();
}

void linePixels(const ClipRect& v, int32_t ax, int32_t ay, int32_t bx, int32_t by, const LinePixel& pixel) {
    int64_t x1 = ax, y1 = ay, x2 = bx, y2 = by;
    const int64_t left = v.x0, top = v.y0, right = int64_t{v.x1} - 1, bottom = int64_t{v.y1} - 1;
    auto outcode = [&](int64_t x, int64_t y) {
        return (y > bottom ? 1 : 0) | (y < top ? 2 : 0) | (x > right ? 4 : 0) | (x < left ? 8 : 0);
    };
    int c1 = outcode(x1, y1), c2 = outcode(x2, y2);
    while (c1 | c2) {
        if (c1 & c2) return;
        const bool first = c1 != 0;
        int64_t& x = first ? x1 : x2;
        int64_t& y = first ? y1 : y2;
        const int c = first ? c1 : c2;
        if (c & 1) x += (bottom - y) * (x2 - x1) / (y2 - y1), y = bottom;
        else if (c & 2) x += (top - y) * (x2 - x1) / (y2 - y1), y = top;
        else if (c & 4) y += (right - x) * (y2 - y1) / (x2 - x1), x = right;
        else y += (left - x) * (y2 - y1) / (x2 - x1), x = left;
        c1 = outcode(x1, y1), c2 = outcode(x2, y2);
    }
    if (x1 == x2 && y1 == y2) return pixel(static_cast<int32_t>(x1), static_cast<int32_t>(y1), true);
    const int64_t dx = x2 - x1, dy = y2 - y1;
    const bool xMajor = std::llabs(dx) >= std::llabs(dy);
    const int64_t d = xMajor ? std::llabs(dx) : std::llabs(dy), e = xMajor ? std::llabs(dy) : std::llabs(dx);
    const int sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
    int64_t x = x1, y = y1, err = -d;
    for (int64_t i = 0; i <= d; ++i) {
        pixel(static_cast<int32_t>(x), static_cast<int32_t>(y), false);
        if (xMajor) x += sx;
        else y += sy;
        err += 2 * e;
        if (err >= 0) {
            if (xMajor) y += sy;
            else x += sx;
            err -= 2 * d;
        }
    }
}

void linePixelsWithin(const ClipRect& v, int32_t ax, int32_t ay, int32_t bx, int32_t by, const LinePixel& pixel) {
    const auto inside = [&](int64_t x, int64_t y) { return x >= v.x0 && x < v.x1 && y >= v.y0 && y < v.y1; };
    if (ax == bx && ay == by) {
        if (inside(ax, ay)) pixel(ax, ay, true);
        return;
    }
    // Step i of the line from its first point is at (major, minor) =
    // (start + i * step, start + k(i) * step) with k(i) = (2ei + d) / 2d,
    // the steps the error term takes, worked out as ei / d rounded half up
    // so that no product leaves 64 bits; only the steps whose major
    // coordinate lies inside are walked.
    const int64_t dx = int64_t{bx} - ax, dy = int64_t{by} - ay;
    const bool xMajor = std::llabs(dx) >= std::llabs(dy);
    const int64_t d = xMajor ? std::llabs(dx) : std::llabs(dy), e = xMajor ? std::llabs(dy) : std::llabs(dx);
    const int64_t majorStart = xMajor ? ax : ay, minorStart = xMajor ? ay : ax;
    const int64_t majorStep = (xMajor ? dx : dy) < 0 ? -1 : 1, minorStep = (xMajor ? dy : dx) < 0 ? -1 : 1;
    const int64_t lo = xMajor ? v.x0 : v.y0, hi = int64_t{xMajor ? v.x1 : v.y1} - 1;
    int64_t first = majorStep > 0 ? lo - majorStart : majorStart - hi;
    int64_t last = majorStep > 0 ? hi - majorStart : majorStart - lo;
    first = std::max<int64_t>(first, 0), last = std::min(last, d);
    for (int64_t i = first; i <= last; ++i) {
        const uint64_t product = static_cast<uint64_t>(e) * static_cast<uint64_t>(i);
        const int64_t k = static_cast<int64_t>(product / d + (2 * (product % d) >= static_cast<uint64_t>(d)));
        const int64_t major = majorStart + i * majorStep, minor = minorStart + k * minorStep;
        const int64_t x = xMajor ? major : minor, y = xMajor ? minor : major;
        if (inside(x, y)) pixel(static_cast<int32_t>(x), static_cast<int32_t>(y), false);
    }
}

void SoftwareDrawing::oval(int32_t x, int32_t y, int32_t w, int32_t h, bool solid) const {
    ovalRows(viewport, x, y, w, h, solid, [this](int32_t rx, int32_t ry, int32_t rw) { rect(rx, ry, rw, 1, true); });
}

void SoftwareDrawing::blit(int32_t x, int32_t y, int32_t w, int32_t h, KRGraphics* src, int32_t sx, int32_t sy,
                           int32_t flags) const {
    ClipRect r = rectOf(x, y, w, h), s = rectOf(sx, sy, w, h);
    if (!viewport.clipRectPair(r, s)) return;
    graphics->blit(r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0, src, s.x0, s.y0, flags);
}

void ovalRows(const ClipRect& viewport, int32_t x, int32_t y, int32_t w, int32_t h, bool solid, const RowRect& row) {
    ClipRect r = rectOf(x, y, w, h);
    const ClipRect box = r;
    if (!viewport.intersectRect(r)) return;
    const double a = (h / 2.0) * (h / 2.0), ratio = double(w) / h;
    const double cx = x + w / 2.0 + 0.5, cy = y + h / 2.0 - 0.5;
    auto span = [&](int32_t yy, int32_t* xl, int32_t* xr) {
        const double dy = yy - cy;
        const double half = std::sqrt(std::fmax(0.0, a - dy * dy)) * ratio;
        *xl = static_cast<int32_t>(std::floor(cx - half));
        *xr = static_cast<int32_t>(std::floor(cx + half));
    };
    if (solid) {
        for (int32_t yy = r.y0; yy < r.y1; ++yy) {
            int32_t xl, xr;
            span(yy, &xl, &xr);
            row(xl, yy, xr - xl);
        }
        return;
    }
    const int32_t middle = static_cast<int32_t>(std::floor(cy));
    // Each row's outline reaches across to where the previous row's
    // ended, walking from the top and bottom towards the middle.
    int32_t prevL = static_cast<int32_t>(cx), prevR = prevL;
    const auto outlineRow = [&](int32_t yy) {
        int32_t xl, xr;
        span(yy, &xl, &xr);
        const int32_t leftEnd = std::max(prevL, xl + 1), rightStart = std::min(prevR, xr - 1);
        row(xl, yy, leftEnd - xl);
        row(rightStart, yy, xr - rightStart);
        prevL = xl, prevR = xr;
    };
    for (int32_t yy = r.y0 > box.y0 ? r.y0 - 1 : r.y0; yy <= middle; ++yy) outlineRow(yy);
    prevL = prevR = static_cast<int32_t>(cx);
    for (int32_t yy = r.y1 < box.y1 ? r.y1 : r.y1 - 1; yy > middle; --yy) outlineRow(yy);
}
