#pragma once
// The signatures of the 2D graphics commands that both runtimes have, in
// groups that each runtime registers whole: a runtime calls
// registerGraphics2D<B>(add, {groups...}) in its own order and registers the
// commands only it has between the calls. Besides what
// graphics2d_commands.h asks of it, the binding B gives:
//   the commands it carries out its own way:
//     graphics(width, height, depth, mode or flags), endGraphics(),
//     countGfxModes(), graphicsWidth(), graphicsHeight(), graphicsDepth(),
//     scanLine(), vwait(frames), availVidMem(), totalVidMem(),
//     setBuffer(handle)
//   kModeFormats        whether GfxModeExists takes a pixel format
//   fastReadEntry(), fastWriteEntry()
//                       optional: its own entries for ReadPixelFast and
//                       WritePixelFast in place of the ordinary ones
//   kGraphics, kGfxModeExists, kSetGamma, kGammaRed, kGammaGreen,
//   kGammaBlue, kSetBuffer, kLoadBuffer, kSaveBuffer, kWritePixel,
//   kWritePixelFast, kCopyPixel, kCopyPixelFast, kCopyRect, kText
//                       the signatures that differ between the runtimes
#include <cstdint>
#include <initializer_list>

#include "shared/graphics2d/graphics2d_commands.h"
#include "shared/run/command_thunk.h"

enum class Graphics2DGroup {
    graphics,
    endGraphics,
    drivers,       // CountGfxDrivers to GfxModeDepth
    graphicsSize,  // GraphicsWidth, GraphicsHeight, GraphicsDepth
    vidMem,        // AvailVidMem, TotalVidMem
    scanLine,      // ScanLine, VWait
    flip,
    gamma,  // SetGamma, UpdateGamma, GammaRed, GammaGreen, GammaBlue
    frontBuffer,
    backBuffer,
    setBuffer,  // SetBuffer, GraphicsBuffer
    loadSave,   // LoadBuffer, SaveBuffer
    locks,      // LockBuffer, UnlockBuffer
    readPixel,
    writePixel,
    readPixelFast,
    writePixelFast,
    copyPixels,  // CopyPixel, CopyPixelFast
    copyRect,
    originViewport,  // Origin, Viewport
    color,
    getColor,  // GetColor, ColorRed, ColorGreen, ColorBlue
    clsColor,
    setFont,
    shapes,    // Cls, Plot, Line, Rect, Oval, Text
    fontSize,  // FontWidth, FontHeight
};

template <class B>
struct Graphics2DSignatures {
    using C = Graphics2DCommands<B>;
    using G = Graphics2DGroup;

    static void registerGroup(SymbolAdder add, Graphics2DGroup group) {
        switch (group) {
        case G::graphics: return registerCommand<&B::graphics>(add, B::kGraphics);
        case G::endGraphics: return registerCommand<&B::endGraphics>(add, "EndGraphics");
        case G::drivers:
            registerCommand<C::countGfxDrivers>(add, "%CountGfxDrivers");
            registerCommand<C::gfxDriverName>(add, "$GfxDriverName%driver");
            registerCommand<C::setGfxDriver>(add, "SetGfxDriver%driver");
            registerCommand<&B::countGfxModes>(add, "%CountGfxModes");
            if constexpr (B::kModeFormats) registerCommand<C::template gfxModeExists<int32_t>>(add, B::kGfxModeExists);
            else registerCommand<C::template gfxModeExists<>>(add, B::kGfxModeExists);
            registerCommand<C::template gfxModeValue<&GfxMode::width>>(add, "%GfxModeWidth%mode");
            registerCommand<C::template gfxModeValue<&GfxMode::height>>(add, "%GfxModeHeight%mode");
            registerCommand<C::template gfxModeValue<&GfxMode::depth>>(add, "%GfxModeDepth%mode");
            return;
        case G::graphicsSize:
            registerCommand<&B::graphicsWidth>(add, "%GraphicsWidth");
            registerCommand<&B::graphicsHeight>(add, "%GraphicsHeight");
            registerCommand<&B::graphicsDepth>(add, "%GraphicsDepth");
            return;
        case G::vidMem:
            registerCommand<&B::availVidMem>(add, "%AvailVidMem");
            registerCommand<&B::totalVidMem>(add, "%TotalVidMem");
            return;
        case G::scanLine:
            registerCommand<&B::scanLine>(add, "%ScanLine");
            registerCommand<&B::vwait>(add, "VWait%frames=1");
            return;
        case G::flip: return registerCommand<C::flip>(add, "Flip%vwait=1");
        case G::gamma:
            registerCommand<C::setGamma>(add, B::kSetGamma);
            registerCommand<C::updateGamma>(add, "UpdateGamma%calibrate=0");
            registerCommand<C::template gamma<0>>(add, B::kGammaRed);
            registerCommand<C::template gamma<1>>(add, B::kGammaGreen);
            registerCommand<C::template gamma<2>>(add, B::kGammaBlue);
            return;
        case G::frontBuffer: return registerCommand<C::frontBuffer>(add, "%FrontBuffer");
        case G::backBuffer: return registerCommand<C::backBuffer>(add, "%BackBuffer");
        case G::setBuffer:
            registerCommand<&B::setBuffer>(add, B::kSetBuffer);
            registerCommand<C::graphicsBuffer>(add, "%GraphicsBuffer");
            return;
        case G::loadSave:
            registerCommand<C::loadBuffer>(add, B::kLoadBuffer);
            registerCommand<C::saveBuffer>(add, B::kSaveBuffer);
            return;
        case G::locks:
            registerCommand<C::lockBuffer>(add, "LockBuffer%buffer=0");
            registerCommand<C::unlockBuffer>(add, "UnlockBuffer%buffer=0");
            return;
        case G::readPixel: return registerCommand<C::readPixel>(add, "%ReadPixel%x%y%buffer=0");
        case G::writePixel: return registerCommand<C::writePixel>(add, B::kWritePixel);
        case G::readPixelFast: return add("%ReadPixelFast%x%y%buffer=0", readPixelFastEntry());
        case G::writePixelFast: return add(B::kWritePixelFast, writePixelFastEntry());
        case G::copyPixels:
            registerCommand<C::copyPixel>(add, B::kCopyPixel);
            registerCommand<C::copyPixelFast>(add, B::kCopyPixelFast);
            return;
        case G::copyRect: return registerCommand<C::copyRect>(add, B::kCopyRect);
        case G::originViewport:
            registerCommand<C::origin>(add, "Origin%x%y");
            registerCommand<C::viewport>(add, "Viewport%x%y%width%height");
            return;
        case G::color: return registerCommand<C::color>(add, "Color%red%green%blue");
        case G::getColor:
            registerCommand<C::getColor>(add, "GetColor%x%y");
            registerCommand<C::template colorComponent<16>>(add, "%ColorRed");
            registerCommand<C::template colorComponent<8>>(add, "%ColorGreen");
            registerCommand<C::template colorComponent<0>>(add, "%ColorBlue");
            return;
        case G::clsColor: return registerCommand<C::clsColor>(add, "ClsColor%red%green%blue");
        case G::setFont: return registerCommand<&B::setFont>(add, "SetFont%font");
        case G::shapes:
            registerCommand<C::cls>(add, "Cls");
            registerCommand<C::plot>(add, "Plot%x%y");
            registerCommand<C::line>(add, "Line%x1%y1%x2%y2");
            registerCommand<C::rect>(add, "Rect%x%y%width%height%solid=1");
            registerCommand<C::oval>(add, "Oval%x%y%width%height%solid=1");
            registerCommand<C::text>(add, B::kText);
            return;
        case G::fontSize:
            registerCommand<C::fontWidth>(add, "%FontWidth");
            registerCommand<C::fontHeight>(add, "%FontHeight");
            return;
        }
    }

private:
    static void* readPixelFastEntry() {
        if constexpr (requires { B::fastReadEntry(); }) return B::fastReadEntry();
        else return command<C::readPixelFast>();
    }

    static void* writePixelFastEntry() {
        if constexpr (requires { B::fastWriteEntry(); }) return B::fastWriteEntry();
        else return command<C::writePixelFast>();
    }
};

// Registers the groups in the order given.
template <class B>
void registerGraphics2D(SymbolAdder add, std::initializer_list<Graphics2DGroup> groups) {
    for (Graphics2DGroup group : groups) Graphics2DSignatures<B>::registerGroup(add, group);
}
