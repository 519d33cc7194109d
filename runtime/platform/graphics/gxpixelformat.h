#pragma once
// The pixel layout of one canvas surface and the plot and point routines
// chosen for it. Every pixel access of canvases goes through them.
#include <cstdint>

#include "hostlayer/surface/pixel_layout.h"

class gxPixelFormat {
public:
    gxPixelFormat() = default;
    explicit gxPixelFormat(const host::PixelLayout& layout) { setFormat(layout); }

    // Takes the depth and masks, works out the shifts and picks the routines.
    void setFormat(const host::PixelLayout& layout);

    // Stores an 0xAARRGGBB colour at a pixel's address; reads one back.
    void plot(uint8_t* at, uint32_t argb) const { plot_(at, argb); }
    uint32_t point(const uint8_t* at) const { return point_(at); }
    host::PlotFn plotRoutine() const { return plot_; }
    host::PointFn pointRoutine() const { return point_; }

    // The colour in the surface's raw form, and a raw pixel as a colour with
    // the absent channels filled in.
    uint32_t toSurface(uint32_t argb) const;
    uint32_t toArgb(uint32_t pixel) const;

    int depth = 0;
    int pitch = 0;  // bytes per pixel
    // For 32-bit layouts whose channels sit where ARGB has them: the bits of
    // a colour that plot stores as they are; 0 for every other layout.
    uint32_t storeMask = 0;
    uint32_t amask = 0, rmask = 0, gmask = 0, bmask = 0;
    uint32_t argbFill = 0;
    uint8_t ashr = 0, ashl = 0, rshr = 0, rshl = 0, gshr = 0, gshl = 0, bshr = 0, bshl = 0;

private:
    static void plotNothing(uint8_t*, uint32_t) {}
    static uint32_t pointNothing(const uint8_t*) { return 0; }

    host::PlotFn plot_ = &plotNothing;
    host::PointFn point_ = &pointNothing;
};
