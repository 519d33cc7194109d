// The DirectDraw screen driver: the desktop screen, full screens on a mode of
// the virtual display, and windowed screens. Every flip presents at once into
// the screen's window, through the gamma ramps.
#include <algorithm>
#include <array>
#include <memory>
#include <utility>
#include <vector>

#include "guiruntime/errors/launcher_errors.h"
#include "guiruntime/graphics/directdraw/win32dd_graphics.h"
#include "guiruntime/graphics/krgraphics.h"
#include "guiruntime/graphics/screens.h"
#include "guiruntime/graphics/virtual_display.h"
#include "guiruntime/graphics/window_screen.h"
#include "guiruntime/gui/win32_hwnd.h"
#include "guiruntime/string/krstring.h"
#include "hostlayer/base/clock.h"
#include "hostlayer/base/memory_info.h"
#include "hostlayer/gui/screen_window.h"

namespace {

// Gamma works in two steps: setGamma changes ramps_, and updateGamma copies them to shownRamps_,
// the set that present applies. A new ramp is therefore seen at the first flip after updateGamma.
class Win32DDScreen : public Win32Screen {
public:
    Win32DDScreen() {
        // The factor 257 spreads 0 to 255 over the whole 16-bit range, since 255 * 257 is 65535.
        for (int i = 0; i < 256; ++i) ramps_[0][i] = ramps_[1][i] = ramps_[2][i] = static_cast<uint16_t>(i * 257);
    }
    void setGamma(int32_t sr, int32_t sg, int32_t sb, int32_t dr, int32_t dg, int32_t db) override {
        // Values beyond a channel's range are clamped before they become ramp entries.
        auto entry = [](int32_t v) { return static_cast<uint16_t>(std::clamp(v, 0, 255) * 257.0); };
        // The index wraps while the value is clamped: a source of 256 changes entry 0, and a
        // target of 300 is stored as 255 * 257.
        ramps_[0][sr & 255] = entry(dr);
        ramps_[1][sg & 255] = entry(dg);
        ramps_[2][sb & 255] = entry(db);
    }
    // Reads the ramps being edited, so a value can be read back before updateGamma puts it on
    // show.
    void getGamma(int32_t r, int32_t g, int32_t b, int32_t* outR, int32_t* outG, int32_t* outB) override {
        *outR = static_cast<int32_t>(ramps_[0][r & 255] * (1 / 257.0));
        *outG = static_cast<int32_t>(ramps_[1][g & 255] * (1 / 257.0));
        *outB = static_cast<int32_t>(ramps_[2][b & 255] * (1 / 257.0));
    }
    void updateGamma(bool) override {
        shownRamps_ = ramps_;
        // Remembered so that present can skip the work per pixel while the ramps change nothing.
        identityShown_ = shownRamps_ == identityRamps();
    }

protected:
    // Shows a surface in the window through the ramps that UpdateGamma set;
    // without a window nothing is made.
    void present(host::VideoSurface* surface) {
        host::LockedPixels locked;
        // The lock is tried last, so leaving here never leaves a surface locked.
        if (!shows() || !surface || surface->lock(&locked) != host::SurfaceStatus::Ok) return;
        const host::Surface& s = surface->surface();
        if (identityShown_) {
            // Converted, where it needs that, on its way into the window.
            Win32Screen::present(s);
            surface->unlock();
            return;
        }
        int pitch = 0;
        const uint32_t* rows = host::rgbPicture(s, picture_, &pitch);
        if (rows) {
            // In place when the rows are the picture's own already.
            picture_.resize(static_cast<size_t>(s.width()) * s.height());
            for (int y = 0; y < s.height(); ++y) {
                // The pitch counts bytes, so the row address is worked out on a byte pointer
                // before it is read as pixels.
                const auto* in = reinterpret_cast<const uint32_t*>(reinterpret_cast<const uint8_t*>(rows) + intptr_t{y} * pitch);
                uint32_t* out = &picture_[static_cast<size_t>(y) * s.width()];
                for (int x = 0; x < s.width(); ++x) {
                    const uint32_t c = in[x];
                    // The high byte of each 16-bit entry is the channel's new value: entry 32896,
                    // which is 128 * 257, gives 128. The top byte of the pixel becomes 0.
                    out[x] = (shownRamps_[0][(c >> 16) & 255] >> 8) << 16 | (shownRamps_[1][(c >> 8) & 255] >> 8) << 8 |
                             (shownRamps_[2][c & 255] >> 8);
                }
            }
            rows = picture_.data();
            pitch = s.width() * 4;
        }
        if (rows) Win32Screen::present(rows, s.width(), s.height(), pitch);
        // Unlocked only after the window has the picture, because the rows may still lie in the
        // surface.
        surface->unlock();
    }

    using Ramps = std::array<std::array<uint16_t, 256>, 3>;
    Ramps ramps_{};
    Ramps shownRamps_ = identityRamps();

private:
    static Ramps identityRamps() {
        Ramps r;
        for (int i = 0; i < 256; ++i) r[0][i] = r[1][i] = r[2][i] = static_cast<uint16_t>(i * 257);
        return r;
    }
    bool identityShown_ = true;
    std::vector<uint32_t> picture_;  // kept between flips
};

// The graphics is asked for anew at each call, so a desktop that was made again is picked up.
// Flipping does nothing here.
class Win32DDDesktopScreen final : public Win32DDScreen {
public:
    KRGraphics* graphics() override { return ddDesktopGraphics(); }
    void flip(bool) override {}
};

// Takes over the display mode when activated and gives it back when destroyed. The exclusive
// pointer is shared by all full screens, so the latest one activated counts as holding the mode.
class Win32DDFullScreen final : public Win32DDScreen {
public:
    Win32DDFullScreen(int32_t w, int32_t h, int32_t format, int32_t flags)
        : format_(format), flags_(flags),
          graphics_(adopted(new Win32DDGraphics(w, h, (flags & kScreenDoubleBuffered) ? Win32DDGraphics::kFlipping
                                                                                       : Win32DDGraphics::kPrimary))) {}
    ~Win32DDFullScreen() override {
        // A screen that another has since replaced must leave its successor's mode alone.
        if (exclusive == this) {
            exclusive = nullptr;
            virtual_display::restoreMode();
        }
        window_.reset();
    }
    KRGraphics* graphics() override { return graphics_; }

    void activate() override {
        // Activating the holder again changes nothing, so the mode is not set twice in a row.
        if (exclusive == this) return;
        exclusive = this;
        // The mode is asked for in bits per pixel: format 3 has 3 bytes, so 24.
        if (!virtual_display::setMode(graphics_->width, graphics_->height, 8 * formatBytes(format_)))
            raiseError("Failed to set display mode");
        // The surfaces of the new mode; a display that does not give them in
        // a bounded time fails the mode.
        const uint32_t start = host::millisecs();
        while (!graphics_->validate()) {
            // The unsigned difference stays right when the clock wraps: from 0xFFFFFF00 to 0x100
            // is 512. With a pause of 20 milliseconds between tries, the loop gives up after about
            // two seconds.
            if (host::millisecs() - start > 2000) raiseError("Failed to set display mode");
            host::sleepMillisecs(20);
        }
        // The window is opened once, when the surfaces exist, and is kept for later activations.
        if (!window_) openWindow(true, graphics_->width, graphics_->height);
        KRScreen::activate();
    }

    void flip(bool vwait) override {
        // Lost surfaces are not made again here; the frame is skipped.
        if (!graphics_->frontSurface() || !graphics_->surface()) return;
        if (vwait) virtual_display::waitForBlankEnd();
        // A copy leaves the back buffer with the picture just shown, while flipChain leaves it
        // with the one before. Programs that draw only the changes see the difference.
        if (flags_ & kScreenCopyPresent) {
            if (vwait) virtual_display::waitForBlankStart();
            // With a single primary surface the drawing is already in front, so there is nothing
            // to copy.
            if (graphics_->kind == Win32DDGraphics::kFlipping) {
                host::VideoSurface* back = graphics_->surface();
                host::Surface& s = back->surface();
                graphics_->frontSurface()->blit(s.bounds(), *back, s.bounds());
            }
        } else {
            graphics_->flipChain();
        }
        // Asked for after the flip, because the swap changes which surface is in front.
        present(graphics_->frontSurface());
    }

private:
    static inline Win32DDFullScreen* exclusive = nullptr;
    int32_t format_;
    int32_t flags_;
    KRRef<Win32DDGraphics> graphics_;
};

class Win32DDVirtualScreen final : public Win32DDScreen {
public:
    Win32DDVirtualScreen(int32_t w, int32_t h) : graphics_(adopted(new Win32DDGraphics(w, h, Win32DDGraphics::kVideo))) {
        // Besides blackening the picture, this makes the surface: the graphics starts without one,
        // and flip uses only what is there.
        graphics_->fill(0, 0, w, h, 0xFF000000);
        // No frame is drawn around the client area here, so the window is
        // the client area, centred on the desktop.
        openWindow(false, w, h);
    }
    ~Win32DDVirtualScreen() override {
        window_.reset();
    }
    KRGraphics* graphics() override { return graphics_; }
    void flip(bool vwait) override {
        host::VideoSurface* s = graphics_->surface();
        if (!s) return;
        // Waiting for the end and then the start means that a flip called during a blank waits for
        // the next one.
        if (vwait) {
            virtual_display::waitForBlankEnd();
            virtual_display::waitForBlankStart();
        }
        present(s);
    }

private:
    KRRef<Win32DDGraphics> graphics_;
};

class Win32DDScreenDriver final : public KRScreenDriver {
public:
    Win32DDScreenDriver() { init("Win32DDScreenDriver", "Screen", "DirectDraw"); }

    bool startup() override {
        // The required module comes first, because its shutdown is what releases the desktop
        // graphics made below.
        requireModule("Win32DD");
        desktop_ = new Win32DDDesktopScreen;
        addResource(desktop_);
        ddDesktopGraphics();
        setScreenDriver(this);
        return true;
    }
    void shutdown() override {
        // Only the pointer is dropped; the screen was handed to the module as a resource.
        desktop_ = nullptr;
        // A driver set since then stays in place.
        if (screenDriver() == this) setScreenDriver(nullptr);
    }

    int32_t scanLine() override { return virtual_display::scanLine(); }
    // Both figures are worked out from system memory, the available part here and the total below.
    int32_t availVidMem() override { return host::videoMemoryFigure(host::systemMemory().availableBytes); }
    int32_t totalVidMem() override { return host::videoMemoryFigure(host::systemMemory().totalBytes); }
    void vwait(int32_t frames) override {
        // A count of zero or less returns at once; otherwise one blank is awaited per frame.
        for (int32_t i = 0; i < frames; ++i) {
            virtual_display::waitForBlankEnd();
            virtual_display::waitForBlankStart();
        }
    }
    int32_t modeCount() override { return static_cast<int32_t>(virtual_display::modes().size()); }
    void modeInfo(int32_t index, int32_t* w, int32_t* h, int32_t* format) override {
        const auto& modes = virtual_display::modes();
        // An index outside the list gives zeros for all three values instead of an error.
        if (index < 0 || index >= static_cast<int32_t>(modes.size())) {
            *w = *h = *format = 0;
            return;
        }
        *w = modes[index].width, *h = modes[index].height, *format = modes[index].format;
    }
    KRScreen* createScreen(int32_t w, int32_t h, int32_t format, int32_t flags) override {
        // A windowed screen takes only the size; its format follows the display, and the other
        // flags are not passed on.
        KRScreen* screen = (flags & kScreenWindowed) ? static_cast<KRScreen*>(new Win32DDVirtualScreen(w, h))
                                                     : new Win32DDFullScreen(w, h, format, flags);
        // Handed over before activation, which can raise an error, so the driver already owns the
        // screen by then.
        addResource(screen);
        screen->activate();
        return screen;
    }
    KRScreen* desktopScreen() override { return desktop_; }

private:
    KRScreen* desktop_ = nullptr;
};

}  // namespace

KRModule& win32DDScreenDriverModule() {
    static Win32DDScreenDriver driver;
    return driver;
}
