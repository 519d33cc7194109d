#pragma once
// Drawing by software into any graphics through its lock, cut at a viewport:
// the DirectDraw driver's drawing, and what the OpenGL driver does in
// graphics that have no frame buffer.
#include <cstdint>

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
