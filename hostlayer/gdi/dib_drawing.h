#pragma once
// Drawing into device-independent bitmaps in memory, with the edges of the
// window system's drawing calls: fills and outlines leave out their right and
// bottom edges, a line leaves out its end point, and text has a transparent
// background. Colours are pixel values already in the bitmap's format; every
// call is cut at the bitmap's edges.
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

// Every pixel of the rectangle; nothing when it is empty or inverted.
void fillRect(const DibBits& dib, DibRect r, uint32_t pixel);
// The one-pixel line from (x1, y1) towards (x2, y2), without its end point.
void polyline(const DibBits& dib, int x1, int y1, int x2, int y2, uint32_t pixel);
// The shapes inside the rectangle (corners in either order): the pen, when
// given, draws the one-pixel border, the brush, when given, the inside.
void rectangle(const DibBits& dib, DibRect r, const uint32_t* pen, const uint32_t* brush);
void ellipse(const DibBits& dib, DibRect r, const uint32_t* pen, const uint32_t* brush);
// Text with its cells' top-left corner at (x, y), cut at `clip`.
void textOut(const DibBits& dib, FontFace& face, int x, int y, DibRect clip, const std::string& text,
             uint32_t pixel);

}  // namespace host::gdi
