#pragma once
// The "OpenGL" configuration's graphics: on screen, the frame buffer of a
// window's context, read back into a DIB while locked; off screen, a DIB that
// becomes a power-of-two texture when it is drawn.
#include <functional>
#include <memory>
#include <vector>

#include "guiruntime/graphics/dib_graphics.h"
#include "guiruntime/object/krresource.h"
#include "hostlayer/gl/gl_window_context.h"

class KRModule;

// A window's context (it answers the query id "KRGLContext" through its graphics).
class KRGLContext : public KRResource {
public:
    virtual void makeCurrent() = 0;
    virtual void swapBuffers() = 0;
};

class Win32GLContext final : public KRGLContext {
public:
    // "wglCreateContext failed" when no context can be had.
    Win32GLContext(int32_t w, int32_t h);
    void makeCurrent() override {}
    // The presenter given reads the picture, if it shows it anywhere.
    void swapBuffers() override;
    host::gl::WindowContext& gl() { return *gl_; }
    std::function<void(host::gl::WindowContext&)> presenter;

private:
    std::unique_ptr<host::gl::WindowContext> gl_;
};

// A texture of a graphics' pixels, the mask colour transparent, its sides
// rounded up to powers of two.
class Win32GLTex final : public KRObject {
public:
    // Null when the texture would exceed the largest side OpenGL takes.
    static Win32GLTex* create(KRGraphics* g);
    ~Win32GLTex() override;

    unsigned name;
    float uScale, vScale;
    int32_t texWidth, texHeight;

private:
    Win32GLTex() = default;
};

// The side of the texture for a side of the picture.
int32_t textureSide(int32_t side);

class Win32GLGraphics final : public KRGraphics {
public:
    Win32GLGraphics(int32_t w, int32_t h);                        // off screen
    Win32GLGraphics(int32_t w, int32_t h, Win32GLContext* context);  // on screen, retained
    ~Win32GLGraphics() override;

    int32_t query(int32_t qid) override;
    KRGraphics* createCompatible(int32_t w, int32_t h) override;
    void setMask(uint32_t argb) override;
    void fill(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t argb) override;
    void writePixels(int32_t x, int32_t y, int32_t w, int32_t h, const uint32_t* src, int32_t srcPitch) override;
    void blit(int32_t dx, int32_t dy, int32_t w, int32_t h, KRGraphics* src, int32_t sx, int32_t sy,
              int32_t flags) override;
    void lock(uint8_t** pixels, int32_t* pitch, int32_t* format) override;
    void unlock() override;

    // The DIB for drawing without OpenGL (off screen only).
    Win32DIBGraphics* dib() const { return dib_; }
    // The texture of the pixels as they are now; null beyond the size limit.
    Win32GLTex* texture();

    KRRef<Win32GLContext> glContext;
    bool dirty = true;

private:
    KRRef<Win32DIBGraphics> dib_;
    KRRef<Win32GLTex> texture_;
    int32_t lockCount_ = 0;
};

int32_t glContextQueryId();

KRModule& win32GLModule();
KRModule& win32GLGrDriver2DModule();
KRModule& win32GLScreenDriverModule();
KRModule& win32GLCanvasDriverModule();
