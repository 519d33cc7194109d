// The DirectDraw 2D driver: draws by software into locked DirectDraw
// graphics, text through the font faces in one colour (so that masked images
// get no fringe).
#include "guiruntime/errors/launcher_errors.h"
#include "guiruntime/font/krfont.h"
#include "guiruntime/graphics/directdraw/win32dd_graphics.h"
#include "guiruntime/graphics/directdraw/win32dd_graphics.h"
#include "guiruntime/graphics/driver2d.h"
#include "guiruntime/graphics/krgraphics.h"
#include "guiruntime/graphics/software_2d.h"
#include "hostlayer/gdi/dib_drawing.h"

namespace {

using Win32DDContext = KRDrawingContextOf<Win32DDGraphics>;

// Shapes and images are drawn by a SoftwareDrawing made anew for each call, while text holds the
// surface itself through getDC and releaseDC.
class Win32DDGrDriver2D final : public KRDrawingDriver2D<Win32DDContext, Win32DDGraphics> {
public:
    Win32DDGrDriver2D() : KRDrawingDriver2D("Win32DDGrDriver2D", "DirectDraw", "Win32DD") {}

    // A point is a solid rectangle of one pixel, so it follows the same clipping and colour as
    // rect.
    void plot(int32_t x, int32_t y) override { rect(x, y, 1, 1, true); }
    void rect(int32_t x, int32_t y, int32_t w, int32_t h, bool solid) override { drawing().rect(x, y, w, h, solid); }
    void line(int32_t x1, int32_t y1, int32_t x2, int32_t y2) override { drawing().line(x1, y1, x2, y2); }
    void oval(int32_t x, int32_t y, int32_t w, int32_t h, bool solid) override { drawing().oval(x, y, w, h, solid); }
    void blit(int32_t x, int32_t y, int32_t w, int32_t h, KRGraphics* src, int32_t sx, int32_t sy,
              int32_t flags) override {
        drawing().blit(x, y, w, h, src, sx, sy, flags);
    }

    void text(int32_t x, int32_t y, const std::string& str) override {
        // A font of another class or an empty string ends the call before the surface is taken, so
        // there is nothing to give back.
        auto* font = dynamic_cast<Win32Font*>(context->font.get());
        if (!font || str.empty()) return;
        uint8_t* pixels;
        int32_t pitch, format;
        // getDC makes lost surfaces again first; false means that they could not be had.
        if (!context->ownGraphics->getDC(&pixels, &pitch, &format)) raiseError("Failed to lock HDC");
        const host::gdi::DibBits dib{pixels, pitch, formatBytes(format), graphics_->width, graphics_->height};
        const ClipRect& v = context->viewport;
        // The colour is converted once to the format of the locked pixels, and the viewport is
        // passed as the clipping rectangle.
        host::gdi::textOut(dib, const_cast<host::FontFace&>(font->face()), x, y, {v.x0, v.y0, v.x1, v.y1}, str,
                           argbToFormat(format, context->color));
        // Without this the surface would still count as taken, and the next text would fail with
        // "Failed to lock HDC".
        context->ownGraphics->releaseDC();
    }

    KRGraphics* createGraphics(int32_t w, int32_t h, int32_t, int32_t flags) override {
        // Bit 0 wins over bit 1: flags 3 gives system memory with a video copy, 2 gives video
        // memory, and 0 plain system memory.
        const int32_t kind = (flags & 1) ? Win32DDGraphics::kSystemWithVideoCopy
                             : (flags & 2) ? Win32DDGraphics::kVideo
                                           : Win32DDGraphics::kSystem;
        auto* g = new Win32DDGraphics(w, h, kind);
        addResource(g);
        return g;
    }


private:
    // Reads the viewport and colour at each call, so a change to the context shows in the very
    // next drawing.
    SoftwareDrawing drawing() const { return {graphics_, context->viewport, context->color}; }

};

}  // namespace

KRModule& win32DDGrDriver2DModule() {
    static Win32DDGrDriver2D driver;
    return driver;
}
