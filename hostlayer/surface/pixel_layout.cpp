/*
 * Converts colours between 0xAARRGGBB and raw pixels by shifting each channel according to its
 * mask. The same channel arithmetic serves two routes: codecFor() returns routines with the masks
 * fixed at compile time for the known layouts, while argbToPixel() and pixelToArgb() work the
 * masks out on each call for whichever layout they are given. Memory access is kept apart in load
 * and store, which deal in raw values of 2, 3 or 4 bytes.
 */
#include "hostlayer/surface/pixel_layout.h"

#include <cstring>

namespace host {
namespace {

// The number of zero bits below the mask: 0x07E0 gives 5. The test of m ends the loop for an empty
// mask, which gives 0.
constexpr int lowBit(uint32_t m) {
    int n = 0;
    while (m && !(m & 1)) {
        m >>= 1;
        ++n;
    }
    return n;
}

// Counts one unbroken run of ones, so a channel's bits must be adjacent: 0x07E0 gives 6.
constexpr int width(uint32_t m) {
    m >>= lowBit(m);
    int n = 0;
    while (m & 1) {
        m >>= 1;
        ++n;
    }
    return n;
}

// One channel of ARGB (its byte at bit `base`) into a mask, and back.
constexpr uint32_t toChannel(uint32_t argb, uint32_t mask, int base) {
    // An absent alpha would otherwise shift by 24 + 8 - 0 = 32, which is undefined for 32 bits.
    if (!mask) return 0;
    // Keeps the channel's top bits. Green 0x80 under mask 0x07E0 is shifted down by 10 to 0x20,
    // then up by 5 to 0x400; the mask removes the channels above it.
    return ((argb >> (base + 8 - width(mask))) << lowBit(mask)) & mask;
}

constexpr uint32_t fromChannel(uint32_t pixel, uint32_t mask, int base) {
    if (!mask) return 0xFFu << base;
    // The missing low bits stay zero, so a full 5-bit channel reads back as 0xF8, not 0xFF.
    return ((pixel & mask) >> lowBit(mask)) << (base + 8 - width(mask));
}

constexpr uint32_t toPixel(uint32_t a, uint32_t r, uint32_t g, uint32_t b, uint32_t argb) {
    return toChannel(argb, a, 24) | toChannel(argb, r, 16) | toChannel(argb, g, 8) | toChannel(argb, b, 0);
}

constexpr uint32_t toArgb(uint32_t a, uint32_t r, uint32_t g, uint32_t b, uint32_t pixel) {
    return fromChannel(pixel, a, 24) | fromChannel(pixel, r, 16) | fromChannel(pixel, g, 8) | fromChannel(pixel, b, 0);
}

// Copies bytes because a pixel's address need not be aligned. Three-byte pixels are read lowest
// byte first, the others in the machine's order.
template <int Bytes>
inline uint32_t load(const uint8_t* at) {
    if constexpr (Bytes == 2) {
        uint16_t v;
        std::memcpy(&v, at, 2);
        return v;
    } else if constexpr (Bytes == 3) {
        return at[0] | (at[1] << 8) | (at[2] << 16);
    } else {
        uint32_t v;
        std::memcpy(&v, at, 4);
        return v;
    }
}

template <int Bytes>
inline void store(uint8_t* at, uint32_t v) {
    if constexpr (Bytes == 2) {
        uint16_t w = static_cast<uint16_t>(v);
        std::memcpy(at, &w, 2);
    } else if constexpr (Bytes == 3) {
        // Writes exactly three bytes, since a fourth would spill into the next pixel.
        at[0] = static_cast<uint8_t>(v);
        at[1] = static_cast<uint8_t>(v >> 8);
        at[2] = static_cast<uint8_t>(v >> 16);
    } else {
        std::memcpy(at, &v, 4);
    }
}

template <int Depth, uint32_t A, uint32_t R, uint32_t G, uint32_t B>
struct Codec {
    static void plot(uint8_t* at, uint32_t argb) { store<Depth / 8>(at, toPixel(A, R, G, B, argb)); }
    static uint32_t point(const uint8_t* at) { return toArgb(A, R, G, B, load<Depth / 8>(at)); }
};

template <int Depth, uint32_t A, uint32_t R, uint32_t G, uint32_t B>
PixelCodec codec() {
    return {&Codec<Depth, A, R, G, B>::plot, &Codec<Depth, A, R, G, B>::point};
}

}  // namespace

PixelCodec codecFor(const PixelLayout& l) {
    // The masks in each codec must repeat those of the layout it is compared with, because the
    // routine uses only its own constants.
    if (l == PixelLayout::r5g6b5()) return codec<16, 0, 0xF800, 0x07E0, 0x001F>();
    if (l == PixelLayout::x1r5g5b5()) return codec<16, 0, 0x7C00, 0x03E0, 0x001F>();
    if (l == PixelLayout::a1r5g5b5()) return codec<16, 0x8000, 0x7C00, 0x03E0, 0x001F>();
    if (l == PixelLayout::a4r4g4b4()) return codec<16, 0xF000, 0x0F00, 0x00F0, 0x000F>();
    if (l == PixelLayout::r8g8b8()) return codec<24, 0, 0xFF0000, 0xFF00, 0xFF>();
    if (l == PixelLayout::x8r8g8b8()) return codec<32, 0, 0xFF0000, 0xFF00, 0xFF>();
    if (l == PixelLayout::a8r8g8b8()) return codec<32, 0xFF000000, 0xFF0000, 0xFF00, 0xFF>();
    return {};
}

uint32_t argbToPixel(const PixelLayout& l, uint32_t argb) {
    return toPixel(l.amask, l.rmask, l.gmask, l.bmask, argb);
}

uint32_t pixelToArgb(const PixelLayout& l, uint32_t pixel) {
    return toArgb(l.amask, l.rmask, l.gmask, l.bmask, pixel);
}

uint32_t loadPixel(const uint8_t* at, int bytes) {
    switch (bytes) {
    case 2:
        return load<2>(at);
    case 3:
        return load<3>(at);
    default:
        return load<4>(at);
    }
}

void storePixel(uint8_t* at, int bytes, uint32_t pixel) {
    switch (bytes) {
    case 2:
        store<2>(at, pixel);
        break;
    case 3:
        store<3>(at, pixel);
        break;
    default:
        store<4>(at, pixel);
        break;
    }
}

}  // namespace host
