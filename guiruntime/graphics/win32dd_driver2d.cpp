// The DirectDraw 2D driver: draws by software into locked DirectDraw
// graphics, text through the font faces in one colour (so that masked images
// get no fringe).
#include <cmath>
#include <cstdlib>
#include <vector>

#include "guiruntime/font/krfont.h"
#include "guiruntime/graphics/driver2d.h"
#include "guiruntime/graphics/krgraphics.h"
#include "guiruntime/graphics/win32dd_graphics.h"
#include "guiruntime/run/run_step.h"

namespace {

// Draws rectangles, lines, ovals, images and text by software into DirectDraw graphics. The driver
// keeps one current context, which carries the font, colour and viewport, and each drawing call
// clips to that viewport before it touches pixels. Points, filled shapes and outlines end in the
// solid case of rect, while lines and text write single pixels into locked memory. A context must
// be set before anything is drawn or any state is changed.
class Win32DDContext final : public KRGrContext {
public:
    Win32DDContext(Win32DDGraphics* g, KRFont* f)
        : KRGrContext(g), ddGraphics(g), font(f), viewport{0, 0, g->width, g->height} {
        // The context holds its own reference, which its destructor gives back, so the font lives
        // on when the driver drops its default font.
        if (font) ++font->refCount;
    }
    ~Win32DDContext() override { KRObject::release(font); }

    Win32DDGraphics* ddGraphics;
    KRFont* font;
    ClipRect viewport;
    uint32_t color = 0xFFFFFFFF;
};

class Win32DDGrDriver2D final : public KRGrDriver2D {
public:
    Win32DDGrDriver2D() { init("Win32DDGrDriver2D", "GrDriver2D", "DirectDraw"); }

    bool startup() override {
        requireModule("Win32DD");
        requireModule("Win32FontDriver");
        setContextBase(nullptr);
        context = nullptr;
        // The driver's own reference, released in shutdown; new contexts start with this font and
        // add references of their own.
        defaultFont_ = Win32Font::open("courier", 10, 0);
        set2DDriver(this);
        return true;
    }
    void shutdown() override {
        setContextBase(nullptr);
        context = nullptr;
        KRObject::release(defaultFont_);
        defaultFont_ = nullptr;
        if (current2DDriver() == this) set2DDriver(nullptr);
    }

    void setContext(KRGrContext* c) override {
        if (!c) {
            setContextBase(nullptr);
            context = nullptr;
            return;
        }
        // A context made by another driver fails this cast and raises an error, before the base or
        // the typed pointer has changed.
        auto* dd = dynamic_cast<Win32DDContext*>(c);
        if (!dd) raiseError("Incompatible graphics context");
        setContextBase(c);
        context = dd;
    }
    KRGrContext* createContext(KRGraphics* g) override {
        auto* dd = dynamic_cast<Win32DDGraphics*>(g);
        if (!dd) raiseError("Incompatible graphics");
        auto* c = new Win32DDContext(dd, defaultFont_);
        addResource(c);
        return c;
    }
    void setFont(KRFont* f) override {
        if (!dynamic_cast<Win32Font*>(f)) raiseError("Incompatible font");
        // The new font is retained before the old one is released, so setting the font that is
        // already current cannot destroy it.
        ++f->refCount;
        KRObject::release(context->font);
        context->font = f;
    }
    void setColor(uint32_t argb) override { context->color = argb; }
    void setViewport(const ClipRect& r) override { context->viewport = r; }
    KRFont* font() override { return context->font; }
    uint32_t color() override { return context->color; }
    ClipRect viewport() override { return context->viewport; }

    void plot(int32_t x, int32_t y) override { rect(x, y, 1, 1, true); }

    void rect(int32_t x, int32_t y, int32_t w, int32_t h, bool solid) override {
        ClipRect r = rectOf(x, y, w, h);
        // Trims r to the viewport; when nothing is left, the outline is skipped too.
        if (!context->viewport.intersectRect(r)) return;
        if (solid) {
            graphics_->fill(r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0, context->color);
            return;
        }
        // The outline is four strips one pixel thick, made from the unclipped box and each clipped
        // by its own call. An edge outside the viewport is therefore left out rather than moved to
        // the viewport's border.
        rect(x, y, w, 1, true);
        rect(x, y, 1, h, true);
        // The last column is x + w - 1, so x = 10 and w = 5 give 14. The sum is made in 64 bits
        // because x + w alone may pass the int32 range.
        rect(static_cast<int32_t>(int64_t{x} + w - 1), y, 1, h, true);
        rect(x, static_cast<int32_t>(int64_t{y} + h - 1), w, 1, true);
    }

    void line(int32_t ax, int32_t ay, int32_t bx, int32_t by) override {
        const ClipRect& v = context->viewport;
        int64_t x1 = ax, y1 = ay, x2 = bx, y2 = by;
        // The viewport's far edges are exclusive, the line's limits inclusive: x1 = 100 gives
        // right = 99.
        const int64_t left = v.x0, top = v.y0, right = int64_t{v.x1} - 1, bottom = int64_t{v.y1} - 1;
        auto outcode = [&](int64_t x, int64_t y) {
            return (y > bottom ? 1 : 0) | (y < top ? 2 : 0) | (x > right ? 4 : 0) | (x < left ? 8 : 0);
        };
        int c1 = outcode(x1, y1), c2 = outcode(x2, y2);
        // Cohen-Sutherland clipping: each round moves one outside end onto a border it violates,
        // until both ends are inside or share an outside side. With left = 0, the line
        // (-5,0)-(5,10) first has y raised by 5 * 10 / 10, so it starts at (0,5).
        while (c1 | c2) {
            if (c1 & c2) return;
            const bool first = c1 != 0;
            int64_t& x = first ? x1 : x2;
            int64_t& y = first ? y1 : y2;
            const int c = first ? c1 : c2;
            // The divisor is not zero: the ends do not share this side's bit, so they differ in
            // the coordinate that is divided by.
            if (c & 1) x += (bottom - y) * (x2 - x1) / (y2 - y1), y = bottom;
            else if (c & 2) x += (top - y) * (x2 - x1) / (y2 - y1), y = top;
            else if (c & 4) y += (right - x) * (y2 - y1) / (x2 - x1), x = right;
            else y += (left - x) * (y2 - y1) / (x2 - x1), x = left;
            c1 = outcode(x1, y1), c2 = outcode(x2, y2);
        }
        if (x1 == x2 && y1 == y2) return plot(static_cast<int32_t>(x1), static_cast<int32_t>(y1));
        GraphicsLock l(graphics_);
        const int64_t dx = x2 - x1, dy = y2 - y1;
        const bool xMajor = std::llabs(dx) >= std::llabs(dy);
        const int64_t d = xMajor ? std::llabs(dx) : std::llabs(dy), e = xMajor ? std::llabs(dy) : std::llabs(dx);
        const int sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
        // Bresenham stepping, with both ends drawn. For (0,0)-(4,2), d = 4 and e = 2: err starts
        // at -4, reaches 0 after the first pixel, so y steps and err falls to -8. The pixels are
        // (0,0), (1,1), (2,1), (3,2), (4,2).
        int64_t x = x1, y = y1, err = -d;
        for (int64_t i = 0; i <= d; ++i) {
            storeArgb(l.at(static_cast<int32_t>(x), static_cast<int32_t>(y)), l.format, context->color);
            if (xMajor) x += sx;
            else y += sy;
            err += 2 * e;
            if (err >= 0) {
                if (xMajor) y += sy;
                else x += sx;
                err -= 2 * d;
            }
        }
    }

    void oval(int32_t x, int32_t y, int32_t w, int32_t h, bool solid) override {
        ClipRect r = rectOf(x, y, w, h);
        const ClipRect box = r;
        if (!context->viewport.intersectRect(r)) return;
        // The curve is worked out as a circle of radius h / 2 and stretched sideways by w / h. For
        // a 4 x 4 box at 0,0, a is 4, cx 2.5 and cy 1.5; row 0 then spans from 1 up to but not
        // including 3, row 1 from 0 to 4.
        const double a = (h / 2.0) * (h / 2.0), ratio = double(w) / h;
        const double cx = x + w / 2.0 + 0.5, cy = y + h / 2.0 - 0.5;
        auto span = [&](int32_t yy, int32_t* xl, int32_t* xr) {
            const double dy = yy - cy;
            // fmax keeps the root's argument from going below zero on rows at or beyond the
            // curve's end.
            const double half = std::sqrt(std::fmax(0.0, a - dy * dy)) * ratio;
            *xl = static_cast<int32_t>(std::floor(cx - half));
            *xr = static_cast<int32_t>(std::floor(cx + half));
        };
        if (solid) {
            for (int32_t yy = r.y0; yy < r.y1; ++yy) {
                int32_t xl, xr;
                span(yy, &xl, &xr);
                rect(xl, yy, xr - xl, 1, true);
            }
            return;
        }
        const int32_t middle = static_cast<int32_t>(std::floor(cy));
        // Each row's outline reaches across to where the previous row's
        // ended, walking from the top and bottom towards the middle.
        int32_t prevL = static_cast<int32_t>(cx), prevR = prevL;
        // In the 4 x 4 example row 0 draws pixels 1 and 2, and row 1 draws 0 and 3. The xl + 1 and
        // xr - 1 limits keep at least one pixel a side where the curve is steep.
        const auto outlineRow = [&](int32_t yy) {
            int32_t xl, xr;
            span(yy, &xl, &xr);
            const int32_t leftEnd = std::max(prevL, xl + 1), rightStart = std::min(prevR, xr - 1);
            rect(xl, yy, leftEnd - xl, 1, true);
            rect(rightStart, yy, xr - rightStart, 1, true);
            prevL = xl, prevR = xr;
        };
        // When the viewport cuts off the top, the walk starts one row early: that row is clipped
        // away but leaves prevL and prevR right for the first visible one. The loop below does the
        // same from the bottom.
        for (int32_t yy = r.y0 > box.y0 ? r.y0 - 1 : r.y0; yy <= middle; ++yy) outlineRow(yy);
        prevL = prevR = static_cast<int32_t>(cx);
        for (int32_t yy = r.y1 < box.y1 ? r.y1 : r.y1 - 1; yy > middle; --yy) outlineRow(yy);
    }

    void blit(int32_t x, int32_t y, int32_t w, int32_t h, KRGraphics* src, int32_t sx, int32_t sy,
              int32_t flags) override {
        // Both rectangles are trimmed together, so the source start follows the target's: with the
        // viewport at 0, x = -3 and sx = 0 copy from source column 3.
        ClipRect r = rectOf(x, y, w, h), s = rectOf(sx, sy, w, h);
        if (!context->viewport.clipRectPair(r, s)) return;
        graphics_->blit(r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0, src, s.x0, s.y0, flags);
    }

    void text(int32_t x, int32_t y, const std::string& str) override {
        auto* font = dynamic_cast<Win32Font*>(context->font);
        if (!font || str.empty()) return;
        uint8_t* pixels;
        int32_t pitch, format;
        // From here the surface's memory is held until releaseDC at the end, so a new way out of
        // the loop must release it too.
        if (!context->ddGraphics->getDC(&pixels, &pitch, &format)) raiseError("Failed to lock HDC");
        host::FontFace& face = const_cast<host::FontFace&>(font->face());
        const int32_t height = face.height(), bpp = formatBytes(format);
        // The viewport, kept inside the graphics.
        ClipRect clip = context->viewport;
        const ClipRect bounds{0, 0, graphics_->width, graphics_->height};
        // Pixels are written straight to memory below, so the clip must not reach outside the
        // graphics. An empty clip makes every row fail its test.
        if (!bounds.intersectRect(clip)) clip = {};
        std::vector<uint8_t> cell;
        int64_t penX = x;
        for (unsigned char c : str) {
            int width = 0, pre = 0;
            face.measure(c, &width, &pre);
            // One byte per pixel of the glyph's cell, cleared for each character; any byte that is
            // not zero is drawn in the full colour, without blending.
            cell.assign(static_cast<size_t>(width) * height, 0);
            face.draw(c, pre, cell.data(), width, width);
            for (int32_t row = 0; row < height; ++row) {
                const int64_t py = int64_t{y} + row;
                if (py < clip.y0 || py >= clip.y1) continue;
                for (int32_t col = 0; col < width; ++col) {
                    const int64_t px = penX + col;
                    if (!cell[static_cast<size_t>(row) * width + col] || px < clip.x0 || px >= clip.x1) continue;
                    storeArgb(pixels + py * pitch + px * bpp, format, context->color);
                }
            }
            penX += width;
        }
        context->ddGraphics->releaseDC();
    }

    KRGraphics* createGraphics(int32_t w, int32_t h, int32_t, int32_t flags) override {
        // Bit 1 wins over bit 2, so flags of 3 give kSystemWithVideoCopy. The third parameter is
        // not used.
        const int32_t kind = (flags & 1) ? Win32DDGraphics::kSystemWithVideoCopy
                             : (flags & 2) ? Win32DDGraphics::kVideo
                                           : Win32DDGraphics::kSystem;
        auto* g = new Win32DDGraphics(w, h, kind);
        addResource(g);
        return g;
    }

    // The base's current context under its own type; setContext, startup and shutdown change both
    // together.
    Win32DDContext* context = nullptr;

private:
    Win32Font* defaultFont_ = nullptr;
};

}  // namespace

KRModule& win32DDGrDriver2DModule() {
    static Win32DDGrDriver2D driver;
    return driver;
}
