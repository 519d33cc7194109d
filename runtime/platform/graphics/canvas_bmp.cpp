// The BMP writer of SaveBuffer and SaveImage: 24 bits per pixel, rows bottom-up.
#include <fstream>
#include <vector>

#include "hostlayer/base/path_resolver.h"
#include "hostlayer/image/bmp_header.h"

#include "runtime/platform/graphics/graphics_state.h"
#include "runtime/platform/graphics/gxcanvas.h"

bool saveCanvasBmp(gxCanvas* canvas, const std::string& file) {
    std::ofstream out(host::resolvePath(file), std::ios::binary | std::ios::trunc);
    if (!out) return false;
    const int width = canvas->getWidth(), height = canvas->getHeight();
    const uint32_t rowSize = static_cast<uint32_t>((width + 1) * 3) & ~3u;

    const auto header = host::bmpHeader24(width, height, rowSize);
    out.write(reinterpret_cast<const char*>(header.data()), static_cast<std::streamsize>(header.size()));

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
