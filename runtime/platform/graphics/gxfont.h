#pragma once
// A font rendered once, when it is loaded, into a glyph sheet: every
// character white on black in its own cell. Text is then drawn by copying
// cells through a scratch line in the wanted colour: blits, no rendering.
// The device's default font is rendered on its first use instead, so that a
// program that never draws text never starts the font machinery.
#include <cstdint>
#include <string>
#include <vector>

class gxGraphics;
class gxCanvas;

class gxFont {
public:
    gxFont(gxGraphics* graphics, gxCanvas* glyphs, int maxWidth, int height, int first, int end, int defaultChar,
           std::vector<uint32_t> cells, std::vector<int> widths);
    // A font rendered from the face on first use.
    gxFont(gxGraphics* graphics, std::string name, int height, int flags);
    ~gxFont();
    gxFont(const gxFont&) = delete;
    gxFont& operator=(const gxFont&) = delete;

    int charWidth(int c) const;
    int getWidth(const std::string& text) const;
    int getHeight() const { return ready().height_; }
    int getMaxWidth() const { return ready().maxWidth_; }
    bool isPrintable(int c) const { return c >= ready().first_ && c < end_; }

    // Draws the text's glyph pixels in `argb` at (x, y) of dest, through
    // dest's origin and viewport.
    void render(gxCanvas* dest, uint32_t argb, int x, int y, const std::string& text);

private:
    // Index of a character's cell, or -1 when the font has none.
    int index(int c) const;
    // The font with its glyph sheet rendered.
    const gxFont& ready() const;

    gxGraphics* graphics_;
    gxCanvas* glyphs_ = nullptr;
    gxCanvas* scratch_ = nullptr;
    int maxWidth_ = 0, height_ = 0, first_ = 0, end_ = 0, defaultChar_ = 0;
    std::vector<uint32_t> cells_;  // x << 16 | y of each character's cell
    std::vector<int> widths_;
    // What to render on first use; empty once rendered.
    std::string pendingName_;
    int pendingHeight_ = 0, pendingFlags_ = 0;
};
