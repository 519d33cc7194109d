/*
 * Supplies the static functions, types and constants that the Graphics2DCommands template is
 * instantiated with at the end. The struct holds no data of its own: a call reads graphicsState
 * afresh and goes on to graphicsHost(), the open gxGraphics or a canvas. Buffer handles are first
 * resolved by bufferArg, namedBuffer or pixelBuffer, and the resulting canvas is then handed to
 * the lock, pixel and copy functions, which use it without testing for null. The device queries
 * and buffer getters go through graphicsState.gfx, so a device must be open when they are called.
 */
#pragma once
// Main's binding of the 2D graphics commands (shared/graphics2d): the
// current canvas of the module's graphics draws and keeps the drawing state
// (origin, viewport and clipping are the canvas's own); a buffer handle is
// looked up among the device's canvases, and an index out of range is an
// error in debug runs only. Colours and the font are the module's too, so
// that they carry over to the next buffer.
#include <string>

#include "runtime/core/lang/main_text.h"
#include "runtime/platform/graphics/graphics_host.h"
#include "runtime/platform/graphics/graphics_state.h"
#include "runtime/platform/graphics/gxcanvas.h"
#include "runtime/platform/graphics/gxfont.h"
#include "runtime/platform/graphics/gxgraphics.h"
#include "shared/graphics2d/graphics2d_signatures.h"
#include "shared/run/errors.h"

// Buffer and Target are both gxCanvas, so painter returns its argument and atX and atY pass
// coordinates through unchanged. Adding the origin here as well would shift everything twice.
struct MainGraphics2D {
    using Text = MainText;
    using Buffer = gxCanvas;
    using Target = gxCanvas;
    using Gamma = float;
    static constexpr bool kZeroMatchesAny = false;
    static constexpr uint32_t kAlphaFill = 0;

    // Outside debug runs this does nothing and returns, so the caller must be ready to go on with
    // the bad index.
    static void badIndex(const char* message) {
        if (debugMode) runtimePanic(message);
    }

    // ---- Drivers and modes
    static int driverCount() { return graphicsHost().numGraphicsDrivers(); }
    static std::string driverName(int index) {
        std::string name;
        int is3D = 0;
        graphicsHost().graphicsDriverInfo(index, &name, &is3D);
        return name;
    }
    // The listed modes belong to the driver chosen before, so they are dropped and listedModeCount
    // gives 0 until the list is built again. The open device is not touched; the choice counts for
    // later mode queries and openings.
    static void selectDriver(int index) {
        graphicsState.driver = index;
        graphicsState.modes.clear();
    }
    static int modeCount() { return graphicsHost().numGraphicsModes(graphicsState.driver); }
    static GfxMode modeInfo(int index) {
        GfxMode m;
        int is3D = 0;
        graphicsHost().graphicsModeInfo(graphicsState.driver, index, &m.width, &m.height, &m.depth, &is3D);
        m.flags = is3D ? GfxMode::k3D : 0;
        return m;
    }
    static int listedModeCount() { return static_cast<int>(graphicsState.modes.size()); }
    // The index is not checked: it must lie from 0 to listedModeCount() - 1.
    static GfxMode listedMode(int index) { return graphicsState.modes[index]; }

    // ---- Presentation and gamma
    static gxGraphics* display() { return graphicsState.gfx; }
    static float gammaLevel(float v) {
        // The test is negated so that NaN, which fails every comparison, also gives 0. Thus -3 and
        // NaN become 0, 300 becomes 255 and 128.5 stays.
        if (!(v >= 0)) return 0;
        return v > 255 ? 255 : v;
    }
    // The window system is serviced after each frame; a closed window ends the program.
    static void presented() {
        if (!graphicsHost().idle()) runtimeEndQuietly();
    }

    // ---- Buffers and pixels
    static gxCanvas* bufferArg(int handle) { return ::bufferArg(handle); }
    // Unlike bufferArg, this does not take 0 as the current buffer: 0 is looked up like any other
    // handle.
    static gxCanvas* namedBuffer(int handle) { return liveBuffer(handle); }
    // The fast commands skip the debug checks, but a handle that is not a
    // live buffer is still ignored rather than written through.
    static gxCanvas* pixelBuffer(int handle) {
        gxCanvas* current = graphicsState.buffer;
        // A handle is the canvas's address cut down to int. Comparing it with the current buffer
        // first spares the device search in the commonest fast case, where a program names the
        // buffer it already draws to.
        if (!handle || handle == static_cast<int>(reinterpret_cast<intptr_t>(current))) return current;
        return graphicsState.gfx->findCanvas(handle);
    }
    static gxCanvas* frontBuffer() { return graphicsState.gfx->getFrontCanvas(); }
    static gxCanvas* backBuffer() { return graphicsState.gfx->getBackCanvas(); }
    static gxCanvas* currentBuffer() { return graphicsState.buffer; }
    // Locks are counted by the canvas, so they may nest, and the surface is released by the unlock
    // that matches the first lock. Both calls also withdraw any gxFastPixels window on offer.
    static void lock(gxCanvas* c) { c->lock(); }
    static void unlock(gxCanvas* c) { c->unlock(); }
    static bool loadInto(gxCanvas* dest, const std::string& file);
    static bool saveTo(gxCanvas* c, const std::string& file) { return saveCanvasBmp(c, file); }
    // The canvas adds its origin and takes the lock itself, so no earlier lock is needed. A
    // position outside reads as the canvas's mask colour.
    static uint32_t readPixel(gxCanvas* c, int x, int y) { return c->getPixel(x, y); }
    static void writePixel(gxCanvas* c, int x, int y, uint32_t argb) { c->setPixel(x, y, argb); }
    // Takes no lock and adds no origin: it relies on a lock already held, and gives 0 where the
    // canvas has no locked address for the position.
    static uint32_t readPixelFast(gxCanvas* c, int x, int y) { return c->getPixelFast(x, y); }
    static void writePixelFast(gxCanvas* c, int x, int y, uint32_t argb) { c->setPixelFast(x, y, argb); }
    // The command names the source first, but the canvas method runs on the destination and takes
    // its own position first, so the arguments change order here.
    static void copyPixel(gxCanvas* src, int sx, int sy, gxCanvas* dst, int dx, int dy) {
        dst->copyPixel(dx, dy, src, sx, sy);
    }
    static void copyPixelFast(gxCanvas* src, int sx, int sy, gxCanvas* dst, int dx, int dy) {
        dst->copyPixelFast(dx, dy, src, sx, sy);
    }
    // The final true asks for a solid copy, so pixels in the source's mask colour are copied too.
    // The blit also applies the destination's origin and viewport and the source's handle.
    static void copyRect(gxCanvas* src, int sx, int sy, int w, int h, gxCanvas* dst, int dx, int dy) {
        dst->blit(dx, dy, src, sx, sy, w, h, true);
    }

    // ---- Drawing: the canvas applies origin and viewport itself
    static gxCanvas* drawTarget() { return graphicsState.buffer; }
    static gxCanvas* stateTarget() { return graphicsState.buffer; }
    static gxCanvas* painter(gxCanvas* c) { return c; }
    static int atX(gxCanvas*, int x) { return x; }
    static int atY(gxCanvas*, int y) { return y; }
    // The colour is stored twice: the canvas draws with its copy at once, and selectBuffer gives
    // the module's copy to the next buffer. Setting just one would lose the colour at a buffer
    // change or delay it until then.
    static void setColor(gxCanvas* c, uint32_t argb) {
        graphicsState.color = argb;
        c->setColor(argb);
    }
    static void setClsColor(gxCanvas* c, uint32_t argb) {
        graphicsState.clsColor = argb;
        c->setClsColor(argb);
    }
    static void setOrigin(gxCanvas* c, int x, int y) { c->setOrigin(x, y); }
    static void setViewport(gxCanvas* c, int x, int y, int w, int h) { c->setViewport(x, y, w, h); }
    static void cls(gxCanvas* c) { c->cls(); }
    static uint32_t colorAt(gxCanvas* c, int x, int y) { return c->getPixel(x, y); }
    // Asks the canvas, not graphicsState.color, because the two can differ: the canvas forces
    // alpha to 255, turning 0x00FF8000 into 0xFFFF8000, while the module keeps the value as given.
    static uint32_t drawColor() { return graphicsState.buffer->getColor(); }
    // Measures with the module's font, so the canvas argument has no influence on the result.
    static void textSize(gxCanvas*, const std::string& text, int32_t* w, int32_t* h) {
        *w = graphicsState.font->getWidth(text);
        *h = graphicsState.font->getHeight();
    }
    static gxFont* font() { return graphicsState.font; }
    static int fontMaxWidth(gxFont* f) { return f->getMaxWidth(); }
    static int fontHeight(gxFont* f) { return f->getHeight(); }

    // ---- The commands carried out here (mode_commands, driver_commands,
    // buffer_commands), and the signatures of this runtime's own
    static void graphics(int width, int height, int depth, int mode);
    static void endGraphics();
    static int countGfxModes();
    static int graphicsWidth() { return graphicsState.gfx->getWidth(); }
    static int graphicsHeight() { return graphicsState.gfx->getHeight(); }
    static int graphicsDepth() { return graphicsState.gfx->getDepth(); }
    static int scanLine() { return graphicsState.gfx->getScanLine(); }
    static void vwait(int frames);
    static int availVidMem() { return graphicsState.gfx->getAvailVidmem(); }
    static int totalVidMem() { return graphicsState.gfx->getTotalVidmem(); }
    static void setBuffer(int handle);
    static void setFont(int handle);
    static void* fastReadEntry();
    static void* fastWriteEntry();

    static constexpr bool kModeFormats = false;
    static constexpr const char* kGraphics = "Graphics%width%height%depth=0%mode=0";
    static constexpr const char* kGfxModeExists = "%GfxModeExists%width%height%depth";
    static constexpr const char* kSetGamma = "SetGamma%src_red%src_green%src_blue#dest_red#dest_green#dest_blue";
    static constexpr const char* kGammaRed = "#GammaRed%red";
    static constexpr const char* kGammaGreen = "#GammaGreen%green";
    static constexpr const char* kGammaBlue = "#GammaBlue%blue";
    static constexpr const char* kSetBuffer = "SetBuffer%buffer";
    static constexpr const char* kLoadBuffer = "%LoadBuffer%buffer$bmpfile";
    static constexpr const char* kSaveBuffer = "%SaveBuffer%buffer$bmpfile";
    // The default of 0 is the handle that pixelBuffer and bufferArg resolve to the current buffer.
    static constexpr const char* kWritePixel = "WritePixel%x%y%argb%buffer=0";
    static constexpr const char* kWritePixelFast = "WritePixelFast%x%y%argb%buffer=0";
    static constexpr const char* kCopyPixel = "CopyPixel%src_x%src_y%src_buffer%dest_x%dest_y%dest_buffer=0";
    static constexpr const char* kCopyPixelFast = "CopyPixelFast%src_x%src_y%src_buffer%dest_x%dest_y%dest_buffer=0";
    static constexpr const char* kCopyRect =
        "CopyRect%source_x%source_y%width%height%dest_x%dest_y%src_buffer=0%dest_buffer=0";
    static constexpr const char* kText = "Text%x%y$text%centre_x=0%centre_y=0";
};

using MainGraphics2DCommands = Graphics2DCommands<MainGraphics2D>;
