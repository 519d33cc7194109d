#pragma once
// Writes small 24-bit BMP files for texture tests: each pixel's RGB from a
// function of its position, top row first.
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

template <typename PixelAt>
void writeBmp(const std::string& path, int w, int h, PixelAt rgbAt) {
    const int row = (w * 3 + 3) & ~3;
    std::vector<uint8_t> bytes(54 + static_cast<size_t>(row) * h);
    auto put32 = [&](int at, uint32_t v) {
        for (int n = 0; n < 4; ++n) bytes[at + n] = static_cast<uint8_t>(v >> (8 * n));
    };
    bytes[0] = 'B';
    bytes[1] = 'M';
    put32(2, static_cast<uint32_t>(bytes.size()));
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
