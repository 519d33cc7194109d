#pragma once
// The process's one headless OpenGL context: EGL on Mesa's surfaceless
// platform, a compatibility context with the fixed-function pipeline, and the
// entry points that libGL does not export by name.
#include <GL/gl.h>
#include <GL/glext.h>

namespace host::d3d {

struct GlFunctions {
    PFNGLGENFRAMEBUFFERSPROC genFramebuffers;
    PFNGLDELETEFRAMEBUFFERSPROC deleteFramebuffers;
    PFNGLBINDFRAMEBUFFERPROC bindFramebuffer;
    PFNGLFRAMEBUFFERTEXTURE2DPROC framebufferTexture2D;
    PFNGLFRAMEBUFFERRENDERBUFFERPROC framebufferRenderbuffer;
    PFNGLCHECKFRAMEBUFFERSTATUSPROC checkFramebufferStatus;
    PFNGLGENRENDERBUFFERSPROC genRenderbuffers;
    PFNGLDELETERENDERBUFFERSPROC deleteRenderbuffers;
    PFNGLBINDRENDERBUFFERPROC bindRenderbuffer;
    PFNGLRENDERBUFFERSTORAGEPROC renderbufferStorage;
    PFNGLBLITFRAMEBUFFERPROC blitFramebuffer;
    PFNGLACTIVETEXTUREPROC activeTexture;
    PFNGLCLIENTACTIVETEXTUREARBPROC clientActiveTexture;
    PFNGLPROVOKINGVERTEXPROC provokingVertex;  // may be null
    PFNGLSECONDARYCOLORPOINTERPROC secondaryColorPointer;  // may be null
};

// Makes the context current on this thread, creating it the first time.
// Null when there is no OpenGL here. Call with the default x87 control word.
const GlFunctions* makeGlContextCurrent();

// The EGL display and context of that context, which other contexts share
// textures and display lists with (it lives as long as the process); false
// when there is no OpenGL here. Makes it current, as makeGlContextCurrent.
bool glShareRoot(void** display, void** context);

}  // namespace host::d3d
