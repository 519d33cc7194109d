// The K2D graphics commands: modes and drivers, buffers and pixels, drawing
// and text, the pointer and gamma; and the module that holds their state.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "guiruntime/bank/krbank.h"
#include "guiruntime/errors/errors.h"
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
#include "hostlayer/base/path_resolver.h"
#include "shared/run/command_thunk.h"

namespace {

KRScreen* screen = nullptr;
K2DBuffer* graphicsBuffer = nullptr;
int32_t screenFlags = 0;
K2DBuffer* desktopBuffer = nullptr;

KRGrDriver2D* driver() {
    return current2DDriver();
}

// The current buffer made current in the driver too; null when there is none.
K2DBuffer* drawing() {
    K2DBuffer* b = k2d::currentBuffer();
    return b && b->context && driver() ? b : nullptr;
}

KRScreen* theScreen() {
    return castScreen(screen, "Screen");
}

// ---- Modes and drivers

void endGraphics();

void cls();

void flip(int vwait) {
    theScreen()->flip(vwait != 0);
}

void graphics(int width, int height, int depth, int flags) {
    endGraphics();
    if (flags == 0) flags = 1;
    switch (flags) {
    case 1: screenFlags = kScreenDoubleBuffered; break;
    case 2: screenFlags = kScreenDoubleBuffered | kScreenWindowed; break;
    case 3: screenFlags = kScreenDoubleBuffered | kScreenCopyPresent; break;
    default: raiseError("Illegal Graphics flags");
    }
    const int32_t format = depth == 24 ? 3 : depth == 32 ? 4 : 1;
    KRScreen* opened = openScreen(adopted(defaultAppTitle()), width, height, format, screenFlags);
    if (!opened) raiseError("Failed to set display mode");
    screen = opened;
    graphicsBuffer = new K2DBuffer(screen->graphics());
    k2d::setBuffer(graphicsBuffer);
    cls();
    flip(0);
    cls();
    if (!(screenFlags & kScreenWindowed)) {
        screen->setPointer(0);
        screen->moveMouse(0, 0);
        runFlags().autoSuspend = true;
    }
}

void endGraphics() {
    if (!graphicsBuffer) return;
    if (KRGrDriver2D* d = driver()) d->setContext(nullptr);
    if (k2d::currentBuffer() == graphicsBuffer) k2d::setBuffer(nullptr);
    KRObject::release(graphicsBuffer);
    graphicsBuffer = nullptr;
    if (screen && screen != desktopScreen()) KRObject::release(screen);
    screen = desktopScreen();
    if (screen) screen->activate();
    if (!(screenFlags & kScreenWindowed)) runFlags().autoSuspend = false;
    screenFlags = 0;
}

int countGfxDrivers() {
    return 3;
}

const char* driverConfig(int index) {
    static const char* const names[] = {"Native", "OpenGL", "DirectDraw"};
    if (index < 1 || index > 3) raiseError("Illegal graphics driver index");
    return names[index - 1];
}

KRString* gfxDriverName(int index) {
    return new KRString(driverConfig(index));
}

void setGfxDriver(int index) {
    const char* config = driverConfig(index);
    endGraphics();
    k2d::setBuffer(nullptr);
    for (const char* subsystem : {"Screen", "Canvas", "Graphics", "GrDriver2D"}) selectConfig(subsystem, config);
    stopSubsystemModules();
    startSelectedModules();
}

int countGfxModes() {
    return gfxModeCount();
}

void modeOf(int mode, int32_t* w, int32_t* h, int32_t* format) {
    if (mode < 1 || mode > gfxModeCount()) raiseError("Illegal graphics mode index");
    gfxModeInfo(mode - 1, w, h, format);
}

int depthOf(int32_t format) {
    return 8 * formatBytes(format);
}

int gfxModeExists(int width, int height, int depth, int format) {
    for (int i = 0; i < gfxModeCount(); ++i) {
        int32_t w, h, f;
        gfxModeInfo(i, &w, &h, &f);
        if ((!width || w == width) && (!height || h == height) && (!depth || depthOf(f) == depth) &&
            (!format || f == format))
            return 1;
    }
    return 0;
}

int gfxModeWidth(int mode) {
    int32_t w, h, f;
    modeOf(mode, &w, &h, &f);
    return w;
}

int gfxModeHeight(int mode) {
    int32_t w, h, f;
    modeOf(mode, &w, &h, &f);
    return h;
}

int gfxModeDepth(int mode) {
    int32_t w, h, f;
    modeOf(mode, &w, &h, &f);
    return depthOf(f);
}

int gfxModeFormat(int mode) {
    int32_t w, h, f;
    modeOf(mode, &w, &h, &f);
    return f;
}

// A screen without a graphics (the "Native" desktop) answers 0.
int graphicsWidth() {
    KRGraphics* g = theScreen()->graphics();
    return g ? g->width : 0;
}

int graphicsHeight() {
    KRGraphics* g = theScreen()->graphics();
    return g ? g->height : 0;
}

int graphicsFormat() {
    KRGraphics* g = theScreen()->graphics();
    if (!g) return 0;
    uint8_t* pixels;
    int32_t pitch, format;
    g->lock(&pixels, &pitch, &format);
    g->unlock();
    return format;
}

int graphicsDepth() {
    return depthOf(graphicsFormat());
}

void setGamma(int sr, int sg, int sb, int dr, int dg, int db) {
    theScreen()->setGamma(sr, sg, sb, dr, dg, db);
}

void updateGamma(int calibrate) {
    theScreen()->updateGamma(calibrate != 0);
}

int gammaChannel(int value, int channel) {
    int32_t out[3];
    theScreen()->getGamma(value, value, value, &out[0], &out[1], &out[2]);
    return out[channel];
}

int gammaRed(int v) {
    return gammaChannel(v, 0);
}

int gammaGreen(int v) {
    return gammaChannel(v, 1);
}

int gammaBlue(int v) {
    return gammaChannel(v, 2);
}

// ---- Buffers and pixels

int backBuffer() {
    return handleOf(graphicsBuffer);
}

int setBufferCommand(int handle) {
    K2DBuffer* b = k2d::bufferOf(handle);
    if (!b) return 0;
    return handleOf(k2d::setBuffer(b));
}

int graphicsBufferCommand() {
    return handleOf(k2d::currentBuffer());
}

int desktopBufferCommand() {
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

int loadBuffer(int handle, KRString* file) {
    K2DBuffer* b = k2d::bufferOf(handle);
    if (!b) return 0;
    KRRef<KRGraphics> pixmap = adopted(loadPixmap(file->str().c_str()));
    if (!pixmap) return 0;
    KRGraphics* g = b->graphics;
    if (pixmap->width != g->width || pixmap->height != g->height) {
        const float m[4] = {float(g->width) / pixmap->width, 0, 0, float(g->height) / pixmap->height};
        pixmap = adopted(transformPixmap(pixmap, m, true, 0, nullptr, nullptr));
        if (!pixmap) return 0;
    }
    // A scaled picture may come out a pixel larger than the buffer.
    g->blit(0, 0, std::min(pixmap->width, g->width), std::min(pixmap->height, g->height), pixmap, 0, 0, 0);
    return 1;
}

int saveBufferCommand(int handle, KRString* file) {
    K2DBuffer* b = k2d::bufferOf(handle);
    return b && k2d::saveBuffer(b, file->str().c_str()) ? 1 : 0;
}

void lockBuffer(int handle) {
    K2DBuffer* b = k2d::bufferOf(handle);
    if (!b) return;
    if (b->lockCount++ == 0) {
        uint8_t* pixels;
        b->graphics->lock(&pixels, &b->lockedPitch, &b->lockedFormat);
        b->lockedPixels = pixels;
        b->lockBank->view(reinterpret_cast<char*>(pixels),
                          static_cast<int32_t>(std::min<int64_t>(int64_t{b->lockedPitch} * b->graphics->height, INT32_MAX)));
    }
}

void unlockBuffer(int handle) {
    K2DBuffer* b = k2d::bufferOf(handle);
    if (!b || b->lockCount <= 0) return;
    if (--b->lockCount == 0) {
        b->graphics->unlock();
        b->lockedPixels = nullptr;
        b->lockBank->view(nullptr, 0);
    }
}

K2DBuffer* lockedBuffer(int handle) {
    K2DBuffer* b = k2d::bufferOf(handle);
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
    return handleOf(lockedBuffer(handle)->lockBank);
}

bool inside(KRGraphics* g, int64_t x, int64_t y) {
    return x >= 0 && y >= 0 && x < g->width && y < g->height;
}

// The locked memory of a buffer at (x, y); null when the buffer is not locked
// or the point lies outside it, where the fast commands do nothing.
uint8_t* lockedAt(K2DBuffer* b, int x, int y) {
    if (!b || b->lockCount == 0 || !b->lockedPixels || !inside(b->graphics, x, y)) return nullptr;
    return b->lockedPixels + static_cast<intptr_t>(y) * b->lockedPitch + x * formatBytes(b->lockedFormat);
}

int readPixel(int x, int y, int handle) {
    K2DBuffer* b = k2d::bufferOf(handle);
    if (!b) return 0;
    const int64_t px = int64_t{x} + b->originX, py = int64_t{y} + b->originY;
    if (!inside(b->graphics, px, py)) return static_cast<int>(b->clsColor);
    GraphicsLock l(b->graphics);
    return static_cast<int>(loadArgb(l.at(static_cast<int32_t>(px), static_cast<int32_t>(py)), l.format));
}

int readPixelFast(int x, int y, int handle) {
    K2DBuffer* b = k2d::bufferOf(handle);
    uint8_t* at = lockedAt(b, x, y);
    return at ? static_cast<int>(loadArgb(at, b->lockedFormat)) : 0;
}

void writePixel(int x, int y, int color, int handle) {
    K2DBuffer* b = k2d::bufferOf(handle);
    if (!b) return;
    const int64_t px = int64_t{x} + b->originX, py = int64_t{y} + b->originY;
    if (!inside(b->graphics, px, py)) return;
    GraphicsLock l(b->graphics);
    storeArgb(l.at(static_cast<int32_t>(px), static_cast<int32_t>(py)), l.format, static_cast<uint32_t>(color));
}

void writePixelFast(int x, int y, int color, int handle) {
    K2DBuffer* b = k2d::bufferOf(handle);
    if (uint8_t* at = lockedAt(b, x, y)) storeArgb(at, b->lockedFormat, static_cast<uint32_t>(color));
}

void copyPixel(int sx, int sy, int srcHandle, int dx, int dy, int dstHandle) {
    K2DBuffer* s = k2d::bufferOf(srcHandle);
    K2DBuffer* d = k2d::bufferOf(dstHandle);
    if (!s || !d) return;
    const int64_t x1 = int64_t{sx} + s->originX, y1 = int64_t{sy} + s->originY;
    const int64_t x2 = int64_t{dx} + d->originX, y2 = int64_t{dy} + d->originY;
    if (!inside(s->graphics, x1, y1) || !inside(d->graphics, x2, y2)) return;
    GraphicsLock from(s->graphics);
    GraphicsLock to(d->graphics);
    storeArgb(to.at(int32_t(x2), int32_t(y2)), to.format, loadArgb(from.at(int32_t(x1), int32_t(y1)), from.format));
}

void copyPixelFast(int sx, int sy, int srcHandle, int dx, int dy, int dstHandle) {
    K2DBuffer* s = k2d::bufferOf(srcHandle);
    K2DBuffer* d = k2d::bufferOf(dstHandle);
    uint8_t* from = lockedAt(s, sx, sy);
    uint8_t* to = lockedAt(d, dx, dy);
    if (from && to) storeArgb(to, d->lockedFormat, loadArgb(from, s->lockedFormat));
}

void copyRect(int sx, int sy, int w, int h, int dx, int dy, int srcHandle, int dstHandle) {
    K2DBuffer* s = k2d::bufferOf(srcHandle);
    K2DBuffer* d = k2d::bufferOf(dstHandle);
    if (!s || !d) return;
    ClipRect dst = rectOf(dx, dy, w, h), src = rectOf(sx, sy, w, h);
    const ClipRect dstBounds{0, 0, d->graphics->width, d->graphics->height};
    const ClipRect srcBounds{0, 0, s->graphics->width, s->graphics->height};
    if (!dstBounds.clipRectPair(dst, src) || !srcBounds.clipRectPair(src, dst)) return;
    d->graphics->blit(dst.x0, dst.y0, dst.x1 - dst.x0, dst.y1 - dst.y0, s->graphics, src.x0, src.y0, 0);
}

// ---- Drawing and text

uint32_t argbOf(int red, int green, int blue) {
    return ((((0xFFFFFF00u | static_cast<uint32_t>(red)) << 8) | static_cast<uint32_t>(green)) << 8) |
           static_cast<uint32_t>(blue);
}

void color(int red, int green, int blue) {
    if (K2DBuffer* b = drawing()) {
        b->color = argbOf(red, green, blue);
        driver()->setColor(b->color);
    }
}

void clsColor(int red, int green, int blue) {
    if (K2DBuffer* b = k2d::currentBuffer()) b->clsColor = argbOf(red, green, blue);
}

void setFont(int handle) {
    KRFont* font = castFont(handle);
    if (drawing()) driver()->setFont(font);
}

void origin(int x, int y) {
    if (K2DBuffer* b = k2d::currentBuffer()) b->originX = x, b->originY = y;
}

void viewport(int x, int y, int w, int h) {
    K2DBuffer* b = drawing();
    if (!b) return;
    const int32_t gw = b->graphics->width, gh = b->graphics->height;
    auto clampSpan = [](int32_t& at, int32_t& size, int32_t limit) {
        at = std::clamp(at, 0, limit);
        if (size < 0) size = 0;
        if (int64_t{at} + size > limit) size = limit - at;
    };
    clampSpan(x, w, gw);
    clampSpan(y, h, gh);
    driver()->setViewport({x, y, x + w, y + h});
}

void cls() {
    K2DBuffer* b = drawing();
    if (!b) return;
    const ClipRect v = driver()->viewport();
    driver()->setColor(b->clsColor);
    driver()->rect(v.x0, v.y0, v.x1 - v.x0, v.y1 - v.y0, true);
    driver()->setColor(b->color);
}

int32_t ox(K2DBuffer* b, int x) {
    return static_cast<int32_t>(int64_t{x} + b->originX);
}

int32_t oy(K2DBuffer* b, int y) {
    return static_cast<int32_t>(int64_t{y} + b->originY);
}

void plot(int x, int y) {
    if (K2DBuffer* b = drawing()) driver()->plot(ox(b, x), oy(b, y));
}

void line(int x1, int y1, int x2, int y2) {
    if (K2DBuffer* b = drawing()) driver()->line(ox(b, x1), oy(b, y1), ox(b, x2), oy(b, y2));
}

void rect(int x, int y, int w, int h, int solid) {
    if (K2DBuffer* b = drawing()) driver()->rect(ox(b, x), oy(b, y), w, h, solid != 0);
}

void oval(int x, int y, int w, int h, int solid) {
    if (K2DBuffer* b = drawing()) driver()->oval(ox(b, x), oy(b, y), w, h, solid != 0);
}

void text(int x, int y, KRString* str, int centerX, int centerY) {
    K2DBuffer* b = drawing();
    if (!b) return;
    int32_t w, h;
    KRGrDriver2D::textSize(driver()->font(), str->str(), &w, &h);
    if (centerX) x += w / -2;
    if (centerY) y += h / -2;
    driver()->text(ox(b, x), oy(b, y), str->str());
}

void getColor(int x, int y) {
    K2DBuffer* b = drawing();
    if (!b) return;
    const int32_t px = ox(b, x), py = oy(b, y);
    const ClipRect v = driver()->viewport();
    if (px >= v.x0 && px < v.x1 && py >= v.y0 && py < v.y1) {
        uint32_t argb;
        b->graphics->readPixels(px, py, 1, 1, &argb, 4);
        b->color = argb;
    } else {
        b->color = b->clsColor;
    }
    driver()->setColor(b->color);
}

int colorRed() {
    K2DBuffer* b = k2d::currentBuffer();
    return b ? (b->color >> 16) & 255 : 0;
}

int colorGreen() {
    K2DBuffer* b = k2d::currentBuffer();
    return b ? (b->color >> 8) & 255 : 0;
}

int colorBlue() {
    K2DBuffer* b = k2d::currentBuffer();
    return b ? b->color & 255 : 0;
}

int stringWidth(KRString* str) {
    if (!drawing()) return 0;
    int32_t w, h;
    KRGrDriver2D::textSize(driver()->font(), str->str(), &w, &h);
    return w;
}

int stringHeight(KRString* str) {
    if (!drawing()) return 0;
    int32_t w, h;
    KRGrDriver2D::textSize(driver()->font(), str->str(), &w, &h);
    return h;
}

int fontWidth() {
    return drawing() && driver()->font() ? driver()->font()->width() : 0;
}

int fontHeight() {
    return drawing() && driver()->font() ? driver()->font()->height() : 0;
}

// ---- Mouse and pointer

int mouseX(int canvas) {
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
    int32_t* last;
    int32_t x;
    if (canvas) {
        KRCanvas* c = castCanvas(canvas, "Canvas Gadget");
        x = c->mouseX(), last = &c->lastMouseX;
    } else {
        if (!screen) return 0;
        x = screen->mouseX(), last = &screen->lastMouseX;
    }
    const int speed = x - *last;
    *last = x;
    return speed;
}

int mouseYSpeed(int canvas) {
    pollEvents();
    int32_t* last;
    int32_t y;
    if (canvas) {
        KRCanvas* c = castCanvas(canvas, "Canvas Gadget");
        y = c->mouseY(), last = &c->lastMouseY;
    } else {
        if (!screen) return 0;
        y = screen->mouseY(), last = &screen->lastMouseY;
    }
    const int speed = y - *last;
    *last = y;
    return speed;
}

void moveMouse(int x, int y, int canvas) {
    if (canvas) castCanvas(canvas, "Canvas Gadget")->moveMouse(x, y);
    else if (screen) screen->moveMouse(x, y);
}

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

// ---- The screen driver

int scanLine() {
    return screenDriver() ? screenDriver()->scanLine() : 0;
}

void vwait(int frames) {
    if (screenDriver()) screenDriver()->vwait(frames);
}

int availVidMem() {
    return screenDriver() ? screenDriver()->availVidMem() : 0;
}

int totalVidMem() {
    return screenDriver() ? screenDriver()->totalVidMem() : 0;
}


class K2DGraphicsDriver final : public KRModule {
public:
    K2DGraphicsDriver() { init("K2DGraphicsDriver", "Graphics", nullptr); }
    bool startup() override {
        startSubsystem("Screen");
        startSubsystem("GrDriver2D");
        screen = desktopScreen();
        return true;
    }
    void shutdown() override {
        endGraphics();
        KRObject::release(desktopBuffer);
        desktopBuffer = nullptr;
        k2d::setBuffer(nullptr);
        screen = nullptr;
    }
};

}  // namespace

KRModule& k2dGraphicsModule() {
    static K2DGraphicsDriver module;
    return module;
}

void k2d_link(SymbolAdder add) {
    registerCommand<graphics>(add, "Graphics%width%height%depth=0%flags=0");
    registerCommand<endGraphics>(add, "EndGraphics");
    registerCommand<countGfxDrivers>(add, "%CountGfxDrivers");
    registerCommand<gfxDriverName>(add, "$GfxDriverName%driver");
    registerCommand<setGfxDriver>(add, "SetGfxDriver%driver");
    registerCommand<countGfxModes>(add, "%CountGfxModes");
    registerCommand<gfxModeExists>(add, "%GfxModeExists%width%height%depth=0%format=0");
    registerCommand<gfxModeWidth>(add, "%GfxModeWidth%mode");
    registerCommand<gfxModeHeight>(add, "%GfxModeHeight%mode");
    registerCommand<gfxModeDepth>(add, "%GfxModeDepth%mode");
    registerCommand<gfxModeFormat>(add, "%GfxModeFormat%mode");
    registerCommand<graphicsWidth>(add, "%GraphicsWidth");
    registerCommand<graphicsHeight>(add, "%GraphicsHeight");
    registerCommand<graphicsDepth>(add, "%GraphicsDepth");
    registerCommand<graphicsFormat>(add, "%GraphicsFormat");
    registerCommand<flip>(add, "Flip%vwait=1");
    registerCommand<setGamma>(add, "SetGamma%src_red%src_green%src_blue%dest_red%dest_green%dest_blue");
    registerCommand<updateGamma>(add, "UpdateGamma%calibrate=0");
    registerCommand<gammaRed>(add, "%GammaRed%red");
    registerCommand<gammaGreen>(add, "%GammaGreen%green");
    registerCommand<gammaBlue>(add, "%GammaBlue%blue");

    registerCommand<backBuffer>(add, "%BackBuffer");
    registerCommand<backBuffer>(add, "%FrontBuffer");
    registerCommand<setBufferCommand>(add, "%SetBuffer%buffer");
    registerCommand<graphicsBufferCommand>(add, "%GraphicsBuffer");
    registerCommand<desktopBufferCommand>(add, "%DesktopBuffer");
    registerCommand<loadBuffer>(add, "%LoadBuffer%buffer$file");
    registerCommand<saveBufferCommand>(add, "%SaveBuffer%buffer$file");
    registerCommand<lockBuffer>(add, "LockBuffer%buffer=0");
    registerCommand<unlockBuffer>(add, "UnlockBuffer%buffer=0");
    registerCommand<lockedPitch>(add, "%LockedPitch%buffer=0");
    registerCommand<lockedFormat>(add, "%LockedFormat%buffer=0");
    registerCommand<lockedPixels>(add, "%LockedPixels%buffer=0");
    registerCommand<readPixel>(add, "%ReadPixel%x%y%buffer=0");
    registerCommand<readPixelFast>(add, "%ReadPixelFast%x%y%buffer=0");
    registerCommand<writePixel>(add, "WritePixel%x%y%color%buffer=0");
    registerCommand<writePixelFast>(add, "WritePixelFast%x%y%color%buffer=0");
    registerCommand<copyPixel>(add, "CopyPixel%src_x%src_y%src_buffer%dst_x%dst_y%dst_buffer=0");
    registerCommand<copyPixelFast>(add, "CopyPixelFast%src_x%src_y%src_buffer%dst_x%dst_y%dst_buffer=0");
    registerCommand<copyRect>(
        add, "CopyRect%source_x%source_y%width%height%dest_x%dest_y%source_buffer=0%dest_buffer=0");

    registerCommand<color>(add, "Color%red%green%blue");
    registerCommand<clsColor>(add, "ClsColor%red%green%blue");
    registerCommand<setFont>(add, "SetFont%font");
    registerCommand<origin>(add, "Origin%x%y");
    registerCommand<viewport>(add, "Viewport%x%y%width%height");
    registerCommand<cls>(add, "Cls");
    registerCommand<plot>(add, "Plot%x%y");
    registerCommand<line>(add, "Line%x1%y1%x2%y2");
    registerCommand<rect>(add, "Rect%x%y%width%height%solid=1");
    registerCommand<oval>(add, "Oval%x%y%width%height%solid=1");
    registerCommand<text>(add, "Text%x%y$text%center_x=0%center_y=0");
    registerCommand<getColor>(add, "GetColor%x%y");
    registerCommand<colorRed>(add, "%ColorRed");
    registerCommand<colorGreen>(add, "%ColorGreen");
    registerCommand<colorBlue>(add, "%ColorBlue");
    registerCommand<stringWidth>(add, "%StringWidth$str");
    registerCommand<stringHeight>(add, "%StringHeight$str");
    registerCommand<fontWidth>(add, "%FontWidth");
    registerCommand<fontHeight>(add, "%FontHeight");

    registerCommand<mouseX>(add, "%MouseX%canvas=0");
    registerCommand<mouseY>(add, "%MouseY%canvas=0");
    registerCommand<mouseXSpeed>(add, "%MouseXSpeed%canvas=0");
    registerCommand<mouseYSpeed>(add, "%MouseYSpeed%canvas=0");
    registerCommand<moveMouse>(add, "MoveMouse%x%y%canvas=0");
    registerCommand<showPointer>(add, "ShowPointer%canvas=0");
    registerCommand<hidePointer>(add, "HidePointer%canvas=0");

    registerCommand<scanLine>(add, "%ScanLine");
    registerCommand<vwait>(add, "VWait%frames=1");
    registerCommand<availVidMem>(add, "%AvailVidMem");
    registerCommand<totalVidMem>(add, "%TotalVidMem");

    registerCanvasCommands(add);
    registerImageCommands(add);
    registerMovieCommands(add);
}
