#pragma once
// A picture decoded by one of the image readers of our own, in 32-bit
// pixels, ready to become an image file's bitmap.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace host {

struct Picture {
    int width = 0, height = 0;
    std::vector<uint32_t> argb;  // 0xAARRGGBB, top row first
    bool hasAlpha = false;       // an alpha channel or a clear colour
};

// Fills `out` (already sized) with the colours of the palette indices;
// an index past the palette's end is black.
void paintIndices(const std::vector<uint8_t>& indices, const std::vector<uint32_t>& palette, Picture& out);

// The most pixels a picture may hold: 256 MiB of 32-bit pixels (8192 x 8192),
// and as much again while a reader's picture is copied into a bitmap.
constexpr int64_t kMaxPicturePixels = int64_t{1} << 26;

// Sides checked before anything is allocated: each within 1..maxSide, and
// no more than kMaxPicturePixels in all.
bool sidesFit(int64_t width, int64_t height, int maxSide);

// The value of pixel x across bit planes that lie planeStride bytes apart,
// each holding one bit a pixel (the leftmost in a byte's top bit); plane p
// gives bit p.
inline uint32_t bitPlanesValue(const uint8_t* row, size_t planeStride, int planes, int x) {
    uint32_t value = 0;
    for (int p = 0; p < planes; ++p) value |= uint32_t((row[p * planeStride + x / 8] >> (7 - x % 8)) & 1) << p;
    return value;
}

}  // namespace host
