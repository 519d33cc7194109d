/*
 * Supplies the ground that the 2D drivers share: rectangle clipping, the font check of a drawing
 * context, text measuring, and start and stop. Starting clears the context, opens the default font
 * and only then makes the driver current. Stopping clears the context before the font goes, then
 * gives up the current place.
 */
#include "guiruntime/graphics/driver2d.h"

#include <algorithm>

#include "guiruntime/errors/launcher_errors.h"
#include "guiruntime/font/krfont.h"
#include "guiruntime/graphics/krgraphics.h"

namespace {

KRGrDriver2D* currentDriver = nullptr;

int32_t clampTo32(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

}  // namespace

ClipRect rectOf(int32_t x, int32_t y, int32_t w, int32_t h) {
    return {x, y, clampTo32(int64_t{x} + w), clampTo32(int64_t{y} + h)};
}

bool ClipRect::intersectRect(ClipRect& r) const {
    ClipRect unused = r;
    return clipRectPair(r, unused);
}

// The test comes before any write, so on false both rectangles keep their values. With a clip of 0
// to 100, r from 90 to 130 and s from 0 to 40, r becomes 90 to 100 and s becomes 0 to 10.
bool ClipRect::clipRectPair(ClipRect& r, ClipRect& s) const {
    if (r.empty() || r.x0 >= x1 || r.x1 <= x0 || r.y0 >= y1 || r.y1 <= y0) return false;
    host::raster::Box cut = r.box(), follower = s.box();
    host::raster::clipPair(cut, follower, box());
    r = {clampTo32(cut.left), clampTo32(cut.top), clampTo32(cut.right), clampTo32(cut.bottom)};
    s = {clampTo32(follower.left), clampTo32(follower.top), clampTo32(follower.right), clampTo32(follower.bottom)};
    return true;
}

KRGrContext::KRGrContext(KRGraphics* g) : graphics(retained(g)) {}

KRGrContext::~KRGrContext() = default;

KRDrawingContext::KRDrawingContext(KRGraphics* g, KRFont* f)
    : KRGrContext(g), font(retained(f)), viewport{0, 0, g->width, g->height} {}

KRDrawingContext::~KRDrawingContext() = default;

void KRDrawingContext::setFont(KRFont* f) {
    // The cast of a null font fails too, so null raises the same error.
    if (!dynamic_cast<Win32Font*>(f)) raiseError("Incompatible font");
    font = retained(f);
}

KRGrDriver2D::~KRGrDriver2D() {
    defaultFont_.take();
    context_.take();
}

void KRGrDriver2D::startDriver(const char* graphicsModule) {
    requireModule(graphicsModule);
    requireModule("Win32FontDriver");
    setContext(nullptr);
    defaultFont_ = adopted<KRFont>(Win32Font::open("courier", 10, 0));
    set2DDriver(this);
}

void KRGrDriver2D::stopDriver() {
    setContext(nullptr);
    defaultFont_.reset();
    // Another driver that has become current in the meantime stays current.
    if (currentDriver == this) set2DDriver(nullptr);
}

void KRGrDriver2D::setContextBase(KRGrContext* context) {
    context_ = retained(context);
    // A plain pointer is enough here, since context_ holds the context and that retains the
    // graphics.
    graphics_ = context ? context->graphics : nullptr;
}

void KRGrDriver2D::textSize(KRFont* font, const std::string& text, int32_t* w, int32_t* h) {
    *w = 0;
    *h = 0;
    auto* f = dynamic_cast<Win32Font*>(font);
    if (!f) return;
    host::FontFace& face = const_cast<host::FontFace&>(f->face());
    // Unsigned, so that codes from 128 up do not turn negative.
    for (unsigned char c : text) {
        int width = 0, pre = 0;
        face.measure(c, &width, &pre);
        *w += width;
    }
    *h = face.height();
}

void set2DDriver(KRGrDriver2D* driver) {
    currentDriver = driver;
}

KRGrDriver2D* current2DDriver() {
    return currentDriver;
}
