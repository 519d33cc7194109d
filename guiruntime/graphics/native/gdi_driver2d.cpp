// The "Native" 2D driver: the window system's drawing rules on the memory
// bitmap of the current graphics (shapes by hostlayer/surface's rasterizer,
// text by hostlayer/gdi). Points, lines, rectangles and ovals are
// bounded by the bitmap's edges only; text and blits are cut at the viewport.
#include "guiruntime/font/krfont.h"
#include "guiruntime/graphics/driver2d.h"
#include "guiruntime/graphics/native/gdi_graphics.h"
#include "guiruntime/graphics/software_2d.h"
#include "hostlayer/gdi/dib_drawing.h"
#include "hostlayer/surface/raster.h"

namespace {

using Win32GDIContext = KRDrawingContextOf<Win32GDIGraphics>;

class Win32GDIGrDriver2D final : public KRDrawingDriver2D<Win32GDIContext, Win32GDIGraphics> {
public:
    Win32GDIGrDriver2D() : KRDrawingDriver2D("Win32GDIGrDriver2D", "Native", "Win32GDI") {}

    // The bitmap of the current graphics is held while its context is current.
    void setContext(KRGrContext* c) override {
        if (context_) context->ownGraphics->releaseDC();
        selectContext(c);
        if (context) dc_ = context->ownGraphics->getDC();
    }

    // A line leaves out its end point; an outline's and an oval's corners
    // may come in either order, a solid rectangle's may not.
    void plot(int32_t x, int32_t y) override { rect(x, y, 1, 1, true); }
    void line(int32_t x1, int32_t y1, int32_t x2, int32_t y2) override {
        host::raster::line(x1, y1, x2, y2, bitmap(), host::raster::LineRule::kWholeLineWithoutEnd, pixels());
    }
    void rect(int32_t x, int32_t y, int32_t w, int32_t h, bool solid) override {
        const host::raster::Box r = box(x, y, w, h);
        host::raster::rect(solid ? r : host::raster::normalized(r), solid, bitmap(), pixels());
    }
    void oval(int32_t x, int32_t y, int32_t w, int32_t h, bool solid) override {
        host::raster::ovalInscribed(host::raster::normalized(box(x, y, w, h)), solid, bitmap(), pixels());
    }
    void blit(int32_t x, int32_t y, int32_t w, int32_t h, KRGraphics* src, int32_t sx, int32_t sy,
              int32_t flags) override {
        SoftwareDrawing{graphics_, context->viewport, context->color}.blit(x, y, w, h, src, sx, sy, flags);
    }
    void text(int32_t x, int32_t y, const std::string& str) override {
        auto* font = dynamic_cast<Win32Font*>(context->font.get());
        if (!font) return;
        const ClipRect& v = context->viewport;
        host::gdi::textOut(dc_, const_cast<host::FontFace&>(font->face()), x, y, {v.x0, v.y0, v.x1, v.y1}, str,
                           pixel());
    }
    KRGraphics* createGraphics(int32_t w, int32_t h, int32_t, int32_t) override {
        auto* g = new Win32GDIGraphics(w, h, 24);
        addResource(g);
        return g;
    }

private:
    uint32_t pixel() const { return argbToFormat(context->ownGraphics->dib->format, context->color); }
    host::raster::PixelSink pixels() const { return {dc_.bits, dc_.pitch, dc_.bytesPerPixel, pixel()}; }
    host::raster::Box bitmap() const { return {0, 0, dc_.width, dc_.height}; }
    // The box's edges held within 32 bits, which the ellipse's shape follows.
    static host::raster::Box box(int32_t x, int32_t y, int32_t w, int32_t h) { return rectOf(x, y, w, h).box(); }

    host::gdi::DibBits dc_;
};

}  // namespace

KRModule& win32GDIGrDriver2DModule() {
    static Win32GDIGrDriver2D driver;
    return driver;
}
