/*
 * Draws text straight into bitmap memory by copying the set pixels of each character's cell from
 * the font face. The clip is first narrowed to the bitmap, then turned into row and column ranges
 * within a cell, so the inner loop needs no bounds test.
 */
#include "hostlayer/gdi/dib_drawing.h"

#include <algorithm>

#include "hostlayer/gdi/font_face.h"
#include "hostlayer/surface/pixel_layout.h"

namespace host::gdi {

void textOut(const DibBits& dib, FontFace& face, int x, int y, DibRect clip, const std::string& text,
             uint32_t pixel) {
    clip.left = std::max(clip.left, 0), clip.top = std::max(clip.top, 0);
    clip.right = std::min(clip.right, dib.width), clip.bottom = std::min(clip.bottom, dib.height);
    if (clip.right <= clip.left || clip.bottom <= clip.top) return;
    const int height = face.height();
    // The rows of the cells inside the clip.
    const int64_t rowFrom = std::max<int64_t>(0, int64_t{clip.top} - y);
    // With y 4, height 16 and a clip from 10 to 12, rows 6 and 7 are drawn.
    const int64_t rowTo = std::min<int64_t>(height, int64_t{clip.bottom} - y);
    // 64 bits keep a long text from overflowing the pen.
    int64_t penX = x;
    for (unsigned char c : text) {
        const FontFace::Glyph g = face.glyph(c);
        const int64_t colFrom = std::max<int64_t>(0, clip.left - penX);
        const int64_t colTo = std::min<int64_t>(g.width, clip.right - penX);
        for (int64_t row = rowFrom; row < rowTo && colFrom < colTo; ++row) {
            const uint8_t* cell = g.pixels + row * g.width;
            uint8_t* line = dib.bits + (y + row) * dib.pitch;
            for (int64_t col = colFrom; col < colTo; ++col)
                if (cell[col]) storePixel(line + (penX + col) * dib.bytesPerPixel, dib.bytesPerPixel, pixel);
        }
        penX += g.width;
    }
}

}  // namespace host::gdi
