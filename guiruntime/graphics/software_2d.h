#pragma once
// Drawing by software into any graphics through its lock, cut at a viewport:
// the DirectDraw driver's drawing, and what the OpenGL driver does in
// graphics that have no frame buffer.
#include <cstdint>
#include <functional>

#include "guiruntime/graphics/driver2d.h"

class KRGraphics;

struct SoftwareDrawing {
    KRGraphics* graphics;
    ClipRect viewport;
    uint32_t color;

    void rect(int32_t x, int32_t y, int32_t w, int32_t h, bool solid) const;
    void line(int32_t x1, int32_t y1, int32_t x2, int32_t y2) const;
    void oval(int32_t x, int32_t y, int32_t w, int32_t h, bool solid) const;
    void blit(int32_t x, int32_t y, int32_t w, int32_t h, KRGraphics* src, int32_t sx, int32_t sy,
              int32_t flags) const;
};

// The pixels of the line cut at the viewport, in order; `only` is set for a
// line of one point, which is drawn as a one-pixel rectangle.
using LinePixel = std::function<void(int32_t x, int32_t y, bool only)>;
void linePixels(const ClipRect& viewport, int32_t x1, int32_t y1, int32_t x2, int32_t y2, const LinePixel& pixel);
// The pixels of the whole line that lie inside `within`, in order: the
// viewport takes pixels away and moves none.
void linePixelsWithin(const ClipRect& within, int32_t x1, int32_t y1, int32_t x2, int32_t y2, const LinePixel& pixel);

// The oval of the box (x, y, w, h) cut at the viewport, as one-pixel-high
// solid rectangles given to `row` (which clips them itself).
using RowRect = std::function<void(int32_t x, int32_t y, int32_t w)>;
void ovalRows(const ClipRect& viewport, int32_t x, int32_t y, int32_t w, int32_t h, bool solid, const RowRect& row);
