#pragma once
// Pixel access on locked memory, as both runtimes' fast pixel commands do it.
#include <cstdint>

// The address of pixel (x, y) in locked memory of width x height pixels,
// rows `pitch` bytes apart; null when nothing is locked or the point lies
// outside, where the fast pixel commands do nothing.
inline uint8_t* lockedPixelAt(uint8_t* pixels, int32_t pitch, int32_t bytesPerPixel, int32_t width, int32_t height,
                              int32_t x, int32_t y) {
    if (!pixels || static_cast<uint32_t>(x) >= static_cast<uint32_t>(width) ||
        static_cast<uint32_t>(y) >= static_cast<uint32_t>(height))
        return nullptr;
    return pixels + y * pitch + x * bytesPerPixel;
}
