#pragma once
// Fonts for text drawing: a face found by name through fontconfig (the usual
// Windows face names resolve to installed metric-compatible faces; an unknown
// name gets the system's default face) or read from a font file, sized so
// that a line is `height` pixels tall (with a negative height, so that the
// characters are -height pixels tall), and rendered without smoothing.
// Characters are bytes of Windows-1252 text.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace host {

class FontFace {
public:
    enum Style { kBold = 1, kItalic = 2, kUnderline = 4 };
    // What a height of 0 asks for: the desktop's own text, characters 11
    // pixels tall (8 points at 96 dots per inch).
    static constexpr int kDesktopHeight = -11;

    // `name` is a face name, or with `isFile` the path of a font file, which
    // a later open finds by its family name.
    // Null when no face can be opened at all.
    static std::unique_ptr<FontFace> open(const std::string& name, bool isFile, int height, int style);
    virtual ~FontFace() = default;

    virtual int height() const = 0;    // line height in pixels
    virtual int maxWidth() const = 0;  // widest advance in pixels
    virtual int ascent() const = 0;    // pixels above the base line
    int descent() const { return height() - ascent(); }
    // The nominal size, one em, in pixels: what text layout calls the size.
    virtual int emPixels() const = 0;
    // The family name that the face itself carries.
    virtual std::string familyName() const = 0;
    int firstChar() const { return 32; }
    int lastChar() const { return 255; }
    int defaultChar() const { return 127; }

    // The cell of one character: its advance widened by any overhang to the
    // left (`pre`, where the pen starts) and to the right, and its pixels, one
    // byte each (1 where set), `width` x height() of them in rows `width`
    // bytes apart. A character is rendered once: its pixels then stay for
    // the face's life (until the next call, when more than kKeptBytes of
    // pixels are kept already).
    struct Glyph {
        int width = 0, pre = 0;
        const uint8_t* pixels = nullptr;
    };
    Glyph glyph(int c);
    // The cell's width and pre alone.
    void measure(int c, int* width, int* pre);

    static constexpr size_t kKeptBytes = size_t{16} << 20;

protected:
    // Renders character c (a byte): its cell's width and pre and, when the
    // cell has at most `pixelLimit` pixels, its pixels set to 1 in `cell`,
    // which arrives empty. A character the face cannot render has width 0.
    virtual void render(int c, size_t pixelLimit, int* width, int* pre, std::vector<uint8_t>& cell) = 0;

private:
    struct Kept {
        bool measured = false, hasPixels = false;
        int width = 0, pre = 0;
        std::vector<uint8_t> pixels;
    };
    // Keeps a rendered cell while the pixels kept stay within kKeptBytes.
    bool keep(Kept& k, std::vector<uint8_t>& cell);

    std::array<Kept, 256> kept_;
    size_t keptBytes_ = 0;
    std::vector<uint8_t> scratch_;
};

}  // namespace host
