/*
 * Converts colours between 0xAARRGGBB and a surface's raw layout. setFormat turns each channel
 * mask into a pair of shifts, which toSurface and toArgb then share, and picks the routines behind
 * plot and point.
 */
#include "runtime/platform/graphics/gxpixelformat.h"

#include <bit>

namespace {

// Left and right shifts of one channel: its byte sits at `base` in ARGB.
void channelShifts(uint32_t mask, int base, uint8_t& shr, uint8_t& shl) {
    if (!mask) {
        shl = 0;
        shr = static_cast<uint8_t>(base);
        return;
    }
    // For red in 5-6-5, mask 0xF800 gives lo 11 and w 5, so shr is 16 + 8 - 5 = 19: toSurface
    // drops red's low three bits and moves the rest to bit 11.
    const int lo = std::countr_zero(mask);
    const int w = std::popcount(mask);
    shl = static_cast<uint8_t>(lo);
    shr = static_cast<uint8_t>(base + 8 - w);
}

}  // namespace

void gxPixelFormat::setFormat(const host::PixelLayout& layout) {
    depth = layout.depth;
    pitch = depth / 8;
    amask = layout.amask;
    rmask = layout.rmask;
    gmask = layout.gmask;
    bmask = layout.bmask;
    argbFill = (amask ? 0 : 0xFF000000u) | (rmask ? 0 : 0xFF0000u) | (gmask ? 0 : 0xFF00u) | (bmask ? 0 : 0xFFu);
    channelShifts(amask, 24, ashr, ashl);
    channelShifts(rmask, 16, rshr, rshl);
    channelShifts(gmask, 8, gshr, gshl);
    channelShifts(bmask, 0, bshr, bshl);
    const bool argbOrder = rmask == 0xFF0000u && gmask == 0xFF00u && bmask == 0xFFu;
    storeMask = depth == 32 && argbOrder && (amask == 0 || amask == 0xFF000000u) ? (amask | 0xFFFFFFu) : 0;
    const host::PixelCodec codec = host::codecFor(layout);
    // A layout without a codec gets the do-nothing pair, so plot and point never call through
    // null.
    plot_ = codec ? codec.plot : &plotNothing;
    point_ = codec ? codec.point : &pointNothing;
}

uint32_t gxPixelFormat::toSurface(uint32_t c) const {
    return (((c >> ashr) << ashl) & amask) | (((c >> rshr) << rshl) & rmask) | (((c >> gshr) << gshl) & gmask) |
           (((c >> bshr) << bshl) & bmask);
}

// Dropped low bits come back as zero: five-bit red 31 reads as 0xF8, not 0xFF.
uint32_t gxPixelFormat::toArgb(uint32_t p) const {
    return (((p & amask) >> ashl) << ashr) | (((p & rmask) >> rshl) << rshr) | (((p & gmask) >> gshl) << gshr) |
           (((p & bmask) >> bshl) << bshr) | argbFill;
}
