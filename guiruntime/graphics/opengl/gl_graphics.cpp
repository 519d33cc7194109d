/*
 * Lets OpenGL drawing and direct pixel access share one graphics. On screen the pixels live in the
 * frame buffer: the outermost lock() reads them into a temporary DIB and the matching unlock()
 * writes them back. Off screen a DIB holds them for good, and texture() turns it into a padded
 * texture on demand. The drawing calls and lock() set the dirty flag, which tells texture()
 * whether its cached result still stands.
 */
#include "guiruntime/graphics/opengl/gl_graphics.h"

#include "guiruntime/errors/launcher_errors.h"
#include "guiruntime/module/krmodule.h"

namespace {

const int32_t kGLContextQueryId = queryId("KRGLContext");

class Win32GL final : public KRModule {
public:
    Win32GL() { init("Win32GL", "Graphics", "OpenGL"); }
};

}  // namespace

int32_t glContextQueryId() {
    return kGLContextQueryId;
}

KRModule& win32GLModule() {
    static Win32GL module;
    return module;
}

Win32GLContext::Win32GLContext(int32_t w, int32_t h) : gl_(host::gl::WindowContext::create(w, h)) {
    if (!gl_) raiseError("wglCreateContext failed");
}

// A flip completes the frame whether it shows anywhere or not, so that
// drawing never runs ahead of OpenGL by more than a frame.
void Win32GLContext::swapBuffers() {
    if (presenter) presenter(*gl_);
    gl_->finish();
}

// Doubles from 1, so 640 gives 1024, 256 stays 256, and zero or less gives 1. The cap keeps the
// shift from overflowing.
int32_t textureSide(int32_t side) {
    int32_t t = 1;
    while (t < side && t < (1 << 30)) t <<= 1;
    return t;
}

Win32GLTex* Win32GLTex::create(KRGraphics* g) {
    const int32_t tw = textureSide(g->width), th = textureSide(g->height);
    const int32_t limit = host::gl::maxTextureSize();
    // The sides must be tested themselves, because textureSide() turns an empty side into a valid
    // 1.
    if (g->width <= 0 || g->height <= 0 || tw > limit || th > limit) return nullptr;
    KRRef<KRPixmap> alpha = adopted(maskToAlpha(g));
    KRRef<KRPixmap> pixels = adopted(KRPixmap::create(tw, th, 7, 4));
    Win32GLTex* tex = nullptr;
    if (alpha && pixels) {
        // Beyond the picture lies the mask colour with alpha 0: transparent.
        pixels->fill(0, 0, tw, th, g->mask & 0xFFFFFF);
        pixels->blit(0, 0, g->width, g->height, alpha, 0, 0, 0);
        if (const unsigned name = host::gl::createTexture(reinterpret_cast<uint32_t*>(pixels->pixels), tw, th)) {
            tex = new Win32GLTex;
            tex->name = name;
            tex->texWidth = tw, tex->texHeight = th;
            // Texture coordinates end at the picture, not at the padding: 640 pixels in a side of
            // 1024 give 0.625.
            tex->uScale = float(g->width) / float(tw);
            tex->vScale = float(g->height) / float(th);
        }
    }
    return tex;
}

Win32GLTex::~Win32GLTex() {
    host::gl::deleteTexture(name);
}

Win32GLGraphics::Win32GLGraphics(int32_t w, int32_t h)
    : KRGraphics(w, h), dib_(adopted(new Win32DIBGraphics(w, h, 24))) {}

Win32GLGraphics::Win32GLGraphics(int32_t w, int32_t h, Win32GLContext* context)
    : KRGraphics(w, h), glContext(retained(context)) {}

Win32GLGraphics::~Win32GLGraphics() = default;

int32_t Win32GLGraphics::query(int32_t qid) {
    if (qid == kGLContextQueryId && glContext) return handleOf(glContext);
    return KRGraphics::query(qid);
}

KRGraphics* Win32GLGraphics::createCompatible(int32_t w, int32_t h) {
    return new Win32GLGraphics(w, h);
}

void Win32GLGraphics::setMask(uint32_t argb) {
    dirty = true;
    KRGraphics::setMask(argb);
}

void Win32GLGraphics::fill(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t argb) {
    dirty = true;
    KRGraphics::fill(x, y, w, h, argb);
}

void Win32GLGraphics::writePixels(int32_t x, int32_t y, int32_t w, int32_t h, const uint32_t* src, int32_t srcPitch) {
    dirty = true;
    KRGraphics::writePixels(x, y, w, h, src, srcPitch);
}

void Win32GLGraphics::blit(int32_t dx, int32_t dy, int32_t w, int32_t h, KRGraphics* src, int32_t sx, int32_t sy,
                           int32_t flags) {
    dirty = true;
    KRGraphics::blit(dx, dy, w, h, src, sx, sy, flags);
}

void Win32GLGraphics::lock(uint8_t** pixels, int32_t* pitch, int32_t* format) {
    dirty = true;
    // Nested locks share one DIB. Reading the frame buffer again at an inner lock would discard
    // what the outer one has drawn.
    if (glContext && lockCount_++ == 0) {
        dib_ = adopted(new Win32DIBGraphics(width, height, 24));
        glContext->gl().readRows(dib_->bits, dib_->pitch);
    }
    dib_->lock(pixels, pitch, format);
}

void Win32GLGraphics::unlock() {
    // Surplus and inner unlocks write nothing; the last one frees the DIB, so pointers from lock()
    // end here.
    if (!glContext || lockCount_ == 0 || --lockCount_ > 0) return;
    glContext->gl().writeRows(dib_->bits, dib_->pitch);
    dib_.reset();
}

Win32GLTex* Win32GLGraphics::texture() {
    if (!dirty) return texture_;
    texture_ = adopted(Win32GLTex::create(this));
    // Cleared after the build, because maskToAlpha() locks this graphics and lock() sets the flag
    // again. A null texture is kept too, and not retried until the next change.
    dirty = false;
    return texture_;
}
