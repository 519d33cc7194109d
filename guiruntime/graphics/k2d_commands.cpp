// The K2D graphics commands: Launcher's binding of the 2D commands
// (shared/graphics2d) over the current 2D driver and K2DBuffers, the
// commands of its own (screens, the desktop buffer, locked memory as a
// bank, the pointer of a canvas) and the module that holds their state.
// The commands draw into the current buffer through the driver and add the
// buffer's origin themselves; a buffer handle that is not a live buffer is
// ignored, a driver or mode number out of range is an error.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "guiruntime/bank/launcher_bank.h"
#include "guiruntime/errors/launcher_errors.h"
#include "guiruntime/event/event_driver.h"
#include "guiruntime/event/event_filter.h"
#include "guiruntime/font/krfont.h"
#include "guiruntime/graphics/driver2d.h"
#include "guiruntime/graphics/k2d_buffer.h"
#include "guiruntime/graphics/krcanvas.h"
#include "guiruntime/graphics/krgraphics.h"
#include "guiruntime/graphics/screens.h"
#include "guiruntime/link/movie_registrars.h"
#include "guiruntime/program/program_text.h"
#include "guiruntime/string/krstring.h"
#include "guiruntime/string/launcher_text.h"
#include "hostlayer/base/path_resolver.h"
#include "shared/graphics2d/graphics2d_signatures.h"
#include "shared/graphics2d/locked_pixels.h"
#include "shared/graphics2d/mouse_speed.h"
#include "shared/run/command_thunk.h"

namespace {

// The screen opened by Graphics, or the desktop screen while no mode is open. It can be null, so
// the pointer and mouse commands test it first.
KRScreen* screen = nullptr;
// The buffer over the opened screen's graphics. Being non-null is what tells endGraphics that
// there is a mode to close.
K2DBuffer* graphicsBuffer = nullptr;
// The flags of the open mode, kept so that endGraphics can tell a windowed screen from a full one.
int32_t screenFlags = 0;
K2DBuffer* desktopBuffer = nullptr;

KRGrDriver2D* driver() {
    return current2DDriver();
}

// The current buffer made current in the driver too; null when there is none.
K2DBuffer* drawing() {
    // A buffer created while no 2D driver was current has no context. That case, like a missing
    // driver, counts as having nothing to draw into.
    K2DBuffer* b = k2d::currentBuffer();
    return b && b->context && driver() ? b : nullptr;
}

KRScreen* theScreen() {
    return castScreen(screen, "Screen");
}

// Bits come from whole bytes per pixel: formats 1 and 2 both give 16, format 3 gives 24, and a
// format outside 1 to 7 gives 0.
int depthOf(int32_t format) {
    return 8 * formatBytes(format);
}

// The sum is made in 64 bits because a program may pass any int, and a signed 32-bit overflow
// would be undefined.
int32_t ox(K2DBuffer* b, int x) {
    return static_cast<int32_t>(int64_t{x} + b->originX);
}

int32_t oy(K2DBuffer* b, int y) {
    return static_cast<int32_t>(int64_t{y} + b->originY);
}

// The locked memory of a buffer at (x, y); null when the buffer is not locked
// or the point lies outside it, where the fast commands do nothing.
uint8_t* lockedAt(K2DBuffer* b, int x, int y) {
    if (b->lockCount == 0) return nullptr;
    // The point is used as given: unlike placed(), this does not add the buffer's origin.
    return lockedPixelAt(b->lockedPixels, b->lockedPitch, formatBytes(b->lockedFormat), b->graphics->width,
                         b->graphics->height, x, y);
}

// Supplies the shared command templates with the types, signatures and static functions by which
// they reach this runtime's screens, buffers and driver. It holds no state itself; that lives in
// the variables above and in each K2DBuffer.
struct LauncherGraphics2D {
    using Text = LauncherText;
    using Buffer = K2DBuffer;
    using Target = K2DBuffer;
    using Gamma = int32_t;
    static constexpr bool kZeroMatchesAny = true;
    static constexpr uint32_t kAlphaFill = 0xFFFFFF00u;

    static void badIndex(const char* message) { raiseError(message); }

    // ---- Drivers (the graphics configurations) and modes
    static int driverCount() { return 3; }
    // The index is not checked here and must be 0 to 2. A change to the list has to be matched in
    // driverCount().
    static std::string driverName(int index) {
        static const char* const names[] = {"Native", "OpenGL", "DirectDraw"};
        return names[index];
    }
    // Everything drawn through the old driver is let go before its modules stop, because the
    // buffers hold contexts that the old driver created.
    static void selectDriver(int index) {
        const std::string config = driverName(index);
        endGraphics();
        // endGraphics clears the current buffer only if it is the graphics buffer. An image or
        // canvas buffer could still be current, so it is cleared here as well.
        k2d::setBuffer(nullptr);
        // All four subsystems get the same configuration name, so that screens, canvases and the
        // 2D driver match each other.
        for (const char* subsystem : {"Screen", "Canvas", "Graphics", "GrDriver2D"})
            selectConfig(subsystem, config.c_str());
        stopSubsystemModules();
        startSelectedModules();
    }
    static int modeCount() { return gfxModeCount(); }
    static GfxMode modeInfo(int index) {
        GfxMode m;
        gfxModeInfo(index, &m.width, &m.height, &m.format);
        // The mode list gives a format but no depth, so the depth is worked out from the pixel
        // size.
        m.depth = depthOf(m.format);
        return m;
    }
    static int listedModeCount() { return gfxModeCount(); }
    static GfxMode listedMode(int index) { return modeInfo(index); }

    // ---- Presentation and gamma
    static KRScreen* display() { return theScreen(); }
    static int32_t gammaLevel(int32_t v) { return v; }
    static void presented() {}

    // ---- Buffers and pixels
    static K2DBuffer* bufferArg(int handle) { return k2d::bufferOf(handle); }
    static K2DBuffer* namedBuffer(int handle) { return k2d::bufferOf(handle); }
    static K2DBuffer* pixelBuffer(int handle) { return k2d::bufferOf(handle); }
    // One buffer stands for both front and back, so drawing to either reaches the same graphics.
    // Both are null while no mode is open.
    static K2DBuffer* frontBuffer() { return graphicsBuffer; }
    static K2DBuffer* backBuffer() { return graphicsBuffer; }
    static K2DBuffer* currentBuffer() { return k2d::currentBuffer(); }

    // The locked memory shows as the buffer's bank.
    static void lock(K2DBuffer* b) {
        // Only the first of several nested locks reaches the graphics; the others just count.
        // After lock, lock, unlock the count is 1 and the pointer, pitch and format still hold.
        if (b->lockCount++ == 0) {
            uint8_t* pixels;
            b->graphics->lock(&pixels, &b->lockedPitch, &b->lockedFormat);
            b->lockedPixels = pixels;
            // The bank covers whole rows including their padding: a pitch of 2560 and a height of
            // 480 give 1228800 bytes. The product is made in 64 bits and capped, since the bank
            // takes a 32-bit size.
            const int64_t bytes = int64_t{b->lockedPitch} * b->graphics->height;
            b->lockBank->view(reinterpret_cast<char*>(pixels), static_cast<int32_t>(std::min<int64_t>(bytes, INT32_MAX)));
        }
    }
    static void unlock(K2DBuffer* b) {
        // An unlock without a lock is ignored, which keeps the count from going below 0 and the
        // next lock from being miscounted.
        if (b->lockCount <= 0) return;
        if (--b->lockCount == 0) {
            b->graphics->unlock();
            // The program may still hold the bank's handle, so the bank is emptied along with the
            // pointer; otherwise it would go on showing memory that is no longer locked.
            b->lockedPixels = nullptr;
            b->lockBank->view(nullptr, 0);
        }
    }

    // The picture scaled to the buffer's size.
    static bool loadInto(K2DBuffer* b, const std::string& file) {
        KRRef<KRGraphics> pixmap = adopted(loadPixmap(file.c_str()));
        if (!pixmap) return false;
        KRGraphics* g = b->graphics;
        if (pixmap->width != g->width || pixmap->height != g->height) {
            // A 2 by 2 matrix with only the scale factors set: a 100 by 50 picture for a 200 by
            // 200 buffer gets 2 across and 4 down, so proportions are not kept.
            const float m[4] = {float(g->width) / pixmap->width, 0, 0, float(g->height) / pixmap->height};
            pixmap = adopted(transformPixmap(pixmap, m, true, 0, nullptr, nullptr));
            if (!pixmap) return false;
        }
        // A scaled picture may come out a pixel larger than the buffer.
        g->blit(0, 0, std::min(pixmap->width, g->width), std::min(pixmap->height, g->height), pixmap, 0, 0, 0);
        return true;
    }
    static bool saveTo(K2DBuffer* b, const std::string& file) { return k2d::saveBuffer(b, file.c_str()); }

    // ReadPixel and its kin add the origin and clip to the whole buffer;
    // outside it a read gives the cls colour.
    static bool placed(K2DBuffer* b, int x, int y, int32_t* px, int32_t* py) {
        // In 64 bits a far coordinate cannot wrap back into the buffer: x 2147483647 with origin
        // 10 gives 2147483657 and is refused. On false the outputs stay unset, so callers must
        // return without using them.
        const int64_t wx = int64_t{x} + b->originX, wy = int64_t{y} + b->originY;
        if (wx < 0 || wy < 0 || wx >= b->graphics->width || wy >= b->graphics->height) return false;
        *px = static_cast<int32_t>(wx), *py = static_cast<int32_t>(wy);
        return true;
    }
    static uint32_t readPixel(K2DBuffer* b, int x, int y) {
        int32_t px, py;
        if (!placed(b, x, y, &px, &py)) return b->clsColor;
        // The graphics is locked for this one pixel. The fast variants avoid that cost by using
        // memory the program has already locked.
        GraphicsLock l(b->graphics);
        return loadArgb(l.at(px, py), l.format);
    }
    static void writePixel(K2DBuffer* b, int x, int y, uint32_t argb) {
        int32_t px, py;
        if (!placed(b, x, y, &px, &py)) return;
        GraphicsLock l(b->graphics);
        storeArgb(l.at(px, py), l.format, argb);
    }
    static void copyPixel(K2DBuffer* s, int sx, int sy, K2DBuffer* d, int dx, int dy) {
        int32_t x1, y1, x2, y2;
        // Both points are tested before either graphics is locked, so a copy with one end outside
        // changes nothing.
        if (!placed(s, sx, sy, &x1, &y1) || !placed(d, dx, dy, &x2, &y2)) return;
        GraphicsLock from(s->graphics);
        GraphicsLock to(d->graphics);
        // The colour travels as ARGB, which lets the two buffers have different formats.
        storeArgb(to.at(x2, y2), to.format, loadArgb(from.at(x1, y1), from.format));
    }
    static uint32_t readPixelFast(K2DBuffer* b, int x, int y) {
        uint8_t* at = lockedAt(b, x, y);
        // An unlocked buffer or an outside point reads as 0 here, not as the cls colour that
        // readPixel gives.
        return at ? loadArgb(at, b->lockedFormat) : 0;
    }
    static void writePixelFast(K2DBuffer* b, int x, int y, uint32_t argb) {
        if (uint8_t* at = lockedAt(b, x, y)) storeArgb(at, b->lockedFormat, argb);
    }
    static void copyPixelFast(K2DBuffer* s, int sx, int sy, K2DBuffer* d, int dx, int dy) {
        uint8_t* from = lockedAt(s, sx, sy);
        uint8_t* to = lockedAt(d, dx, dy);
        if (from && to) storeArgb(to, d->lockedFormat, loadArgb(from, s->lockedFormat));
    }
    // CopyRect copies between whole buffers: no origin, no viewport.
    static void copyRect(K2DBuffer* s, int sx, int sy, int w, int h, K2DBuffer* d, int dx, int dy) {
        ClipRect dst = rectOf(dx, dy, w, h), src = rectOf(sx, sy, w, h);
        const ClipRect dstBounds{0, 0, d->graphics->width, d->graphics->height};
        const ClipRect srcBounds{0, 0, s->graphics->width, s->graphics->height};
        // The blit takes its size from dst alone, so each cut has to apply to both rectangles
        // alike, or the source would be read from the wrong place.
        if (!dstBounds.clipRectPair(dst, src) || !srcBounds.clipRectPair(src, dst)) return;
        d->graphics->blit(dst.x0, dst.y0, dst.x1 - dst.x0, dst.y1 - dst.y0, s->graphics, src.x0, src.y0, 0);
    }

    // ---- Drawing: through the driver, the buffer's origin added here
    static K2DBuffer* drawTarget() { return drawing(); }
    // Answers the current buffer even where drawing() gives null for want of a context or a
    // driver.
    static K2DBuffer* stateTarget() { return k2d::currentBuffer(); }
    static KRGrDriver2D* painter(K2DBuffer*) { return driver(); }
    static int32_t atX(K2DBuffer* b, int x) { return ox(b, x); }
    static int32_t atY(K2DBuffer* b, int y) { return oy(b, y); }
    static void setColor(K2DBuffer* b, uint32_t argb) {
        // The buffer keeps its own copy because cls changes the driver's colour and needs this
        // value to put it back.
        b->color = argb;
        driver()->setColor(argb);
    }
    static void setClsColor(K2DBuffer* b, uint32_t argb) { b->clsColor = argb; }
    // The driver is not told: the origin is added to coordinates on this side, so a change affects
    // later commands and leaves the viewport alone.
    static void setOrigin(K2DBuffer* b, int x, int y) { b->originX = x, b->originY = y; }
    // The viewport is cut to the buffer.
    static void setViewport(K2DBuffer* b, int x, int y, int w, int h) {
        const int32_t gw = b->graphics->width, gh = b->graphics->height;
        // The start is clamped first and the size is then cut to what remains: with a limit of
        // 640, start 600 and size 100 give size 40. A start of -10 with size 100 becomes 0 and
        // keeps size 100. The 64-bit sum keeps a huge size from overflowing.
        auto clampSpan = [](int32_t& at, int32_t& size, int32_t limit) {
            at = std::clamp(at, 0, limit);
            if (size < 0) size = 0;
            if (int64_t{at} + size > limit) size = limit - at;
        };
        clampSpan(x, w, gw);
        clampSpan(y, h, gh);
        driver()->setViewport({x, y, x + w, y + h});
    }
    static void cls(K2DBuffer* b) {
        // Only the viewport is cleared. Its corners are already positions in the graphics, so no
        // origin is added, and x1 and y1 lie just outside it.
        const ClipRect v = driver()->viewport();
        driver()->setColor(b->clsColor);
        driver()->rect(v.x0, v.y0, v.x1 - v.x0, v.y1 - v.y0, true);
        driver()->setColor(b->color);
    }
    // GetColor's colour: the pixel inside the viewport, the cls colour outside.
    static uint32_t colorAt(K2DBuffer* b, int x, int y) {
        const int32_t px = ox(b, x), py = oy(b, y);
        const ClipRect v = driver()->viewport();
        // KRGraphics::readPixels does not clip, so this test has to come before the read.
        if (px < v.x0 || px >= v.x1 || py < v.y0 || py >= v.y1) return b->clsColor;
        uint32_t argb;
        // One pixel is one row of 4 bytes, hence the pitch of 4.
        b->graphics->readPixels(px, py, 1, 1, &argb, 4);
        return argb;
    }
    static uint32_t drawColor() {
        K2DBuffer* b = k2d::currentBuffer();
        return b ? b->color : 0;
    }
    static void textSize(K2DBuffer*, const std::string& text, int32_t* w, int32_t* h) {
        KRGrDriver2D::textSize(driver()->font(), text, w, h);
    }
    // Null when there is nothing to draw into. The two functions below use the font without a
    // test, so it must be checked before they are called.
    static KRFont* font() { return drawing() ? driver()->font() : nullptr; }
    static int fontMaxWidth(KRFont* f) { return f->width(); }
    static int fontHeight(KRFont* f) { return f->height(); }

    // ---- The commands carried out here (below), and the signatures of
    // this runtime's own
    static void graphics(int width, int height, int depth, int flags);
    static void endGraphics();
    static int countGfxModes() { return gfxModeCount(); }
    static int graphicsWidth();
    static int graphicsHeight();
    static int graphicsDepth();
    static int scanLine() { return screenDriver() ? screenDriver()->scanLine() : 0; }
    static void vwait(int frames) {
        if (screenDriver()) screenDriver()->vwait(frames);
    }
    static int availVidMem() { return screenDriver() ? screenDriver()->availVidMem() : 0; }
    static int totalVidMem() { return screenDriver() ? screenDriver()->totalVidMem() : 0; }
    static int setBuffer(int handle);
    static void setFont(int handle);

    static constexpr bool kModeFormats = true;
    // In these signatures a leading % marks a command that answers an integer, each later % an
    // integer parameter and $ a text one; =0 gives a default. The parameters must stand in the
    // order the function takes them.
    static constexpr const char* kGraphics = "Graphics%width%height%depth=0%flags=0";
    static constexpr const char* kGfxModeExists = "%GfxModeExists%width%height%depth=0%format=0";
    static constexpr const char* kSetGamma = "SetGamma%src_red%src_green%src_blue%dest_red%dest_green%dest_blue";
    static constexpr const char* kGammaRed = "%GammaRed%red";
    static constexpr const char* kGammaGreen = "%GammaGreen%green";
    static constexpr const char* kGammaBlue = "%GammaBlue%blue";
    static constexpr const char* kSetBuffer = "%SetBuffer%buffer";
    static constexpr const char* kLoadBuffer = "%LoadBuffer%buffer$file";
    static constexpr const char* kSaveBuffer = "%SaveBuffer%buffer$file";
    static constexpr const char* kWritePixel = "WritePixel%x%y%color%buffer=0";
    static constexpr const char* kWritePixelFast = "WritePixelFast%x%y%color%buffer=0";
    static constexpr const char* kCopyPixel = "CopyPixel%src_x%src_y%src_buffer%dst_x%dst_y%dst_buffer=0";
    static constexpr const char* kCopyPixelFast = "CopyPixelFast%src_x%src_y%src_buffer%dst_x%dst_y%dst_buffer=0";
    static constexpr const char* kCopyRect =
        "CopyRect%source_x%source_y%width%height%dest_x%dest_y%source_buffer=0%dest_buffer=0";
    static constexpr const char* kText = "Text%x%y$text%center_x=0%center_y=0";
};

using Cmd = Graphics2DCommands<LauncherGraphics2D>;

// ---- Screens

void LauncherGraphics2D::graphics(int width, int height, int depth, int flags) {
    // The old mode is closed before the flags are checked or the new screen is opened, so a failed
    // call leaves no graphics mode rather than the previous one.
    endGraphics();
    // Flags 0 means the same as 1, a double-buffered full screen. The value 2 adds a window and 3
    // presents by copying.
    if (flags == 0) flags = 1;
    switch (flags) {
    case 1: screenFlags = kScreenDoubleBuffered; break;
    case 2: screenFlags = kScreenDoubleBuffered | kScreenWindowed; break;
    case 3: screenFlags = kScreenDoubleBuffered | kScreenCopyPresent; break;
    default: raiseError("Illegal Graphics flags");
    }
    // Depth 24 gives format 3 and 32 gives format 4. Anything else, including the default 0, gives
    // the 16-bit format 1.
    const int32_t format = depth == 24 ? 3 : depth == 32 ? 4 : 1;
    KRScreen* opened = openScreen(adopted(defaultAppTitle()), width, height, format, screenFlags);
    // The lines below use the screen without another test, so they rely on raiseError not
    // returning.
    if (!opened) raiseError("Failed to set display mode");
    screen = opened;
    graphicsBuffer = new K2DBuffer(screen->graphics());
    // The buffer has to be current before the shared commands below run, since they draw into the
    // current one.
    k2d::setBuffer(graphicsBuffer);
    // Clearing on both sides of the flip leaves neither surface of the double-buffered screen with
    // old contents.
    Cmd::cls();
    Cmd::flip(0);
    Cmd::cls();
    // A full screen starts with the pointer hidden and in the corner. The autoSuspend flag set
    // here is taken back by endGraphics, which tests the same bit.
    if (!(screenFlags & kScreenWindowed)) {
        screen->setPointer(0);
        screen->moveMouse(0, 0);
        runFlags().autoSuspend = true;
    }
}

void LauncherGraphics2D::endGraphics() {
    // graphics, selectDriver and shutdown call this whether or not a mode is open, so without a
    // buffer it does nothing.
    if (!graphicsBuffer) return;
    // The order matters: the driver lets go of the context, then the buffer is released, and last
    // the screen whose graphics the buffer draws into.
    if (KRGrDriver2D* d = driver()) d->setContext(nullptr);
    if (k2d::currentBuffer() == graphicsBuffer) k2d::setBuffer(nullptr);
    KRObject::release(graphicsBuffer);
    graphicsBuffer = nullptr;
    // The desktop screen is only borrowed here, so it is never released; a screen opened by
    // graphics is.
    if (screen && screen != desktopScreen()) KRObject::release(screen);
    screen = desktopScreen();
    if (screen) screen->activate();
    // This needs the flags of the mode being closed, so they are reset only afterwards.
    if (!(screenFlags & kScreenWindowed)) runFlags().autoSuspend = false;
    screenFlags = 0;
}

// A screen without a graphics (the "Native" desktop) answers 0.
int LauncherGraphics2D::graphicsWidth() {
    KRGraphics* g = theScreen()->graphics();
    return g ? g->width : 0;
}

int LauncherGraphics2D::graphicsHeight() {
    KRGraphics* g = theScreen()->graphics();
    return g ? g->height : 0;
}

int graphicsFormat() {
    KRGraphics* g = theScreen()->graphics();
    // The format is learned by locking. The temporary lock ends with this statement, once the
    // format has been copied out.
    return g ? GraphicsLock(g).format : 0;
}

int LauncherGraphics2D::graphicsDepth() {
    return depthOf(graphicsFormat());
}

// ---- Buffers

int LauncherGraphics2D::setBuffer(int handle) {
    // Handle 0 picks the current buffer, so the setting stays as it is. A dead handle answers 0
    // and also changes nothing; otherwise the answer is the buffer before, which a program can set
    // again later.
    K2DBuffer* b = k2d::bufferOf(handle);
    if (!b) return 0;
    return handleOf(k2d::setBuffer(b));
}

int desktopBufferCommand() {
    // Each call replaces the buffer made by the last one. The pointer is cleared at once because
    // the error below would otherwise leave it on a released object.
    KRObject::release(desktopBuffer);
    desktopBuffer = nullptr;
    if (KRScreen* desktop = desktopScreen()) {
        // The "Native" desktop screen has no graphics: no driver draws into none.
        KRGraphics* g = desktop->graphics();
        if (!g) raiseError("Incompatible graphics");
        desktopBuffer = new K2DBuffer(g);
    }
    return handleOf(desktopBuffer);
}

K2DBuffer* lockedBuffer(int handle) {
    K2DBuffer* b = k2d::bufferOf(handle);
    // Pitch, format and bank mean something only during a lock, so here a bad handle or an
    // unlocked buffer is an error instead of being ignored.
    if (!b || b->lockCount == 0) raiseError("Buffer is not locked");
    return b;
}

int lockedPitch(int handle) {
    return lockedBuffer(handle)->lockedPitch;
}

int lockedFormat(int handle) {
    return lockedBuffer(handle)->lockedFormat;
}

int lockedPixels(int handle) {
    // A buffer has a single bank for all its locks, so the handle stays the same while the memory
    // behind it comes and goes.
    return handleOf(lockedBuffer(handle)->lockBank);
}

// ---- Fonts

void LauncherGraphics2D::setFont(int handle) {
    KRFont* font = castFont(handle);
    // K2DBuffer has no field for the font; it is given to the driver, and font() asks the driver
    // for it again.
    if (drawing()) driver()->setFont(font);
}

// ---- Mouse and pointer

int mouseX(int canvas) {
    // Waiting events are handled first, so a loop that does nothing but read the mouse still sees
    // it move.
    pollEvents();
    if (canvas) return castCanvas(canvas, "Canvas Gadget")->mouseX();
    return screen ? screen->mouseX() : 0;
}

int mouseY(int canvas) {
    pollEvents();
    if (canvas) return castCanvas(canvas, "Canvas Gadget")->mouseY();
    return screen ? screen->mouseY() : 0;
}

int mouseXSpeed(int canvas) {
    pollEvents();
    if (canvas) {
        KRCanvas* c = castCanvas(canvas, "Canvas Gadget");
        // Each canvas and the screen carry their own last position, one per axis, so their speeds
        // are measured separately.
        return speedSince(c->mouseX(), c->lastMouseX);
    }
    return screen ? speedSince(screen->mouseX(), screen->lastMouseX) : 0;
}

int mouseYSpeed(int canvas) {
    pollEvents();
    if (canvas) {
        KRCanvas* c = castCanvas(canvas, "Canvas Gadget");
        return speedSince(c->mouseY(), c->lastMouseY);
    }
    return screen ? speedSince(screen->mouseY(), screen->lastMouseY) : 0;
}

// Canvas 0 means the screen. With no screen either, the command does nothing.
void moveMouse(int x, int y, int canvas) {
    if (canvas) castCanvas(canvas, "Canvas Gadget")->moveMouse(x, y);
    else if (screen) screen->moveMouse(x, y);
}

// Shape 0 hides the pointer and 1 shows it, as the two commands below use it.
void setPointer(int canvas, int shape) {
    if (canvas) castCanvas(canvas, "Canvas Gadget")->setPointer(shape);
    else if (screen) screen->setPointer(shape);
}

void showPointer(int canvas) {
    setPointer(canvas, 1);
}

void hidePointer(int canvas) {
    setPointer(canvas, 0);
}

// Ties the state of these commands to the life of the module, from the first desktop screen to the
// release of the last buffer.
class K2DGraphicsDriver final : public KRModule {
public:
    K2DGraphicsDriver() { init("K2DGraphicsDriver", "Graphics", nullptr); }
    bool startup() override {
        // The Screen subsystem is started before the desktop screen is asked for.
        startSubsystem("Screen");
        startSubsystem("GrDriver2D");
        screen = desktopScreen();
        return true;
    }
    void shutdown() override {
        // This comes first because it sets the screen back to the desktop one; the pointer is
        // cleared only at the end, so that it does not outlive the module.
        LauncherGraphics2D::endGraphics();
        KRObject::release(desktopBuffer);
        desktopBuffer = nullptr;
        // An image or canvas buffer may still be current after the two releases above.
        k2d::setBuffer(nullptr);
        screen = nullptr;
    }
};

}  // namespace

KRModule& k2dGraphicsModule() {
    // Built on the first call, so it does not depend on the order in which static objects of other
    // sources are set up.
    static K2DGraphicsDriver module;
    return module;
}

// The shared commands are added group by group with this runtime's own between them, so the calls
// here fix the order in which the symbols are added.
void k2d_link(SymbolAdder add) {
    using G = Graphics2DGroup;
    registerGraphics2D<LauncherGraphics2D>(add, {G::graphics, G::endGraphics, G::drivers});
    // The shared mode query is a template over a member of GfxMode; choosing format gives this
    // command without a function of its own.
    registerCommand<Cmd::gfxModeValue<&GfxMode::format>>(add, "%GfxModeFormat%mode");
    registerGraphics2D<LauncherGraphics2D>(add, {G::graphicsSize});
    registerCommand<graphicsFormat>(add, "%GraphicsFormat");
    registerGraphics2D<LauncherGraphics2D>(add, {G::flip, G::gamma, G::backBuffer, G::frontBuffer, G::setBuffer});
    registerCommand<desktopBufferCommand>(add, "%DesktopBuffer");
    registerGraphics2D<LauncherGraphics2D>(add, {G::loadSave, G::locks});
    registerCommand<lockedPitch>(add, "%LockedPitch%buffer=0");
    registerCommand<lockedFormat>(add, "%LockedFormat%buffer=0");
    registerCommand<lockedPixels>(add, "%LockedPixels%buffer=0");
    registerGraphics2D<LauncherGraphics2D>(add, {G::readPixel, G::readPixelFast, G::writePixel, G::writePixelFast,
                                                 G::copyPixels, G::copyRect, G::color, G::clsColor, G::setFont,
                                                 G::originViewport, G::shapes, G::getColor});
    registerCommand<Cmd::stringWidth>(add, "%StringWidth$str");
    registerCommand<Cmd::stringHeight>(add, "%StringHeight$str");
    registerGraphics2D<LauncherGraphics2D>(add, {G::fontSize});

    registerCommand<mouseX>(add, "%MouseX%canvas=0");
    registerCommand<mouseY>(add, "%MouseY%canvas=0");
    registerCommand<mouseXSpeed>(add, "%MouseXSpeed%canvas=0");
    registerCommand<mouseYSpeed>(add, "%MouseYSpeed%canvas=0");
    registerCommand<moveMouse>(add, "MoveMouse%x%y%canvas=0");
    registerCommand<showPointer>(add, "ShowPointer%canvas=0");
    registerCommand<hidePointer>(add, "HidePointer%canvas=0");

    registerGraphics2D<LauncherGraphics2D>(add, {G::scanLine, G::vidMem});

    registerCanvasCommands(add);
    registerImageCommands(add);
    registerMovieCommands(add);
}
