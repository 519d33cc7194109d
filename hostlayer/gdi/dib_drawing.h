#pragma once
// Drawing into device-independent bitmaps in memory, with the edges of the
// window system's drawing calls. Text has a transparent background; its
// colour is a pixel value already in the bitmap's format, and it is cut at
// the bitmap's edges. Lines and shapes are drawn by hostlayer/surface's
// rasterizer over the same bits.
#include <cstdint>
#include <string>

namespace host {
class FontFace;
}

namespace host::gdi {

// Rows run top to bottom, `pitch` bytes apart; 2, 3 or 4 bytes a pixel.
struct DibBits {
    uint8_t* bits = nullptr;
    int pitch = 0;
    int bytesPerPixel = 0;
    int width = 0;
    int height = 0;
};

// right and bottom are exclusive.
struct DibRect {
    int left = 0, top = 0, right = 0, bottom = 0;
};

// Text with its cells' top-left corner at (x, y), cut at `clip`.
void textOut(const DibBits& dib, FontFace& face, int x, int y, DibRect clip, const std::string& text,
             uint32_t pixel);

}  // namespace host::gdi
