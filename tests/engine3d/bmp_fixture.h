/*
 * Turns pixel functions into BMP files and BMP files back into pixel arrays. Writer and reader
 * share one layout: a 54-byte header, then rows stored bottom-up in blue, green, red order and
 * padded to 4 bytes. Callers on both sides count y from the top and use 0xRRGGBB.
 */
#pragma once
// Writes small 24-bit BMP files for texture tests: each pixel's RGB from a
// function of its position, top row first.
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

template <typename PixelAt>
void writeBmp(const std::string& path, int w, int h, PixelAt rgbAt) {
    // Rounds the row up to a multiple of 4 bytes: 3 pixels take 9 bytes, so the row takes 12. The
    // padding stays zero from the vector.
    const int row = (w * 3 + 3) & ~3;
    std::vector<uint8_t> bytes(54 + static_cast<size_t>(row) * h);
    auto put32 = [&](int at, uint32_t v) {
        for (int n = 0; n < 4; ++n) bytes[at + n] = static_cast<uint8_t>(v >> (8 * n));
    };
    bytes[0] = 'B';
    bytes[1] = 'M';
    put32(2, static_cast<uint32_t>(bytes.size()));
    // Pixels start after the 14-byte file header and the 40-byte info header.
    put32(10, 54);
    put32(14, 40);
    put32(18, w);
    put32(22, h);
    bytes[26] = 1;
    bytes[28] = 24;
    for (int y = 0; y < h; ++y) {
        const int top = h - 1 - y;  // rows are stored bottom-up
        for (int x = 0; x < w; ++x) {
            const uint32_t rgb = rgbAt(x, top);
            uint8_t* p = &bytes[54 + static_cast<size_t>(y) * row + x * 3];
            p[0] = static_cast<uint8_t>(rgb);
            p[1] = static_cast<uint8_t>(rgb >> 8);
            p[2] = static_cast<uint8_t>(rgb >> 16);
        }
    }
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// A 24- or 32-bit BMP file read back: 0xRRGGBB per pixel, top row first;
// empty when the file is not one.
struct BmpImage {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

inline BmpImage readBmp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    BmpImage image;
    // The size test comes first, because the header reads below index bytes up to 28.
    if (bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M') return image;
    auto get32 = [&](int at) {
        uint32_t v = 0;
        // Starts at the highest address, since the value is stored low byte first.
        for (int n = 3; n >= 0; --n) v = v << 8 | bytes[at + n];
        return static_cast<int32_t>(v);
    };
    const int offset = get32(10), w = get32(18), h = get32(22), bits = bytes[28];
    if ((bits != 24 && bits != 32) || w <= 0 || h <= 0) return image;
    const int pixel = bits / 8, row = (w * pixel + 3) & ~3;
    if (bytes.size() < static_cast<size_t>(offset) + static_cast<size_t>(row) * h) return image;
    // Set only after the checks, so a refused file leaves a 0 x 0 image.
    image.width = w;
    image.height = h;
    image.pixels.resize(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint8_t* p = &bytes[offset + static_cast<size_t>(h - 1 - y) * row + x * pixel];
            image.pixels[static_cast<size_t>(y) * w + x] = static_cast<uint32_t>(p[2]) << 16 | p[1] << 8 | p[0];
        }
    return image;
}
