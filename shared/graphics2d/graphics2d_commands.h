#pragma once
// The 2D graphics commands of both runtimes: drivers and modes, gamma and
// presentation, buffers and pixels, drawing, colours and text; their
// signatures are in graphics2d_signatures.h. What each runtime makes its own
// comes through its binding B:
//   Text                        the string type in and out
//   badIndex(message)           a driver or mode number out of range: the
//                               binding's policy (raise, or raise only in
//                               debug runs); the command then answers 0
//   kZeroMatchesAny             whether GfxModeExists takes 0 for any value
//   driverCount(), driverName(i), selectDriver(i)
//   modeCount(), modeInfo(i)    the driver's own modes, from 0
//   listedModeCount(), listedMode(i)
//                               the modes that CountGfxModes listed, from 0
//   display()                   the open display: flip(vwait), setGamma,
//                               updateGamma, getGamma (raising if there is none)
//   Gamma, gammaLevel(v)        gamma values and how SetGamma takes them
//   presented()                 what follows a flip
//   Buffer, bufferArg(handle)   a buffer argument (0 the current one), or null
//   namedBuffer(handle)         LoadBuffer's and SaveBuffer's buffer, or null
//   pixelBuffer(handle)         the fast pixel commands' buffer, or null
//   frontBuffer(), backBuffer(), currentBuffer()
//   lock(b), unlock(b), loadInto(b, file), saveTo(b, file)
//   readPixel, writePixel, copyPixel, readPixelFast, writePixelFast,
//   copyPixelFast, copyRect     pixel access and copies on buffers
//   Target, drawTarget()        the buffer the drawing commands draw into,
//                               or null where nothing is drawn
//   stateTarget()               the buffer whose origin and cls colour are
//                               set, or null
//   painter(t), atX(t, x), atY(t, y)
//                               what draws into t (plot, line, rect, oval,
//                               text) and where a point lands in it: the
//                               runtime applies the origin here or in the
//                               painter
//   kAlphaFill                  the bits that Color and ClsColor put above red
//   setColor(t, argb), setClsColor(t, argb), setOrigin(t, x, y),
//   setViewport(t, x, y, w, h), cls(t), colorAt(t, x, y), drawColor()
//   textSize(t, text, w, h), font(), fontMaxWidth(f), fontHeight(f)
#include <cstdint>
#include <string>

#include "shared/graphics2d/gfx_mode.h"

template <class B>
struct Graphics2DCommands {
    using Text = typename B::Text;
    using Str = typename Text::Str;
    using Buffer = typename B::Buffer;
    using Target = typename B::Target;
    using Gamma = typename B::Gamma;

    // ---- Drivers and modes, counted from 1 by programs

    static int32_t driverIndex(int32_t driver) {
        if (driver < 1 || driver > B::driverCount()) {
            B::badIndex("Illegal graphics driver index");
            return -1;
        }
        return driver - 1;
    }

    static int32_t countGfxDrivers() { return B::driverCount(); }

    static Str* gfxDriverName(int32_t driver) {
        const int32_t index = driverIndex(driver);
        return Text::make(index >= 0 ? B::driverName(index) : std::string());
    }

    static void setGfxDriver(int32_t driver) {
        const int32_t index = driverIndex(driver);
        if (index >= 0) B::selectDriver(index);
    }

    // The listed mode of a mode number; false (after the binding's policy)
    // when there is none.
    static bool listedMode(int32_t mode, GfxMode& m) {
        if (mode < 1 || mode > B::listedModeCount()) {
            B::badIndex("Illegal graphics mode index");
            return false;
        }
        m = B::listedMode(mode - 1);
        return true;
    }

    // GfxModeWidth, GfxModeHeight, GfxModeDepth, GfxModeFormat and GfxMode3D
    // (flags is k3D or 0): a value of the listed mode, 0 without one.
    template <int32_t GfxMode::*Value>
    static int32_t gfxModeValue(int32_t mode) {
        GfxMode m;
        return listedMode(mode, m) ? m.*Value : 0;
    }

    // Asks the driver directly, not the list.
    static int32_t modeExists(const GfxMode& wanted) {
        const int32_t count = B::modeCount();
        for (int32_t i = 0; i < count; ++i)
            if (wanted.matches(B::modeInfo(i), B::kZeroMatchesAny)) return 1;
        return 0;
    }

    // With a format where the runtime has formats (B::kModeFormats).
    template <class... Format>
    static int32_t gfxModeExists(int32_t width, int32_t height, int32_t depth, Format... format) {
        return modeExists(GfxMode{width, height, depth, format...});
    }

    static int32_t gfxMode3DExists(int32_t width, int32_t height, int32_t depth) {
        return modeExists({width, height, depth, 0, GfxMode::k3D});
    }

    // ---- Presentation and gamma

    static void flip(int32_t vwait) {
        B::display()->flip(vwait != 0);
        B::presented();
    }

    static void setGamma(int32_t red, int32_t green, int32_t blue, Gamma toRed, Gamma toGreen, Gamma toBlue) {
        B::display()->setGamma(red, green, blue, B::gammaLevel(toRed), B::gammaLevel(toGreen), B::gammaLevel(toBlue));
    }

    static void updateGamma(int32_t calibrate) { B::display()->updateGamma(calibrate != 0); }

    template <int Channel>
    static Gamma gamma(int32_t value) {
        Gamma out[3];
        B::display()->getGamma(value, value, value, &out[0], &out[1], &out[2]);
        return out[Channel];
    }

    // ---- Buffers and pixels

    static int32_t handleOf(const void* p) { return static_cast<int32_t>(reinterpret_cast<intptr_t>(p)); }

    static int32_t frontBuffer() { return handleOf(B::frontBuffer()); }

    static int32_t backBuffer() { return handleOf(B::backBuffer()); }

    static int32_t graphicsBuffer() { return handleOf(B::currentBuffer()); }

    static int32_t loadBuffer(int32_t handle, Str* file) {
        const std::string name = Text::take(file);
        Buffer* b = B::namedBuffer(handle);
        return b && B::loadInto(b, name) ? 1 : 0;
    }

    static int32_t saveBuffer(int32_t handle, Str* file) {
        const std::string name = Text::take(file);
        Buffer* b = B::namedBuffer(handle);
        return b && B::saveTo(b, name) ? 1 : 0;
    }

    static void lockBuffer(int32_t handle) {
        if (Buffer* b = B::bufferArg(handle)) B::lock(b);
    }

    static void unlockBuffer(int32_t handle) {
        if (Buffer* b = B::bufferArg(handle)) B::unlock(b);
    }

    static int32_t readPixel(int32_t x, int32_t y, int32_t handle) {
        Buffer* b = B::bufferArg(handle);
        return b ? static_cast<int32_t>(B::readPixel(b, x, y)) : 0;
    }

    static void writePixel(int32_t x, int32_t y, int32_t argb, int32_t handle) {
        if (Buffer* b = B::bufferArg(handle)) B::writePixel(b, x, y, static_cast<uint32_t>(argb));
    }

    static int32_t readPixelFast(int32_t x, int32_t y, int32_t handle) {
        Buffer* b = B::pixelBuffer(handle);
        return b ? static_cast<int32_t>(B::readPixelFast(b, x, y)) : 0;
    }

    static void writePixelFast(int32_t x, int32_t y, int32_t argb, int32_t handle) {
        if (Buffer* b = B::pixelBuffer(handle)) B::writePixelFast(b, x, y, static_cast<uint32_t>(argb));
    }

    static void copyPixel(int32_t sx, int32_t sy, int32_t srcHandle, int32_t dx, int32_t dy, int32_t dstHandle) {
        Buffer* src = B::pixelBuffer(srcHandle);
        Buffer* dst = B::pixelBuffer(dstHandle);
        if (src && dst) B::copyPixel(src, sx, sy, dst, dx, dy);
    }

    static void copyPixelFast(int32_t sx, int32_t sy, int32_t srcHandle, int32_t dx, int32_t dy, int32_t dstHandle) {
        Buffer* src = B::pixelBuffer(srcHandle);
        Buffer* dst = B::pixelBuffer(dstHandle);
        if (src && dst) B::copyPixelFast(src, sx, sy, dst, dx, dy);
    }

    static void copyRect(int32_t sx, int32_t sy, int32_t w, int32_t h, int32_t dx, int32_t dy, int32_t srcHandle,
                         int32_t dstHandle) {
        Buffer* src = B::bufferArg(srcHandle);
        Buffer* dst = B::bufferArg(dstHandle);
        if (src && dst) B::copyRect(src, sx, sy, w, h, dst, dx, dy);
    }

    // ---- Drawing, colours and text

    // Red, green and blue as the program gives them, unmasked: a value above
    // 255 carries into the channel above it.
    static uint32_t compose(int32_t red, int32_t green, int32_t blue) {
        return (((B::kAlphaFill | static_cast<uint32_t>(red)) << 8 | static_cast<uint32_t>(green)) << 8) |
               static_cast<uint32_t>(blue);
    }

    static void color(int32_t red, int32_t green, int32_t blue) {
        if (Target* t = B::drawTarget()) B::setColor(t, compose(red, green, blue));
    }

    static void clsColor(int32_t red, int32_t green, int32_t blue) {
        if (Buffer* b = B::stateTarget()) B::setClsColor(b, compose(red, green, blue));
    }

    static void origin(int32_t x, int32_t y) {
        if (Buffer* b = B::stateTarget()) B::setOrigin(b, x, y);
    }

    static void viewport(int32_t x, int32_t y, int32_t w, int32_t h) {
        if (Target* t = B::drawTarget()) B::setViewport(t, x, y, w, h);
    }

    static void cls() {
        if (Target* t = B::drawTarget()) B::cls(t);
    }

    static void plot(int32_t x, int32_t y) {
        if (Target* t = B::drawTarget()) B::painter(t)->plot(B::atX(t, x), B::atY(t, y));
    }

    static void line(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
        if (Target* t = B::drawTarget())
            B::painter(t)->line(B::atX(t, x1), B::atY(t, y1), B::atX(t, x2), B::atY(t, y2));
    }

    static void rect(int32_t x, int32_t y, int32_t w, int32_t h, int32_t solid) {
        if (Target* t = B::drawTarget()) B::painter(t)->rect(B::atX(t, x), B::atY(t, y), w, h, solid != 0);
    }

    static void oval(int32_t x, int32_t y, int32_t w, int32_t h, int32_t solid) {
        if (Target* t = B::drawTarget()) B::painter(t)->oval(B::atX(t, x), B::atY(t, y), w, h, solid != 0);
    }

    // Centred text moves left by half its width and up by half its height.
    static void text(int32_t x, int32_t y, Str* str, int32_t centreX, int32_t centreY) {
        const std::string s = Text::take(str);
        Target* t = B::drawTarget();
        if (!t) return;
        if (centreX || centreY) {
            int32_t w = 0, h = 0;
            B::textSize(t, s, &w, &h);
            if (centreX) x -= w / 2;
            if (centreY) y -= h / 2;
        }
        B::painter(t)->text(B::atX(t, x), B::atY(t, y), s);
    }

    static void getColor(int32_t x, int32_t y) {
        if (Target* t = B::drawTarget()) B::setColor(t, B::colorAt(t, x, y));
    }

    template <int Shift>
    static int32_t colorComponent() {
        return static_cast<int32_t>((B::drawColor() >> Shift) & 255);
    }

    static int32_t stringWidth(Str* str) {
        const std::string s = Text::take(str);
        int32_t w = 0, h = 0;
        if (Target* t = B::drawTarget()) B::textSize(t, s, &w, &h);
        return w;
    }

    static int32_t stringHeight(Str* str) {
        const std::string s = Text::take(str);
        int32_t w = 0, h = 0;
        if (Target* t = B::drawTarget()) B::textSize(t, s, &w, &h);
        return h;
    }

    static int32_t fontWidth() {
        auto* f = B::font();
        return f ? B::fontMaxWidth(f) : 0;
    }

    static int32_t fontHeight() {
        auto* f = B::font();
        return f ? B::fontHeight(f) : 0;
    }
};
