/*
 * Keeps a picture in one zeroed block of memory, which lock and getDC hand out directly without a
 * copy. The constructor settles the format, then the pitch, then the pixels, and raises an error
 * at the first that fails. Pointers given out stay good only while the object lives, since its
 * destructor frees the block.
 */
#include "guiruntime/graphics/dib_graphics.h"

#include <algorithm>
#include <cstdlib>

#include "guiruntime/errors/launcher_errors.h"
#include "guiruntime/module/krmodule.h"

namespace {

// A module without drivers that the configurations' drivers require.
class Win32DIBModule final : public KRModule {
public:
    Win32DIBModule() { init("Win32DIB", nullptr, nullptr); }
};

int32_t dibFormat(int32_t bitsPerPixel) {
    switch (bitsPerPixel) {
    // Format 2 is X1R5G5B5, with five bits of green, not the R5G6B5 of format 1.
    case 16: return 2;
    case 24: return 3;
    case 32: return 7;
    default: raiseError("Illegal DIB bits");
    }
}

}  // namespace

Win32DIBGraphics::Win32DIBGraphics(int32_t w, int32_t h, int32_t bpp)
    : KRGraphics(w, h), bitsPerPixel(bpp), pitch(0), format(dibFormat(bpp)) {
    const int64_t rowBytes = rowPitch(w, h, format, 4);
    // A negative pitch is the refusal of a size, so it is tested before the value is narrowed to
    // 32 bits.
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
    // The new bitmap has the same bit count but zeroed pixels; nothing is copied from this one.
    return new Win32DIBGraphics(w, h, bitsPerPixel);
}

void Win32DIBGraphics::lock(uint8_t** pixels, int32_t* p, int32_t* f) {
    *pixels = bits, *p = pitch, *f = format;
}

host::gdi::DibBits Win32DIBGraphics::getDC() {
    ++dcCount;
    return {bits, pitch, bitsPerPixel / 8, width, height};
}

void Win32DIBGraphics::releaseDC() {
    // A release without a matching getDC is ignored, so the count does not go below zero.
    if (dcCount > 0) --dcCount;
}

KRModule& win32DIBModule() {
    static Win32DIBModule module;
    return module;
}
