// The EGL and OpenGL functions that Launcher's OpenGL contexts call besides
// those of the 3D device (hostlayer/d3d/gl_imports.c).
// Bound on first use (hostlayer/base/lazy_import.h); the build gives each
// library's soname.
#include "hostlayer/base/lazy_import.h"

KORVO_LAZY_LIBRARY(EGL, KORVO_SONAME_EGL)
KORVO_LAZY_IMPORT(EGL, eglDestroyContext)

KORVO_LAZY_LIBRARY(GL, KORVO_SONAME_GL)
KORVO_LAZY_IMPORT(GL, glBegin)
KORVO_LAZY_IMPORT(GL, glBitmap)
KORVO_LAZY_IMPORT(GL, glCallLists)
KORVO_LAZY_IMPORT(GL, glColor3ub)
KORVO_LAZY_IMPORT(GL, glDeleteLists)
KORVO_LAZY_IMPORT(GL, glDrawArrays)
KORVO_LAZY_IMPORT(GL, glDrawPixels)
KORVO_LAZY_IMPORT(GL, glEnd)
KORVO_LAZY_IMPORT(GL, glEndList)
KORVO_LAZY_IMPORT(GL, glGenLists)
KORVO_LAZY_IMPORT(GL, glIsEnabled)
KORVO_LAZY_IMPORT(GL, glListBase)
KORVO_LAZY_IMPORT(GL, glNewList)
KORVO_LAZY_IMPORT(GL, glOrtho)
KORVO_LAZY_IMPORT(GL, glRasterPos2i)
KORVO_LAZY_IMPORT(GL, glVertex2f)
