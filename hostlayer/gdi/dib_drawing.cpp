#include "hostlayer/gdi/dib_drawing.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

#include "hostlayer/gdi/font_face.h"
#include "hostlayer/surface/pixel_layout.h"
#include "hostlayer/surface/surface.h"

namespace host::gdi {
namespace {

void put(const DibBits& dib, int64_t x, int64_t y, uint32_t pixel) {
    if (x < 0 || y < 0 || x >= dib.width || y >= dib.height) return;
    storePixel(dib.bits + y * dib.pitch + x * dib.bytesPerPixel, dib.bytesPerPixel, pixel);
}

// Pixels x0..x1 of row y, both included.
void span(const DibBits& dib, int64_t y, int64_t x0, int64_t x1, uint32_t pixel) {
    if (y < 0 || y >= dib.height) return;
    x0 = std::max<int64_t>(x0, 0);
    x1 = std::min<int64_t>(x1, dib.width - 1);
    if (x1 < x0) return;
    fillRows(dib.bits + y * dib.pitch + x0 * dib.bytesPerPixel, dib.pitch, static_cast<int>(x1 - x0 + 1), 1,
             dib.bytesPerPixel, pixel);
}

DibRect normalized(DibRect r) {
    if (r.left > r.right) std::swap(r.left, r.right);
    if (r.top > r.bottom) std::swap(r.top, r.bottom);
    return r;
}

// The ellipse's pixels in one row: those whose centres lie inside it.
// Doubled integer offsets from the middle keep both halves mirror images.
struct EllipseRows {
    int64_t left, top, w, h;
    // False when the row holds none; else its first and last pixel.
    bool row(int64_t y, int64_t* x0, int64_t* x1) const {
        if (y < top || y >= top + h) return false;
        const double v = double(2 * (y - top) + 1 - h) / double(h);
        // The widest doubled offset d (of the parity of w + 1) with
        // (d / w)^2 + v^2 <= 1.
        int64_t d = static_cast<int64_t>(double(w) * std::sqrt(std::max(0.0, 1.0 - v * v)));
        if ((d - w - 1) % 2) --d;
        while (d >= 0 && (double(d) / double(w)) * (double(d) / double(w)) + v * v > 1.0) d -= 2;
        if (d < 0) return false;
        *x0 = left + (w - 1 - d) / 2, *x1 = 2 * left + w - 1 - *x0;
        return true;
    }
};

}  // namespace

void fillRect(const DibBits& dib, DibRect r, uint32_t pixel) {
    if (r.right <= r.left || r.bottom <= r.top) return;
    const int top = std::max(r.top, 0), bottom = std::min(r.bottom, dib.height);
    const int left = std::max(r.left, 0), right = std::min(r.right, dib.width);
    if (top >= bottom || left >= right) return;
    fillRows(dib.bits + static_cast<intptr_t>(top) * dib.pitch + left * dib.bytesPerPixel, dib.pitch, right - left,
             bottom - top, dib.bytesPerPixel, pixel);
}

void polyline(const DibBits& dib, int x1, int y1, int x2, int y2, uint32_t pixel) {
    const int64_t dx = int64_t{x2} - x1, dy = int64_t{y2} - y1;
    const bool xMajor = std::llabs(dx) >= std::llabs(dy);
    const int64_t d = xMajor ? std::llabs(dx) : std::llabs(dy), e = xMajor ? std::llabs(dy) : std::llabs(dx);
    const int sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
    int64_t x = x1, y = y1, err = -d;
    for (int64_t i = 0; i < d; ++i) {
        put(dib, x, y, pixel);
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

void rectangle(const DibBits& dib, DibRect r, const uint32_t* pen, const uint32_t* brush) {
    r = normalized(r);
    if (r.right <= r.left || r.bottom <= r.top) return;
    if (brush) fillRect(dib, r, *brush);
    if (!pen) return;
    const int64_t right = int64_t{r.right} - 1, bottom = int64_t{r.bottom} - 1;
    span(dib, r.top, r.left, right, *pen);
    span(dib, bottom, r.left, right, *pen);
    for (int64_t y = r.top; y <= bottom; ++y) {
        put(dib, r.left, y, *pen);
        put(dib, right, y, *pen);
    }
}

void ellipse(const DibBits& dib, DibRect r, const uint32_t* pen, const uint32_t* brush) {
    r = normalized(r);
    const EllipseRows rows{r.left, r.top, int64_t{r.right} - r.left, int64_t{r.bottom} - r.top};
    if (rows.w <= 0 || rows.h <= 0) return;
    const int64_t top = std::max(r.top, 0), bottom = std::min(r.bottom, dib.height);
    for (int64_t y = top; y < bottom; ++y) {
        int64_t x0, x1;
        if (!rows.row(y, &x0, &x1)) continue;
        if (brush) span(dib, y, x0, x1, *brush);
        if (!pen) continue;
        // The border: the row's pixels that have no neighbour above or below.
        int64_t a0, a1, b0, b1;
        int64_t in0 = x1 + 1, in1 = x1;
        if (rows.row(y - 1, &a0, &a1) && rows.row(y + 1, &b0, &b1)) in0 = std::max(a0, b0), in1 = std::min(a1, b1);
        in0 = std::max(in0, x0 + 1), in1 = std::min(in1, x1 - 1);
        if (in0 > in1) {
            span(dib, y, x0, x1, *pen);
        } else {
            span(dib, y, x0, in0 - 1, *pen);
            span(dib, y, in1 + 1, x1, *pen);
        }
    }
}

void textOut(const DibBits& dib, FontFace& face, int x, int y, DibRect clip, const std::string& text,
             uint32_t pixel) {
    clip.left = std::max(clip.left, 0), clip.top = std::max(clip.top, 0);
    clip.right = std::min(clip.right, dib.width), clip.bottom = std::min(clip.bottom, dib.height);
    if (clip.right <= clip.left || clip.bottom <= clip.top) return;
    const int height = face.height();
    std::vector<uint8_t> cell;
    int64_t penX = x;
    for (unsigned char c : text) {
        int width = 0, pre = 0;
        face.measure(c, &width, &pre);
        cell.assign(static_cast<size_t>(width) * height, 0);
        face.draw(c, pre, cell.data(), width, width);
        for (int row = 0; row < height; ++row) {
            const int64_t py = int64_t{y} + row;
            if (py < clip.top || py >= clip.bottom) continue;
            for (int col = 0; col < width; ++col) {
                const int64_t px = penX + col;
                if (cell[static_cast<size_t>(row) * width + col] && px >= clip.left && px < clip.right)
                    storePixel(dib.bits + py * dib.pitch + px * dib.bytesPerPixel, dib.bytesPerPixel, pixel);
            }
        }
        penX += width;
    }
}

}  // namespace host::gdi
