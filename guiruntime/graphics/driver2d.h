#pragma once
// The one 2D drawing interface: points, lines, rectangles, ovals, blits and
// text into the graphics of the current context. The subsystem "GrDriver2D"
// chooses the implementation.
#include <cstdint>
#include <string>

#include "guiruntime/errors/launcher_errors.h"
#include "guiruntime/module/krmodule.h"
#include "guiruntime/object/krresource.h"
#include "hostlayer/surface/raster.h"

class KRFont;
class KRGraphics;

// x1 and y1 are exclusive.
struct ClipRect {
    int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    host::raster::Box box() const { return {x0, y0, x1, y1}; }

    // Clamps r into this rectangle; false when r is empty or lies outside.
    bool intersectRect(ClipRect& r) const;
    // The same for r, moving each edge of s by as much as r's moved.
    bool clipRectPair(ClipRect& r, ClipRect& s) const;
};

// A rectangle from a position and a size, in 64 bits so that no edge wraps.
ClipRect rectOf(int32_t x, int32_t y, int32_t w, int32_t h);

class KRGrContext : public KRResource {
public:
    explicit KRGrContext(KRGraphics* graphics);  // retained
    ~KRGrContext() override;
    KRRef<KRGraphics> graphics;
};

// The drawing state that every driver's context keeps: the font (retained;
// the driver's default one at creation), the viewport (the whole graphics at
// creation) and the colour (white).
class KRDrawingContext : public KRGrContext {
public:
    KRDrawingContext(KRGraphics* graphics, KRFont* font);
    ~KRDrawingContext() override;
    // "Incompatible font" for a font that no driver draws with.
    void setFont(KRFont* f);

    KRRef<KRFont> font;
    ClipRect viewport;
    uint32_t color = 0xFFFFFFFF;
};

// A drawing context over graphics of one driver's own kind, kept as that kind.
template <class Graphics>
class KRDrawingContextOf : public KRDrawingContext {
public:
    KRDrawingContextOf(Graphics* graphics, KRFont* font) : KRDrawingContext(graphics, font), ownGraphics(graphics) {}
    Graphics* ownGraphics;
};

class KRGrDriver2D : public KRModule {
public:
    // Drivers live until the process ends: what one holds then is left to the system.
    ~KRGrDriver2D() override;
    virtual void setContext(KRGrContext* context) = 0;
    virtual KRGrContext* createContext(KRGraphics* graphics) = 0;
    virtual void setFont(KRFont* font) = 0;
    virtual void setColor(uint32_t argb) = 0;
    virtual void setViewport(const ClipRect& r) = 0;
    virtual KRFont* font() = 0;
    virtual uint32_t color() = 0;
    virtual ClipRect viewport() = 0;
    virtual void plot(int32_t x, int32_t y) = 0;
    virtual void line(int32_t x1, int32_t y1, int32_t x2, int32_t y2) = 0;
    virtual void rect(int32_t x, int32_t y, int32_t w, int32_t h, bool solid) = 0;
    virtual void oval(int32_t x, int32_t y, int32_t w, int32_t h, bool solid) = 0;
    virtual void blit(int32_t x, int32_t y, int32_t w, int32_t h, KRGraphics* src, int32_t sx, int32_t sy,
                      int32_t flags) = 0;
    virtual void text(int32_t x, int32_t y, const std::string& text) = 0;
    // Flags bit 0: a system-memory graphics with a video copy; bit 1 video memory.
    virtual KRGraphics* createGraphics(int32_t w, int32_t h, int32_t unused, int32_t flags) = 0;

    // The text's width and height in the font.
    static void textSize(KRFont* font, const std::string& text, int32_t* w, int32_t* h);

protected:
    // Retains the new context, releases the old one, caches its graphics.
    void setContextBase(KRGrContext* context);
    // The start of every driver: the modules it needs, the default font
    // ("courier" of height 10), and it becomes the current driver; and the
    // stop that undoes it. setContext(null) runs in both.
    void startDriver(const char* graphicsModule);
    void stopDriver();
    KRRef<KRFont> defaultFont_;
    KRRef<KRGrContext> context_;
    KRGraphics* graphics_ = nullptr;
};

// A driver whose contexts are drawing contexts of its own kind over graphics
// of its own kind: making and selecting them, and the state each one keeps.
template <class Context, class Graphics>
class KRDrawingDriver2D : public KRGrDriver2D {
public:
    // The "GrDriver2D" driver of `config`, drawing into the graphics of the
    // module `graphicsModule`.
    KRDrawingDriver2D(const char* name, const char* config, const char* graphicsModule)
        : graphicsModule_(graphicsModule) {
        init(name, "GrDriver2D", config);
    }
    bool startup() override {
        startDriver(graphicsModule_);
        return true;
    }
    void shutdown() override { stopDriver(); }
    void setContext(KRGrContext* c) override { selectContext(c); }
    KRGrContext* createContext(KRGraphics* g) override {
        auto* own = dynamic_cast<Graphics*>(g);
        if (!own) raiseError("Incompatible graphics");
        auto* c = new Context(own, defaultFont_);
        addResource(c);
        return c;
    }
    void setFont(KRFont* f) override { context->setFont(f); }
    void setColor(uint32_t argb) override { context->color = argb; }
    void setViewport(const ClipRect& r) override { context->viewport = r; }
    KRFont* font() override { return context->font; }
    uint32_t color() override { return context->color; }
    ClipRect viewport() override { return context->viewport; }

protected:
    // Makes `c` current (null: none); another driver's context is an error.
    void selectContext(KRGrContext* c) {
        Context* own = c ? dynamic_cast<Context*>(c) : nullptr;
        if (c && !own) raiseError("Incompatible graphics context");
        setContextBase(c);
        context = own;
    }
    Context* context = nullptr;

private:
    const char* graphicsModule_;
};

void set2DDriver(KRGrDriver2D* driver);
KRGrDriver2D* current2DDriver();

KRModule& win32DDGrDriver2DModule();
