#pragma once
// A thread holds a current context of one window-system interface at a
// time: the engine's device works through EGL, Irrlicht through GLX, so
// each side lets go of its context before the other takes its own. For the
// anchors' sources only (they include the window-system headers).
#include <EGL/egl.h>
#include <GL/glx.h>

namespace bench {

inline void releaseEglContext() {
    if (eglGetCurrentContext() != EGL_NO_CONTEXT)
        eglMakeCurrent(eglGetCurrentDisplay(), EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}

inline void releaseGlxContext() {
    if (Display* display = glXGetCurrentDisplay()) glXMakeCurrent(display, None, nullptr);
}

}  // namespace bench
