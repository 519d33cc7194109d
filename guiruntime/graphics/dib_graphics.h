#pragma once
// Device-independent bitmaps in memory: the graphics of the "Native"
// configuration and the off-screen pictures of the "OpenGL" one, drawn into
// by the window system's rules and by pixel access alike. Lock and unlock
// cost nothing.
#include <cstdint>

#include "guiruntime/graphics/krgraphics.h"
#include "hostlayer/gdi/dib_drawing.h"

class KRModule;

// A top-down DIB of 16, 24 or 32 bits (format 2, 3 or 7).
class Win32DIBGraphics final : public KRGraphics {
public:
    // "Illegal DIB bits" for other bit counts, "CreateDIBSection failed:%i %i"
    // when the pixels cannot be had.
    Win32DIBGraphics(int32_t w, int32_t h, int32_t bitsPerPixel);
    ~Win32DIBGraphics() override;

    KRGraphics* createCompatible(int32_t w, int32_t h) override;
    void lock(uint8_t** pixels, int32_t* pitch, int32_t* format) override;
    void unlock() override {}

    // The bitmap as a drawing target; taken and given back in pairs.
    host::gdi::DibBits getDC();
    void releaseDC();

    int32_t bitsPerPixel;
    int32_t pitch;
    int32_t format;
    uint8_t* bits = nullptr;
    int32_t dcCount = 0;
};

KRModule& win32DIBModule();
