/*
 * Creates one OpenGL context for the process without any window and makes it current on the
 * calling thread when asked. The first request builds it and looks up the entry points; the
 * outcome, good or bad, is kept in a static and reused by later requests. Both public functions go
 * through that same path.
 */
#include "hostlayer/d3d/gl_context.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <mutex>

namespace host::d3d {

namespace {

struct Context {
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;
    GlFunctions gl{};
    bool ok = false;
};

template <typename F>
bool load(F* out, const char* name) {
    *out = reinterpret_cast<F>(eglGetProcAddress(name));
    return *out != nullptr;
}

bool loadFunctions(GlFunctions& gl) {
    // The chain stops at the first missing function, and the context is then refused.
    bool ok = load(&gl.genFramebuffers, "glGenFramebuffers") &&
              load(&gl.deleteFramebuffers, "glDeleteFramebuffers") &&
              load(&gl.bindFramebuffer, "glBindFramebuffer") &&
              load(&gl.framebufferTexture2D, "glFramebufferTexture2D") &&
              load(&gl.framebufferRenderbuffer, "glFramebufferRenderbuffer") &&
              load(&gl.checkFramebufferStatus, "glCheckFramebufferStatus") &&
              load(&gl.genRenderbuffers, "glGenRenderbuffers") &&
              load(&gl.deleteRenderbuffers, "glDeleteRenderbuffers") &&
              load(&gl.bindRenderbuffer, "glBindRenderbuffer") &&
              load(&gl.renderbufferStorage, "glRenderbufferStorage") &&
              load(&gl.blitFramebuffer, "glBlitFramebuffer") &&
              load(&gl.activeTexture, "glActiveTexture") &&
              load(&gl.clientActiveTexture, "glClientActiveTexture");
    // These two may stay null without failing the load, so users must test them before calling.
    load(&gl.provokingVertex, "glProvokingVertex");
    load(&gl.secondaryColorPointer, "glSecondaryColorPointer");
    return ok;
}

// Each early return leaves ok false, which is how callers learn of the failure.
Context makeContext() {
    Context c;
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) return c;
    c.display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (c.display == EGL_NO_DISPLAY || !eglInitialize(c.display, nullptr, nullptr)) return c;
    if (!eglBindAPI(EGL_OPENGL_API)) return c;
    // No configuration: the context only ever renders into framebuffer objects.
    c.context = eglCreateContext(c.display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, nullptr);
    if (c.context == EGL_NO_CONTEXT) return c;
    // Made current before the functions are loaded, with no surface to draw on or read from.
    if (!eglMakeCurrent(c.display, EGL_NO_SURFACE, EGL_NO_SURFACE, c.context)) return c;
    c.ok = loadFunctions(c.gl);
    return c;
}

Context& theContext() {
    static Context context;
    static std::once_flag once;
    // Threads that arrive together wait for one creation. A failed attempt is not repeated.
    std::call_once(once, [] { context = makeContext(); });
    return context;
}

}  // namespace

const GlFunctions* makeGlContextCurrent() {
    Context& context = theContext();
    if (!context.ok) return nullptr;
    // Being current is a property of each thread, so it is checked at every call; the switch is
    // skipped when nothing would change.
    if (eglGetCurrentContext() != context.context &&
        !eglMakeCurrent(context.display, EGL_NO_SURFACE, EGL_NO_SURFACE, context.context))
        return nullptr;
    return &context.gl;
}

// Both outputs are left untouched when the result is false.
bool glShareRoot(void** display, void** context) {
    if (!makeGlContextCurrent()) return false;
    *display = theContext().display;
    *context = theContext().context;
    return true;
}

}  // namespace host::d3d
