// The BMP writer of SaveBuffer and SaveImage: 24 bits per pixel, rows bottom-up.
#include <fstream>
#include <vector>

#include "hostlayer/base/path_resolver.h"

#include "runtime/platform/graphics/graphics_state.h"
#include "runtime/platform/graphics/gxcanvas.h"

namespace {

void put16(std::vector<char>& out, uint32_t v) {
    out.push_back(static_cast<char>(v));
    out.push_back(static_cast<char>(v >> 8));
}

void put32(std::vector<char>& out, uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

}  // namespace

bool saveCanvasBmp(gxCanvas* canvas, const std::string& file) {
    std::ofstream out(host::resolvePath(file), std::ios::binary | std::ios::trunc);
    if (!out) return false;
    const int width = canvas->getWidth(), height = canvas->getHeight();
    const uint32_t rowSize = static_cast<uint32_t>((width + 1) * 3) & ~3u;

    std::vector<char> header;
    put16(header, 0x4D42);
    put32(header, height * rowSize + 54);
    put16(header, 0);
    put16(header, 0);
    put32(header, 54);
    put32(header, 40);
    put32(header, width);
    put32(header, height);
    put16(header, 1);
    put16(header, 24);
    for (int i = 0; i < 6; ++i) put32(header, 0);
    out.write(header.data(), static_cast<std::streamsize>(header.size()));

    if (!canvas->lock()) return false;
    const gxPixelFormat& format = canvas->getFormat();
    std::vector<char> row(rowSize, 0);
    for (int y = height - 1; y >= 0; --y) {
        const uint8_t* p = canvas->getLockPixels() + y * canvas->getLockPitch();
        for (int x = 0; x < width; ++x, p += format.pitch) {
            const uint32_t argb = format.point(p);
            row[x * 3] = static_cast<char>(argb);
            row[x * 3 + 1] = static_cast<char>(argb >> 8);
            row[x * 3 + 2] = static_cast<char>(argb >> 16);
        }
        out.write(row.data(), static_cast<std::streamsize>(rowSize));
    }
    canvas->unlock();
    out.flush();
    return static_cast<bool>(out);
}
