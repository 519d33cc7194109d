#pragma once
// A screen shown in a window of its own: the title, the pointer and the
// mouse position go to the window; pictures are presented into it. Without a
// window (the desktop screen) they do nothing.
#include <memory>
#include <vector>

#include "guiruntime/graphics/screens.h"
#include "guiruntime/graphics/virtual_display.h"
#include "guiruntime/string/krstring.h"
#include "hostlayer/gui/screen_window.h"

class Win32Screen : public KRScreen {
public:
    void setTitle(KRString* title) override {
        if (window_ && title) window_->setTitle(title->str());
    }
    void setPointer(int32_t shape) override {
        if (window_) window_->showPointer(shape != 0);
    }
    void moveMouse(int32_t x, int32_t y) override {
        if (window_) window_->movePointer(x, y);
    }
    int32_t mouseX() override { return pointer(0); }
    int32_t mouseY() override { return pointer(1); }

protected:
    // A window over the whole display, or a titled one centred on the
    // desktop with a client area of w x h.
    void openWindow(bool fullScreen, int32_t w, int32_t h) {
        if (fullScreen) {
            window_ = host::gui::ScreenWindow::create(true, 0, 0, 0, 0);
            return;
        }
        const int32_t x = (virtual_display::desktopWidth() - w) / 2, y = (virtual_display::desktopHeight() - h) / 2;
        window_ = host::gui::ScreenWindow::create(false, x, y, w, h);
    }
    // 0x00RRGGBB rows.
    void present(const std::vector<uint32_t>& rows, int32_t w, int32_t h) {
        if (window_ && !rows.empty()) window_->present(rows.data(), w, h, w * 4);
    }

    std::unique_ptr<host::gui::ScreenWindow> window_;

private:
    int32_t pointer(int axis) const {
        int xy[2] = {0, 0};
        if (window_) window_->pointer(&xy[0], &xy[1]);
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
