#pragma once
// The "Native" configuration's graphics: device-independent bitmaps in
// memory, drawn into by the software GDI of hostlayer/gdi and by pixel
// access alike. Lock and unlock cost nothing.
#include <vector>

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

// The graphics of every object of the configuration, over a DIB.
class Win32GDIGraphics final : public KRGraphics {
public:
    Win32GDIGraphics(int32_t w, int32_t h, int32_t bitsPerPixel);
    ~Win32GDIGraphics() override;

    KRGraphics* createCompatible(int32_t w, int32_t h) override;
    void lock(uint8_t** pixels, int32_t* pitch, int32_t* format) override { dib->lock(pixels, pitch, format); }
    void unlock() override {}
    host::gdi::DibBits getDC() { return dib->getDC(); }
    void releaseDC() { dib->releaseDC(); }

    int32_t bitsPerPixel;
    KRRef<Win32DIBGraphics> dib;
};

KRModule& win32GDIModule();
KRModule& win32DIBModule();
KRModule& win32GDIGrDriver2DModule();
KRModule& win32GDIScreenDriverModule();
KRModule& win32GDICanvasDriverModule();
