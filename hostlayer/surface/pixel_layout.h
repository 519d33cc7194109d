#pragma once
// Pixel layouts of surfaces: bits per pixel and the channel masks.
#include <cstdint>

namespace host {

struct PixelLayout {
    int depth = 0;  // 16, 24 or 32
    uint32_t amask = 0, rmask = 0, gmask = 0, bmask = 0;

    int bytesPerPixel() const { return depth / 8; }
    bool operator==(const PixelLayout&) const = default;

    static PixelLayout r5g6b5() { return {16, 0, 0xF800, 0x07E0, 0x001F}; }
    static PixelLayout x1r5g5b5() { return {16, 0, 0x7C00, 0x03E0, 0x001F}; }
    static PixelLayout a1r5g5b5() { return {16, 0x8000, 0x7C00, 0x03E0, 0x001F}; }
    static PixelLayout a4r4g4b4() { return {16, 0xF000, 0x0F00, 0x00F0, 0x000F}; }
    static PixelLayout r8g8b8() { return {24, 0, 0xFF0000, 0xFF00, 0xFF}; }
    static PixelLayout x8r8g8b8() { return {32, 0, 0xFF0000, 0xFF00, 0xFF}; }
    static PixelLayout a8r8g8b8() { return {32, 0xFF000000, 0xFF0000, 0xFF00, 0xFF}; }
};

// Writes an 0xAARRGGBB colour at a pixel's address, and reads one back.
using PlotFn = void (*)(uint8_t* at, uint32_t argb);
using PointFn = uint32_t (*)(const uint8_t* at);

struct PixelCodec {
    PlotFn plot = nullptr;
    PointFn point = nullptr;
    explicit operator bool() const { return plot && point; }
};

// Routines specialised for one layout, so that per-pixel work never branches
// on the format. Empty for a layout that is not one of the above.
PixelCodec codecFor(const PixelLayout& layout);

// A colour in a layout's raw form, and back (absent channels read as full).
uint32_t argbToPixel(const PixelLayout& layout, uint32_t argb);
uint32_t pixelToArgb(const PixelLayout& layout, uint32_t pixel);

// The raw pixel value at an address, and storing one.
uint32_t loadPixel(const uint8_t* at, int bytesPerPixel);
void storePixel(uint8_t* at, int bytesPerPixel, uint32_t pixel);

}  // namespace host
