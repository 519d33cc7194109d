// The "Native" screen driver: one mode of 640 x 480 whatever the display
// offers, screens in a window or over the whole display (whose mode the
// virtual display takes), presented by copying their DIB into the window.
// No vertical blank, video memory or gamma.
#include "guiruntime/graphics/native/gdi_graphics.h"
#include "guiruntime/graphics/window_screen.h"
#include "guiruntime/module/krmodule.h"

namespace {

class Win32GDIScreen final : public Win32Screen {
public:
    enum Kind { kDesktop = 1, kWindowed = 2, kFullScreen = 3 };

    Win32GDIScreen(int32_t w, int32_t h, int32_t format, int32_t kind) {
        if (kind == kDesktop) return;
        if (kind == kFullScreen)
            openModeSwitchingFullScreen(w, h, 8 * formatBytes(format));
        else
            openWindow(false, w, h);
        graphics_ = adopted(new Win32GDIGraphics(w, h, 24));
        activate();
    }

    KRGraphics* graphics() override { return graphics_; }
    void flip(bool) override {
        if (!graphics_ || !shows()) return;
        showPicture(graphics_, [this](const host::Surface& picture) { present(picture); });
    }

private:
    KRRef<Win32GDIGraphics> graphics_;
};

class Win32GDIScreenDriver final : public SoftwareScreenDriver {
public:
    Win32GDIScreenDriver() { init("Win32GDIScreenDriver", "Screen", "Native"); }

    bool startup() override {
        requireModule("Win32GDI");
        desktop_ = new Win32GDIScreen(0, 0, 0, Win32GDIScreen::kDesktop);
        addResource(desktop_);
        setScreenDriver(this);
        return true;
    }
    void shutdown() override {
        desktop_ = nullptr;
        if (screenDriver() == this) setScreenDriver(nullptr);
    }

    KRScreen* createScreen(int32_t w, int32_t h, int32_t format, int32_t flags) override {
        auto* screen = new Win32GDIScreen(w, h, format,
                                          (flags & kScreenWindowed) ? Win32GDIScreen::kWindowed
                                                                    : Win32GDIScreen::kFullScreen);
        addResource(screen);
        return screen;
    }
    KRScreen* desktopScreen() override { return desktop_; }

private:
    KRScreen* desktop_ = nullptr;
};

}  // namespace

KRModule& win32GDIScreenDriverModule() {
    static Win32GDIScreenDriver driver;
    return driver;
}
