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
