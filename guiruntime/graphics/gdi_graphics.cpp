/*
 * Builds bitmaps in zeroed heap memory and hands out their address, pitch and format. The bit
 * count is checked first because its format decides the row pitch, which in turn decides how much
 * is allocated. A GDI graphics wraps one such bitmap and passes locking and drawing access through
 * to it, so both reach the same pixels.
 */
#include "guiruntime/graphics/gdi_graphics.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "guiruntime/errors/errors.h"
#include "guiruntime/module/krmodule.h"

namespace {

// Modules without drivers that the configuration's drivers require.
class PlainModule final : public KRModule {
public:
    // It has a name but neither subsystem nor configuration.
    explicit PlainModule(const char* name) { init(name, nullptr, nullptr); }
};

int32_t dibFormat(int32_t bitsPerPixel) {
    switch (bitsPerPixel) {
    case 16: return 2;
    case 24: return 3;
    case 32: return 7;
    default: raiseError("Illegal DIB bits");
    }
}

}  // namespace

Win32DIBGraphics::Win32DIBGraphics(int32_t w, int32_t h, int32_t bpp)
    : KRGraphics(w, h), bitsPerPixel(bpp), pitch(0), format(dibFormat(bpp)) {
    // Kept in 64 bits so that the product with h below is not cut to 32; a negative value means
    // the size was refused.
    const int64_t rowBytes = rowPitch(w, h, format, 4);
    if (rowBytes < 0) raiseError("CreateDIBSection failed:%i %i", w, h);
    pitch = static_cast<int32_t>(rowBytes);
    // A bitmap of no pixels still has an address.
    bits = static_cast<uint8_t*>(std::calloc(std::max<int64_t>(rowBytes * h, 1), 1));
    if (!bits) raiseError("CreateDIBSection failed:%i %i", w, h);
}

Win32DIBGraphics::~Win32DIBGraphics() {
    std::free(bits);
}

KRGraphics* Win32DIBGraphics::createCompatible(int32_t w, int32_t h) {
    return new Win32DIBGraphics(w, h, bitsPerPixel);
}

void Win32DIBGraphics::lock(uint8_t** pixels, int32_t* p, int32_t* f) {
    *pixels = bits, *p = pitch, *f = format;
}

host::gdi::DibBits Win32DIBGraphics::getDC() {
    ++dcCount;
    // Whole bytes per pixel: 2, 3 or 4 for 16, 24 or 32 bits.
    return {bits, pitch, bitsPerPixel / 8, width, height};
}

void Win32DIBGraphics::releaseDC() {
    // One release too many leaves the count at 0.
    if (dcCount > 0) --dcCount;
}

Win32GDIGraphics::Win32GDIGraphics(int32_t w, int32_t h, int32_t bpp)
    : KRGraphics(w, h), bitsPerPixel(bpp), dib(new Win32DIBGraphics(w, h, bpp)) {}

Win32GDIGraphics::~Win32GDIGraphics() {
    KRObject::release(dib);
}

KRGraphics* Win32GDIGraphics::createCompatible(int32_t w, int32_t h) {
    return new Win32GDIGraphics(w, h, bitsPerPixel);
}

KRModule& win32GDIModule() {
    static PlainModule module("Win32GDI");
    return module;
}

KRModule& win32DIBModule() {
    static PlainModule module("Win32DIB");
    return module;
}
