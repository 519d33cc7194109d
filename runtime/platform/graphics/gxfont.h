#pragma once
// A font rendered once, when it is loaded, into a glyph sheet: every
// character white on black in its own cell. Text is then drawn by copying
// cells through a scratch line in the wanted colour: blits, no rendering.
#include <cstdint>
#include <string>
#include <vector>

class gxGraphics;
class gxCanvas;

class gxFont {
public:
    gxFont(gxGraphics* graphics, gxCanvas* glyphs, int maxWidth, int height, int first, int end, int defaultChar,
           std::vector<uint32_t> cells, std::vector<int> widths);
    ~gxFont();
    gxFont(const gxFont&) = delete;
    gxFont& operator=(const gxFont&) = delete;

    int charWidth(int c) const;
    int getWidth(const std::string& text) const;
    int getHeight() const { return height_; }
    int getMaxWidth() const { return maxWidth_; }
    bool isPrintable(int c) const { return c >= first_ && c < end_; }

    // Draws the text's glyph pixels in `argb` at (x, y) of dest, through
    // dest's origin and viewport.
    void render(gxCanvas* dest, uint32_t argb, int x, int y, const std::string& text);

private:
    int index(int c) const;

    gxGraphics* graphics_;
    gxCanvas* glyphs_;
    gxCanvas* scratch_;
    int maxWidth_, height_, first_, end_, defaultChar_;
    std::vector<uint32_t> cells_;  // x << 16 | y of each character's cell
    std::vector<int> widths_;
};
