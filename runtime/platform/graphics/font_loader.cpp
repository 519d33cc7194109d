// The device's font maker: a face rendered into a glyph sheet.
#include <algorithm>
#include <vector>

#include "runtime/platform/graphics/gxcanvas.h"
#include "runtime/platform/graphics/gxfont.h"
#include "runtime/platform/graphics/gxgraphics.h"
#include "shared/fonts/font_source.h"

// Adds the rendered font to fonts_, the set that verifyFont and freeFont go by; a failed render is
// passed on as null and leaves the set alone.
gxFont* gxGraphics::loadFont(const std::string& name, int height, int flags) {
    gxFont* font = renderFont(name, height, flags);
    if (font) fonts_.insert(font);
    return font;
}

// Works in two passes: the first measures the glyphs and assigns their cells, which fixes the
// sheet's size, and the second copies the pixels.
gxFont* gxGraphics::renderFont(const std::string& name, int height, int flags) {
    std::unique_ptr<host::FontFace> face = openFontFace(name, height, flags & 7);
    if (!face) return nullptr;

    const int first = face->firstChar(), end = face->lastChar() + 1, lineHeight = face->height();
    const int count = end - first;
    std::vector<uint32_t> cells(count);
    std::vector<int> widths(count);
    const int wrapWidth = std::max(getWidth(), 1);
    int x = 0, y = 0, sheetWidth = 1;
    for (int i = 0; i < count; ++i) {
        int w, p;
        face->measure(first + i, &w, &p);
        // A glyph that would cross the wrap width starts a new row: at width 400, x 392 and w 12
        // it moves to x 0. Testing x first keeps an overwide glyph from leaving an empty row
        // before it.
        if (x && x + w > wrapWidth) {
            x = 0;
            y += lineHeight;
        }
        // x goes in the high half and y in the low, so (12, 40) becomes 786472; both must stay
        // below 65536.
        cells[i] = static_cast<uint32_t>(x) << 16 | static_cast<uint32_t>(y);
        widths[i] = w;
        x += w;
        sheetWidth = std::max(sheetWidth, x);
    }

    gxCanvas* glyphs = createCanvas(sheetWidth, y + lineHeight, 0);
    if (!glyphs) return nullptr;
    glyphs->setClsColor(0);
    glyphs->cls();
    if (!glyphs->lock()) {
        freeCanvas(glyphs);
        return nullptr;
    }
    for (int i = 0; i < count; ++i) {
        const int w = widths[i];
        const uint8_t* cell = face->glyph(first + i).pixels;
        const int cx = static_cast<int>(cells[i] >> 16), cy = static_cast<int>(cells[i] & 0xFFFF);
        for (int row = 0; row < lineHeight; ++row)
            for (int col = 0; col < w; ++col)
                if (cell[row * w + col]) glyphs->setPixelFast(cx + col, cy + row, 0xFFFFFFFF);
    }
    glyphs->unlock();

    return new gxFont(this, glyphs, face->maxWidth(), lineHeight, first, end, face->defaultChar(), std::move(cells),
                      std::move(widths));
}

bool gxGraphics::verifyFont(gxFont* font) const {
    return fonts_.contains(font);
}

void gxGraphics::freeFont(gxFont* font) {
    // Erasing comes before deleting, so a pointer that is not in the set is never followed.
    if (font == defaultFont_ || !fonts_.erase(font)) return;
    delete font;
}
