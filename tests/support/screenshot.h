#pragma once
// Screenshots of one window of the test display, through ImageMagick's import.
#include <cstdint>
#include <iterator>
#include <sstream>
#include <string>

#include "tests/support/process_runner.h"

// A screenshot as RGB bytes, top row first.
struct Shot {
    int width = 0, height = 0;
    std::string rgb;
    uint32_t at(int x, int y) const {
        const size_t i = (static_cast<size_t>(y) * width + x) * 3;
        return static_cast<uint8_t>(rgb[i]) << 16 | static_cast<uint8_t>(rgb[i + 1]) << 8 |
               static_cast<uint8_t>(rgb[i + 2]);
    }
};

// ImageMagick's import of one window, as a binary PPM.
inline Shot screenshot(const std::string& display, uint64_t window) {
    std::ostringstream id;
    id << "0x" << std::hex << window;
    ProcessOptions options;
    options.env = {"DISPLAY=" + display};
    ProcessResult r = runProcess({"/usr/bin/import", "-window", id.str(), "-depth", "8", "ppm:-"}, options);
    Shot shot;
    std::istringstream in(r.out);
    std::string magic;
    int maxValue = 0;
    in >> magic >> shot.width >> shot.height >> maxValue;
    in.get();
    if (magic != "P6" || maxValue != 255) return {};
    shot.rgb.assign(std::istreambuf_iterator<char>(in), {});
    if (shot.rgb.size() < static_cast<size_t>(shot.width) * shot.height * 3) return {};
    return shot;
}

// The pixels of exactly one colour inside [x0, x1) x [y0, y1) (the whole
// shot by default): how many, and their centre.
struct ColourPatch {
    int pixels = 0, x = 0, y = 0;
};
inline ColourPatch patchOf(const Shot& shot, uint32_t colour, int x0 = 0, int y0 = 0, int x1 = -1, int y1 = -1) {
    if (x1 < 0 || x1 > shot.width) x1 = shot.width;
    if (y1 < 0 || y1 > shot.height) y1 = shot.height;
    long sx = 0, sy = 0;
    ColourPatch patch;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (shot.at(x, y) == colour) sx += x, sy += y, ++patch.pixels;
    if (patch.pixels) patch.x = static_cast<int>(sx / patch.pixels), patch.y = static_cast<int>(sy / patch.pixels);
    return patch;
}
