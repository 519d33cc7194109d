// The "OpenGL" 2D driver: immediate-mode OpenGL into the frame buffer of an
// on-screen graphics, with points and lines at pixel centres, rectangles on
// whole pixels, blits as textured rectangles (drawn in runs by the context)
// and text as rectangles of an atlas of the font's glyphs; the viewport is the
// scissor rectangle. Graphics without a frame buffer (image buffers) are
// drawn by software instead.
#include <algorithm>
#include <vector>

#include "guiruntime/font/krfont.h"
#include "guiruntime/graphics/driver2d.h"
#include "guiruntime/graphics/opengl/gl_graphics.h"
#include "guiruntime/graphics/software_2d.h"
#include "hostlayer/surface/raster.h"

namespace {

const int32_t kGLFontQueryId = queryId("GLFont");

// A font's glyphs for OpenGL: an atlas texture, or display lists where the
// atlas would exceed the largest texture. A dependant of the font, so it
// dies with it.
class GLFont final : public KRResource {
public:
    explicit GLFont(Win32Font* font) : atlas(host::gl::createGlyphAtlas(faceOf(font))) {
        if (!atlas.texture) first = host::gl::createFontLists(faceOf(font));
    }
    ~GLFont() override {
        host::gl::deleteTexture(atlas.texture);
        host::gl::deleteFontLists(first);
    }
    int32_t query(int32_t qid) override { return qid == kGLFontQueryId ? handleOf(this) : 0; }
    host::gl::GlyphAtlas atlas;
    unsigned first = 0;

private:
    static host::FontFace& faceOf(Win32Font* font) { return const_cast<host::FontFace&>(font->face()); }
};

GLFont* glFontOf(KRFont* font) {
    return font ? liveHandle<GLFont>(font->findDependant(kGLFontQueryId)) : nullptr;
}

class Win32GLContext2D final : public KRDrawingContextOf<Win32GLGraphics> {
public:
    Win32GLContext2D(Win32GLGraphics* g, KRFont* f) : KRDrawingContextOf(g, f), glFont(glFontOf(f)) {}
    GLFont* glFont;
};

class Win32GLGrDriver2D final : public KRDrawingDriver2D<Win32GLContext2D, Win32GLGraphics> {
public:
    Win32GLGrDriver2D() : KRDrawingDriver2D("Win32GLGrDriver2D", "OpenGL", "Win32GL") {}

    void setContext(KRGrContext* c) override {
        selectContext(c);
        gl_ = context && context->ownGraphics->glContext ? &context->ownGraphics->glContext->gl() : nullptr;
        // Buffers over one frame buffer keep colours and viewports of their own.
        if (gl_) applyColor(), applyViewport();
    }
    KRGrContext* createContext(KRGraphics* g) override {
        KRGrContext* c = KRDrawingDriver2D::createContext(g);
        auto* graphics = static_cast<Win32GLGraphics*>(g);
        if (graphics->glContext) graphics->glContext->gl().setup2D();
        return c;
    }
    void setFont(KRFont* f) override {
        context->setFont(f);
        context->glFont = glFontOf(f);
    }
    void setColor(uint32_t argb) override {
        context->color = argb;
        if (gl_) applyColor();
    }
    void setViewport(const ClipRect& r) override {
        context->viewport = r;
        if (gl_) applyViewport();
    }

    void plot(int32_t x, int32_t y) override {
        if (!gl_) return software().rect(x, y, 1, 1, true);
        const float p[2] = {x + 0.5f, y + 0.5f};
        drawGL(host::gl::Primitive::kPoints, p, 1);
    }
    // The software line's pixels as points at their centres, so that both
    // drivers draw the same, cut at the viewport as the scissor cuts: the
    // pixels are those of the whole line.
    void line(int32_t x1, int32_t y1, int32_t x2, int32_t y2) override {
        if (!gl_) return software().line(x1, y1, x2, y2);
        struct Points {
            std::vector<float> xy;
            void pixel(int64_t x, int64_t y) { xy.push_back(x + 0.5f), xy.push_back(y + 0.5f); }
        } points;
        host::raster::line(x1, y1, x2, y2, context->viewport.box(), host::raster::LineRule::kWholeLine, points);
        if (!points.xy.empty()) drawGL(host::gl::Primitive::kPoints, points.xy.data(), static_cast<int>(points.xy.size() / 2));
    }
    // Rectangles and ovals are the software driver's boxes, drawn as quads.
    void rect(int32_t x, int32_t y, int32_t w, int32_t h, bool solid) override {
        if (!gl_) return software().rect(x, y, w, h, solid);
        // A solid rectangle over the whole viewport (as Cls draws) is a
        // clear of the scissor rectangle, which costs OpenGL far less.
        const ClipRect& v = context->viewport;
        if (solid && !v.empty() && x <= v.x0 && y <= v.y0 && int64_t{x} + w >= v.x1 &&
            int64_t{y} + h >= v.y1) {
            context->ownGraphics->dirty = true;
            return gl_->clear(context->color);
        }
        host::raster::rect(host::raster::boxAt(x, y, w, h), solid, context->viewport.box(), *this);
    }
    void oval(int32_t x, int32_t y, int32_t w, int32_t h, bool solid) override {
        if (!gl_) return software().oval(x, y, w, h, solid);
        host::raster::ovalScaledCircle<double>(host::raster::boxAt(x, y, w, h), solid, context->viewport.box(), *this);
    }
    // One box of pixels as a quad.
    void fill(const host::raster::Box& b) {
        const float x0 = float(b.left), y0 = float(b.top), x1 = float(b.right), y1 = float(b.bottom);
        const float p[8] = {x0, y0, x1, y0, x1, y1, x0, y1};
        drawGL(host::gl::Primitive::kQuads, p, 4);
    }
    void blit(int32_t x, int32_t y, int32_t w, int32_t h, KRGraphics* src, int32_t sx, int32_t sy,
              int32_t flags) override {
        auto* glSrc = dynamic_cast<Win32GLGraphics*>(src);
        Win32GLTex* tex = gl_ && glSrc && w > 0 && h > 0 ? glSrc->texture() : nullptr;
        // Without a texture (a picture beyond OpenGL's size limit) the
        // pixels are copied by software.
        if (!tex) return software().blit(x, y, w, h, src, sx, sy, flags);
        const float sw = float(src->width), sh = float(src->height);
        context->ownGraphics->dirty = true;
        gl_->drawTexture(tex->name, float(x), float(y), float(int64_t{x} + w), float(int64_t{y} + h),
                         sx / sw * tex->uScale, sy / sh * tex->vScale, float(int64_t{sx} + w) / sw * tex->uScale,
                         float(int64_t{sy} + h) / sh * tex->vScale, flags & 1);
    }
    void text(int32_t x, int32_t y, const std::string& str) override {
        auto* font = dynamic_cast<Win32Font*>(context->font.get());
        if (!font || str.empty()) return;
        if (!gl_) {
            // Into the DIB of an off-screen graphics, as GDI draws text.
            Win32DIBGraphics* dib = context->ownGraphics->dib();
            context->ownGraphics->dirty = true;
            const ClipRect& v = context->viewport;
            host::gdi::textOut(dib->getDC(), const_cast<host::FontFace&>(font->face()), x, y,
                               {v.x0, v.y0, v.x1, v.y1}, str, argbToFormat(dib->format, context->color));
            dib->releaseDC();
            return;
        }
        if (!context->glFont) {
            context->glFont = glFontOf(font);
            if (!context->glFont) {
                context->glFont = new GLFont(font);
                font->addDependant(context->glFont);
            }
        }
        context->ownGraphics->dirty = true;
        if (context->glFont->atlas.texture)
            gl_->drawText(context->glFont->atlas, x, y, font->ascent(), str);
        else
            gl_->drawText(context->glFont->first, x, y, font->ascent(), str);
    }
    KRGraphics* createGraphics(int32_t w, int32_t h, int32_t, int32_t) override {
        auto* g = new Win32GLGraphics(w, h);
        addResource(g);
        return g;
    }

private:
    SoftwareDrawing software() const { return {graphics_, context->viewport, context->color}; }
    void drawGL(host::gl::Primitive kind, const float* xy, int count) {
        context->ownGraphics->dirty = true;
        gl_->draw(kind, xy, count);
    }
    void applyColor() { gl_->setColor(context->color); }
    // A viewport over the whole graphics needs no scissor.
    void applyViewport() {
        const ClipRect& r = context->viewport;
        const Win32GLGraphics* g = context->ownGraphics;
        const int whole[4] = {0, 0, g->width, g->height}, rect[4] = {r.x0, r.y0, r.x1, r.y1};
        gl_->setScissor(std::equal(rect, rect + 4, whole) ? nullptr : rect);
    }

    host::gl::WindowContext* gl_ = nullptr;
};

}  // namespace

KRModule& win32GLGrDriver2DModule() {
    static Win32GLGrDriver2D driver;
    return driver;
}
