// Canvases of the DirectDraw configuration: a child gadget that shows a
// DirectDraw graphics, with its driver and the canvas commands.
#include "guiruntime/graphics/k2d_buffer.h"
#include "guiruntime/graphics/krcanvas.h"
#include "guiruntime/graphics/win32dd_graphics.h"
#include "guiruntime/gui/win32_gadgets.h"
#include "guiruntime/gui/win32_hwnd.h"
#include "hostlayer/gui/native_canvas.h"
#include "runtime/core/run/command_thunk.h"

namespace {

// Shows a DirectDraw graphics in a child gadget and gives programs the commands that create, flip
// and draw on canvases. CreateCanvas asks the current driver for a canvas, gives it its shape and
// only then asks for its graphics, whose size that first request fixes. A flip copies the
// graphics' surface out as 32-bit rows and presents them in the native window. Input runs the
// other way, from the native window into hwnd_, which also holds the mouse position.
class Win32DDCanvas final : public Win32Control<KRCanvas, host::gui::NativeCanvas> {
public:
    Win32DDCanvas(KRGroup* group, int32_t style)
        : Win32Control(group, style, host::gui::NativeCanvas::create(nativeClientOf(group))) {
        hwnd_.setEventMask(Win32Hwnd::kKeysAndButtons | Win32Hwnd::kMoves, this);
        native_->setInput([this](const host::gui::KeyInput& key) { return hwnd_.keyInput(key); },
                          [this](const host::gui::PointerInput& p) { hwnd_.pointerInput(p, width, height); });
    }
    ~Win32DDCanvas() override { KRObject::release(graphics_); }

    void clientRect(int32_t* x, int32_t* y, int32_t* w, int32_t* h) override {
        *x = 0, *y = 0, *w = width, *h = height;
    }

    // Made once at the size of the moment; later flips stretch it.
    KRGraphics* graphics() override {
        // The canvas must have its shape before the first call. hwnd_ is told the same size, so
        // mouse positions stay in the graphics' pixels when the canvas is resized later.
        if (!graphics_) {
            graphics_ = new Win32DDGraphics(width, height, Win32DDGraphics::kVideo);
            hwnd_.setLogicalSize(width, height);
        }
        return graphics_;
    }

    // The wait flag is ignored here, so FlipCanvas acts the same with either value of vwait.
    void flip(bool) override {
        if (!graphics_ || !graphics_->surface()) return;
        std::vector<uint32_t> rows = Win32DDGraphics::pictureOf(graphics_->surface());
        // The rows are packed at four bytes a pixel: 320 pixels give a pitch of 1280.
        if (!rows.empty()) native_->present(rows.data(), graphics_->width, graphics_->height, graphics_->width * 4);
    }

    void setPointer(int32_t shape) override {
        hwnd_.setPointer(shape);
        native_->setPointerShape(hwnd_.pointer());
    }
    void moveMouse(int32_t x, int32_t y) override {
        // Stored before the conversion, because clientPoint overwrites x and y with window
        // coordinates.
        hwnd_.mouseX = x, hwnd_.mouseY = y;
        hwnd_.clientPoint(&x, &y, width, height);
        native_->movePointer(x, y);
    }
    int32_t mouseX() override { return hwnd_.mouseX; }
    int32_t mouseY() override { return hwnd_.mouseY; }

private:
    Win32Hwnd hwnd_;
    Win32DDGraphics* graphics_ = nullptr;
};

class Win32DDCanvasDriver final : public KRCanvasDriver {
public:
    Win32DDCanvasDriver() { init("Win32DDCanvasDriver", "Canvas", "DirectDraw"); }
    KRCanvas* createCanvas(KRGroup* group, int32_t style) override { return new Win32DDCanvas(group, style); }
};

int createCanvas(int x, int y, int width, int height, int groupHandle, int style) {
    KRGroup* group = castHandle<KRGroup>(groupHandle, "Group Gadget");
    if (!currentCanvasDriver()) return 0;
    KRCanvas* canvas = currentCanvasDriver()->createCanvas(group, style);
    // Must come before graphics() below, which takes the canvas's width and height as they are at
    // that moment.
    canvas->setShape(x, y, width, height);
    canvas->setVisible(true);
    canvas->captureLayoutBasis();
    KRGraphics* g = canvas->graphics();
    canvas->addDependant(new K2DBuffer(g));
    g->fill(0, 0, g->width, g->height, 0xFF000000);
    canvas->flip(false);
    // Cleared again, so the program starts on opaque black whatever the driver's flip did to the
    // buffer.
    g->fill(0, 0, g->width, g->height, 0xFF000000);
    return handleOf(canvas);
}

int canvasBuffer(int handle) {
    return castCanvas(handle, "Canvas Gadget")->findDependant(bufferQueryId());
}

void flipCanvas(int handle, int vwait) {
    castCanvas(handle, "Canvas Gadget")->flip(vwait != 0);
}

}  // namespace

KRModule& win32DDCanvasDriverModule() {
    static Win32DDCanvasDriver driver;
    return driver;
}

void registerCanvasCommands(SymbolAdder add) {
    registerCommand<createCanvas>(add, "%CreateCanvas%x%y%width%height%group%style=0");
    registerCommand<canvasBuffer>(add, "%CanvasBuffer%canvas");
    registerCommand<flipCanvas>(add, "FlipCanvas%canvas%vwait=0");
}
