#pragma once
// The 54-byte header of an uncompressed 24-bit BMP file whose rows, each
// `rowBytes` long (a multiple of 4), follow it from the bottom row up.
#include <array>
#include <cstdint>

namespace host {

inline std::array<uint8_t, 54> bmpHeader24(uint32_t width, uint32_t height, uint32_t rowBytes) {
    std::array<uint8_t, 54> h{'B', 'M'};
    const auto put = [&h](int at, uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) h[at + i] = static_cast<uint8_t>(v >> (8 * i));
    };
    put(2, rowBytes * height + 54, 4);  // file size
    put(10, 54, 4);                     // pixel offset
    put(14, 40, 4);                     // info header size
    put(18, width, 4);
    put(22, height, 4);
    put(26, 1, 2);   // planes
    put(28, 24, 2);  // bits per pixel
    return h;
}

}  // namespace host
