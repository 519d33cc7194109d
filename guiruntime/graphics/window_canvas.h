#pragma once
// A canvas in a child window of its group: the window's key and pointer
// records reach the program, the graphics is made once at the canvas's size of that
// moment, and pictures are presented into the window.
#include "guiruntime/graphics/krcanvas.h"
#include "guiruntime/graphics/krgraphics.h"
#include "guiruntime/gui/win32_gadgets.h"
#include "guiruntime/gui/win32_hwnd.h"
#include "hostlayer/gui/native_canvas.h"

class Win32Canvas : public Win32Control<KRCanvas, host::gui::NativeCanvas> {
public:
    Win32Canvas(KRGroup* group, int32_t style)
        : Win32Control(group, style, host::gui::NativeCanvas::create(nativeClientOf(group))) {
        hwnd_.setEventMask(Win32Hwnd::kKeysAndButtons | Win32Hwnd::kMoves, this);
        native_->setInput([this](const host::gui::KeyInput& key) { return hwnd_.keyInput(key); },
                          [this](const host::gui::PointerInput& p) { hwnd_.pointerInput(p, width, height); });
    }

    void clientRect(int32_t* x, int32_t* y, int32_t* w, int32_t* h) override {
        *x = 0, *y = 0, *w = width, *h = height;
    }
    KRGraphics* graphics() override {
        if (!graphics_) {
            graphics_ = adopted(makeGraphics(width, height));
            hwnd_.setLogicalSize(width, height);
        }
        return graphics_;
    }
    void setPointer(int32_t shape) override {
        hwnd_.setPointer(shape);
        native_->setPointerShape(hwnd_.pointer());
    }
    void moveMouse(int32_t x, int32_t y) override {
        hwnd_.mouseX = x, hwnd_.mouseY = y;
        hwnd_.clientPoint(&x, &y, width, height);
        native_->movePointer(x, y);
    }
    int32_t mouseX() override { return hwnd_.mouseX; }
    int32_t mouseY() override { return hwnd_.mouseY; }

protected:
    virtual KRGraphics* makeGraphics(int32_t w, int32_t h) = 0;
    // Rows of 32-bit 0x..RRGGBB pixels, `pitch` bytes apart, unstretched.
    void present(const uint32_t* rows, int32_t w, int32_t h, int32_t pitch) {
        if (std::unique_ptr<host::Surface> picture = rows ? rgbRowsView(rows, w, h, pitch) : nullptr)
            native_->present(*picture);
    }
    // The pixels of the graphics as they are.
    void presentGraphics() {
        if (!graphics_) return;
        showPicture(graphics_, [this](const host::Surface& picture) { native_->present(picture); });
    }

    Win32Hwnd hwnd_;
    KRRef<KRGraphics> graphics_;
};

// The "Canvas" driver of `config`, making canvases of the kind C.
template <class C>
class Win32CanvasDriver final : public KRCanvasDriver {
public:
    Win32CanvasDriver(const char* name, const char* config) { init(name, "Canvas", config); }
    KRCanvas* createCanvas(KRGroup* group, int32_t style) override { return new C(group, style); }
};
