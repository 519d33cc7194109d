/*
 * Gives each graphics of the "Native" configuration its own memory bitmap, and supplies the
 * driverless module that the screen driver requires by name at startup.
 */
#include "guiruntime/graphics/native/gdi_graphics.h"

#include "guiruntime/module/krmodule.h"

namespace {

// A module without drivers that the configuration's drivers require.
class Win32GDIModule final : public KRModule {
public:
    Win32GDIModule() { init("Win32GDI", nullptr, nullptr); }
};

}  // namespace

Win32GDIGraphics::Win32GDIGraphics(int32_t w, int32_t h, int32_t bpp)
    : KRGraphics(w, h), bitsPerPixel(bpp), dib(adopted(new Win32DIBGraphics(w, h, bpp))) {}

Win32GDIGraphics::~Win32GDIGraphics() = default;

// Keeps this graphics' depth; the caller receives a new object.
KRGraphics* Win32GDIGraphics::createCompatible(int32_t w, int32_t h) {
    return new Win32GDIGraphics(w, h, bitsPerPixel);
}

KRModule& win32GDIModule() {
    static Win32GDIModule module;
    return module;
}
