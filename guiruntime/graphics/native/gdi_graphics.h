#pragma once
// The "Native" configuration's graphics: each object's pixels are a
// device-independent bitmap in memory (dib_graphics.h).
#include <cstdint>

#include "guiruntime/graphics/dib_graphics.h"
#include "guiruntime/graphics/krgraphics.h"
#include "hostlayer/gdi/dib_drawing.h"

class KRModule;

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
KRModule& win32GDIGrDriver2DModule();
KRModule& win32GDIScreenDriverModule();
KRModule& win32GDICanvasDriverModule();
