// The "OpenGL" screen driver: one mode of 640 x 480 whatever the display
// offers, screens in a window or over the whole display (whose mode the
// virtual display takes), each with a context of its own whose picture a
// flip presents. There is no desktop screen.
#include "guiruntime/graphics/opengl/gl_graphics.h"
#include "guiruntime/graphics/window_screen.h"
#include "guiruntime/module/krmodule.h"

namespace {

class Win32GLScreen final : public Win32Screen {
public:
    Win32GLScreen(int32_t w, int32_t h, int32_t format, int32_t flags) {
        if (flags & kScreenWindowed)
            openWindow(false, w, h);
        else
            openModeSwitchingFullScreen(w, h, 8 * formatBytes(format));
        auto context = adopted(new Win32GLContext(w, h));
        context->presenter = [this, w, h](host::gl::WindowContext& gl) {
            if (!shows()) return;
            const std::vector<uint32_t>& rows = gl.picture();
            if (!rows.empty()) present(rows.data(), w, h, w * 4);
        };
        graphics_ = adopted(new Win32GLGraphics(w, h, context));
    }
    ~Win32GLScreen() override {
        // The graphics may outlive the screen in a buffer: it presents nowhere.
        graphics_->glContext->presenter = nullptr;
    }
    KRGraphics* graphics() override { return graphics_; }
    void flip(bool) override { graphics_->glContext->swapBuffers(); }

private:
    KRRef<Win32GLGraphics> graphics_;
};

class Win32GLScreenDriver final : public SoftwareScreenDriver {
public:
    Win32GLScreenDriver() { init("Win32GLScreenDriver", "Screen", "OpenGL"); }

    bool startup() override {
        requireModule("Win32GL");
        setScreenDriver(this);
        return true;
    }
    void shutdown() override {
        if (screenDriver() == this) setScreenDriver(nullptr);
    }

    // The screen is the caller's: EndGraphics releases it.
    KRScreen* createScreen(int32_t w, int32_t h, int32_t format, int32_t flags) override {
        return new Win32GLScreen(w, h, format, flags);
    }
    KRScreen* desktopScreen() override { return nullptr; }
};

}  // namespace

KRModule& win32GLScreenDriverModule() {
    static Win32GLScreenDriver driver;
    return driver;
}
