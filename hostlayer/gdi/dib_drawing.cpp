#include "hostlayer/gdi/dib_drawing.h"

#include <algorithm>
#include <vector>

#include "hostlayer/gdi/font_face.h"
#include "hostlayer/surface/pixel_layout.h"

namespace host::gdi {

void textOut(const DibBits& dib, FontFace& face, int x, int y, DibRect clip, const std::string& text,
             uint32_t pixel) {
    clip.left = std::max(clip.left, 0), clip.top = std::max(clip.top, 0);
    clip.right = std::min(clip.right, dib.width), clip.bottom = std::min(clip.bottom, dib.height);
    if (clip.right <= clip.left || clip.bottom <= clip.top) return;
    const int height = face.height();
    std::vector<uint8_t> cell;
    int64_t penX = x;
    for (unsigned char c : text) {
        int width = 0, pre = 0;
        face.measure(c, &width, &pre);
        cell.assign(static_cast<size_t>(width) * height, 0);
        face.draw(c, pre, cell.data(), width, width);
        for (int row = 0; row < height; ++row) {
            const int64_t py = int64_t{y} + row;
            if (py < clip.top || py >= clip.bottom) continue;
            for (int col = 0; col < width; ++col) {
                const int64_t px = penX + col;
                if (cell[static_cast<size_t>(row) * width + col] && px >= clip.left && px < clip.right)
                    storePixel(dib.bits + py * dib.pitch + px * dib.bytesPerPixel, dib.bytesPerPixel, pixel);
            }
        }
        penX += width;
    }
}

}  // namespace host::gdi
