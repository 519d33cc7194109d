/*
 * Draws text by copying glyph cells instead of rendering characters. A character is mapped to a
 * cell, the cell widths add up to the line, and the line is put together in a scratch canvas
 * before one blit to the destination. A font made from a name holds no glyphs until a metric, a
 * width or a draw first asks for them.
 */
#include "runtime/platform/graphics/gxfont.h"

#include "runtime/platform/graphics/gxcanvas.h"
#include "runtime/platform/graphics/gxgraphics.h"

gxFont::gxFont(gxGraphics* graphics, gxCanvas* glyphs, int maxWidth, int height, int first, int end,
               int defaultChar, std::vector<uint32_t> cells, std::vector<int> widths)
    : graphics_(graphics), glyphs_(glyphs), maxWidth_(maxWidth), height_(height), first_(first), end_(end),
      defaultChar_(defaultChar), cells_(std::move(cells)), widths_(std::move(widths)) {
    glyphs_->setMask(0xFFFFFF);
    scratch_ = graphics_->createCanvas(graphics_->getWidth(), height_, 0);
}

gxFont::gxFont(gxGraphics* graphics, std::string name, int height, int flags)
    : graphics_(graphics), pendingName_(std::move(name)), pendingHeight_(height), pendingFlags_(flags) {}

// The name is cleared before rendering, so a failed attempt is not repeated: the widths stay
// empty, text measures 0 and nothing is drawn.
const gxFont& gxFont::ready() const {
    if (pendingName_.empty()) return *this;
    gxFont& self = const_cast<gxFont&>(*this);
    const std::string name = std::move(self.pendingName_);
    self.pendingName_.clear();
    if (gxFont* built = graphics_->renderFont(name, pendingHeight_, pendingFlags_)) {
        // Swapping hands this font's null canvases to the built one, whose destructor would
        // otherwise free the sheet just taken over.
        std::swap(self.glyphs_, built->glyphs_);
        std::swap(self.scratch_, built->scratch_);
        self.maxWidth_ = built->maxWidth_;
        self.height_ = built->height_;
        self.first_ = built->first_;
        self.end_ = built->end_;
        self.defaultChar_ = built->defaultChar_;
        self.cells_.swap(built->cells_);
        self.widths_.swap(built->widths_);
        delete built;
    }
    return *this;
}

gxFont::~gxFont() {
    graphics_->freeCanvas(scratch_);
    graphics_->freeCanvas(glyphs_);
}

int gxFont::index(int c) const {
    ready();
    if (widths_.empty()) return -1;
    c &= 255;
    if (!isPrintable(c)) c = defaultChar_;
    // Reached when the default character has no cell either; the result is then cell 0.
    if (!isPrintable(c)) c = first_;
    return c - first_;
}

int gxFont::charWidth(int c) const {
    const int i = index(c);
    return i < 0 ? 0 : widths_[i];
}

int gxFont::getWidth(const std::string& text) const {
    int w = 0;
    for (unsigned char c : text) w += charWidth(c);
    return w;
}

void gxFont::render(gxCanvas* dest, uint32_t argb, int x, int y, const std::string& text) {
    const int w = getWidth(text);
    if (w <= 0 || !glyphs_) return;
    if (!scratch_ || w > scratch_->getWidth()) {
        gxCanvas* wider = graphics_->createCanvas(w, height_, 0);
        if (!wider) return;
        graphics_->freeCanvas(scratch_);
        scratch_ = wider;
    }
    // The scratch line's mask is black: black text is drawn nearly black.
    scratch_->setColor(argb);
    if ((scratch_->getColor() & 0xFFFFFF) == 0) scratch_->setColor(0x000010);
    // The line starts as a solid bar of the text colour. Each cell's white pixels are masked out,
    // so only its black surroundings are copied and the glyph shapes keep the colour.
    scratch_->rect(0, 0, w, height_, true);
    int cursor = 0;
    for (unsigned char c : text) {
        const int i = index(c);
        // A cell of 0x00200010 lies at x 32, y 16.
        const uint32_t cell = cells_[i];
        scratch_->blit(cursor, 0, glyphs_, static_cast<int>(cell >> 16), static_cast<int>(cell & 0xFFFF),
                       widths_[i], height_, false);
        cursor += widths_[i];
    }
    dest->blit(x, y, scratch_, 0, 0, w, height_, false);
}
