#pragma once
// Icon strips for the tests of gadgets that show icons: a row of 16 x 16
// icons, each one colour inside a frame, as a binary PPM file.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

constexpr int kStripIconSize = 16;

// Icon i is colours[i] (0xRRGGBB) inside a frame `frame` pixels wide of
// `frameColour`; the top-left pixel, which marks the transparent colour, is
// the frame's, or the first icon's without a frame.
inline void writeIconStrip(const std::string& path, const std::vector<uint32_t>& colours, int frame = 0,
                           uint32_t frameColour = 0) {
    const int width = kStripIconSize * static_cast<int>(colours.size());
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return;
    std::fprintf(f, "P6\n%d %d\n255\n", width, kStripIconSize);
    for (int y = 0; y < kStripIconSize; ++y)
        for (int x = 0; x < width; ++x) {
            const int ix = x % kStripIconSize;
            const bool inFrame =
                ix < frame || y < frame || ix >= kStripIconSize - frame || y >= kStripIconSize - frame;
            const uint32_t c = inFrame ? frameColour : colours[static_cast<size_t>(x / kStripIconSize)];
            std::fputc(static_cast<int>(c >> 16), f);
            std::fputc(static_cast<int>((c >> 8) & 255), f);
            std::fputc(static_cast<int>(c & 255), f);
        }
    std::fclose(f);
}
