#pragma once
// A screen shown in a window of its own: the title, the pointer and the
// mouse position go to the window, whose keys and pointer records come in
// the screen's name; pictures are presented into it. Without a window (the
// desktop screen) the pointer is the display's.
#include <memory>
#include <vector>

#include "guiruntime/graphics/krgraphics.h"
#include "guiruntime/graphics/screens.h"
#include "guiruntime/graphics/virtual_display.h"
#include "guiruntime/gui/win32_hwnd.h"
#include "guiruntime/string/krstring.h"
#include "hostlayer/gui/screen_window.h"

class Win32Screen : public KRScreen {
public:
    ~Win32Screen() override {
        // The window goes first, so that its losing the focus changes no mode.
        window_.reset();
        if (ownsMode_) virtual_display::restoreMode();
    }
    void setTitle(KRString* title) override {
        if (window_ && title) window_->setTitle(title->str());
    }
    host::gui::NativeParent* windowOwner() override { return window_ ? window_->asOwner() : nullptr; }
    void setPointer(int32_t shape) override {
        hwnd_.setPointer(shape);
        if (window_) window_->setPointerShape(hwnd_.pointer());
    }
    // In the window, in the graphics' pixels; without one, the pointer on
    // the whole display.
    void moveMouse(int32_t x, int32_t y) override {
        if (!window_) return host::gui::moveDisplayPointer(x, y);
        hwnd_.mouseX = x, hwnd_.mouseY = y;
        int w, h;
        window_->clientSize(&w, &h);
        hwnd_.clientPoint(&x, &y, w, h);
        window_->movePointer(x, y);
    }
    int32_t mouseX() override { return window_ ? hwnd_.mouseX : displayPointer(0); }
    int32_t mouseY() override { return window_ ? hwnd_.mouseY : displayPointer(1); }

protected:
    // A window over the whole display, or a titled one centred on the
    // desktop with a client area of w x h; it takes keys and the pointer in
    // the screen's name, scaled to the graphics' w x h.
    void openWindow(bool fullScreen, int32_t w, int32_t h) {
        if (fullScreen) {
            window_ = host::gui::ScreenWindow::create(true, 0, 0, 0, 0);
        } else {
            const int32_t x = (virtual_display::desktopWidth() - w) / 2,
                          y = (virtual_display::desktopHeight() - h) / 2;
            window_ = host::gui::ScreenWindow::create(false, x, y, w, h);
        }
        hwnd_.setEventMask(Win32Hwnd::kKeysAndButtons | Win32Hwnd::kMoves, this);
        hwnd_.setLogicalSize(w, h);
        window_->setInput([this](const host::gui::KeyInput& key) { return hwnd_.keyInput(key); },
                          [this](const host::gui::PointerInput& p) {
                              int cw, ch;
                              window_->clientSize(&cw, &ch);
                              hwnd_.pointerInput(p, cw, ch);
                          });
        window_->setPointerShape(hwnd_.pointer());
    }
    // A full screen that switches the display mode itself: the mode
    // w x h x bits is taken now; while the application is inactive the
    // desktop has its mode back and the window is minimised; reactivation
    // takes the mode again; the desktop mode returns when the screen goes.
    // A mode that the display lacks is not noticed: the window then covers
    // the display in the desktop's mode.
    void openModeSwitchingFullScreen(int32_t w, int32_t h, int32_t bits) {
        ownsMode_ = true;
        virtual_display::setMode(w, h, bits);
        openWindow(true, w, h);
        window_->setActivation([this, w, h, bits](bool active) {
            if (active == !inactive_) return;
            inactive_ = !active;
            if (active) {
                virtual_display::setMode(w, h, bits);
            } else {
                virtual_display::restoreMode();
                window_->minimize();
            }
        });
    }
    // Rows of 32-bit 0x..RRGGBB pixels, `pitch` bytes apart.
    void present(const uint32_t* rows, int32_t w, int32_t h, int32_t pitch) {
        if (std::unique_ptr<host::Surface> picture = window_ && rows ? rgbRowsView(rows, w, h, pitch) : nullptr)
            window_->present(*picture);
    }
    // The picture in any layout.
    void present(const host::Surface& picture) {
        if (window_) window_->present(picture);
    }
    // False when a presented picture goes nowhere: then none need be made.
    bool shows() const { return window_ && window_->shows(); }

    Win32Hwnd hwnd_;
    std::unique_ptr<host::gui::ScreenWindow> window_;

private:
    bool ownsMode_ = false;  // a full screen of openModeSwitchingFullScreen
    bool inactive_ = false;
    static int32_t displayPointer(int axis) {
        int xy[2] = {0, 0};
        host::gui::displayPointer(&xy[0], &xy[1]);
        return xy[axis];
    }
};

// A screen driver without display hardware: one mode, 640 x 480 of format 1,
// whatever the display offers; no scan line, video memory or vertical blank.
class SoftwareScreenDriver : public KRScreenDriver {
public:
    int32_t scanLine() override { return 0; }
    int32_t availVidMem() override { return 0; }
    int32_t totalVidMem() override { return 0; }
    void vwait(int32_t) override {}
    int32_t modeCount() override { return 1; }
    void modeInfo(int32_t, int32_t* w, int32_t* h, int32_t* format) override { *w = 640, *h = 480, *format = 1; }
};
