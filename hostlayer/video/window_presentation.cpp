/*
 * Puts pictures on the runtime window, either by copying them or by letting one picture draw
 * straight into the window's pixels. After open has shaped and shown the window, present normally
 * blits the picture over the window surface and asks SDL to show it. Once showDirectly has
 * succeeded, present only asks for the update, until SDL refuses it and the picture moves to its
 * own memory; copying then resumes. The window is borrowed and must outlive the presentation.
 */
#include "hostlayer/video/window_presentation.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "hostlayer/video/runtime_window.h"

namespace host {
namespace {

// The surface layout that matches an SDL pixel format; depth 0 when none does.
PixelLayout layoutOf(const SDL_PixelFormat& format) {
    // Storage size rather than colour bits: SDL counts 24 bits for a format with 8 bits per
    // channel in 4 bytes, but the layout needs 32.
    PixelLayout layout{format.BytesPerPixel * 8, 0, format.Rmask, format.Gmask, format.Bmask};
    if (!codecFor(layout)) return {};
    return layout;
}

// Runs each pixel of the surface through the ramp (16-bit entries, the high
// byte is the shown value).
void applyGamma(Surface& surface, const GammaRamp& ramp) {
    const PixelLayout& layout = surface.layout();
    const int bpp = layout.bytesPerPixel();
    for (int y = 0; y < surface.height(); ++y) {
        uint8_t* p = surface.row(y);
        for (int x = 0; x < surface.width(); ++x, p += bpp) {
            const uint32_t argb = pixelToArgb(layout, loadPixel(p, bpp));
            // Each 8-bit channel picks a ramp entry, and its high byte is kept: an entry of 0x8000
            // gives 0x80.
            const uint32_t r = ramp.red[(argb >> 16) & 255] >> 8;
            const uint32_t g = ramp.green[(argb >> 8) & 255] >> 8;
            const uint32_t b = ramp.blue[argb & 255] >> 8;
            storePixel(p, bpp, argbToPixel(layout, 0xFF000000u | (r << 16) | (g << 8) | b));
        }
    }
}

// Copies the picture over the whole target, stretching and converting.
void copyPicture(SDL_Surface* target, const Surface& picture, const GammaRamp* gamma) {
    PixelLayout layout = layoutOf(*target->format);
    SDL_Surface* staging = nullptr;
    SDL_Surface* into = target;
    if (!layout.depth) {
        // An unusual window format: draw in 32 bits and let SDL convert.
        staging = SDL_CreateRGBSurfaceWithFormat(0, target->w, target->h, 32, SDL_PIXELFORMAT_RGB888);
        // Without staging memory the target keeps its earlier contents.
        if (!staging) return;
        into = staging;
        layout = PixelLayout::x8r8g8b8();
    }
    // A surface that must be locked has usable pixels only between lock and unlock, so the view is
    // made and drawn on inside that span.
    if (SDL_MUSTLOCK(into)) SDL_LockSurface(into);
    std::unique_ptr<Surface> view =
        Surface::view(static_cast<uint8_t*>(into->pixels), into->w, into->h, into->pitch, layout);
    if (view) {
        view->blit(view->bounds(), picture, picture.bounds());
        // The ramp runs on the copy after stretching, which leaves the picture itself unchanged;
        // an identity ramp would cost a pass over every pixel for nothing.
        if (gamma && !gamma->isIdentity()) applyGamma(*view, *gamma);
    }
    if (SDL_MUSTLOCK(into)) SDL_UnlockSurface(into);
    if (staging) {
        // Comes after the unlock, since SDL does not blit locked surfaces.
        SDL_BlitSurface(staging, nullptr, target, nullptr);
        SDL_FreeSurface(staging);
    }
}

}  // namespace

DesktopSize desktopSize() {
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) != 0) return {640, 480, 32};
    const int bytes = SDL_BYTESPERPIXEL(mode.format);
    // Goes by bytes per pixel, so a 15-bit mode stored in 2 bytes reports 16.
    return {mode.w, mode.h, bytes == 2 ? 16 : bytes == 3 ? 24 : 32};
}

int displayRefreshRate() {
    const char* driver = SDL_GetCurrentVideoDriver();
    // These drivers have no monitor behind them, so there is no rate to ask for.
    if (!driver || std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0) return 0;
    SDL_DisplayMode mode;
    if (SDL_GetCurrentDisplayMode(0, &mode) != 0) return 0;
    return mode.refresh_rate;
}

std::unique_ptr<WindowPresentation> WindowPresentation::open(RuntimeWindow& window, WindowShape shape, int width,
                                                             int height) {
    SDL_Window* w = window.sdlWindow();
    if (!w || width <= 0 || height <= 0) return nullptr;
    const DesktopSize desktop = desktopSize();
    if (shape == WindowShape::FullScreen) {
        // The window may still have the form an earlier user gave it, so both branches set border
        // and resizing explicitly.
        SDL_SetWindowResizable(w, SDL_FALSE);
        SDL_SetWindowBordered(w, SDL_FALSE);
        SDL_SetWindowSize(w, desktop.width, desktop.height);
        SDL_SetWindowPosition(w, 0, 0);
    } else {
        SDL_SetWindowBordered(w, SDL_TRUE);
        SDL_SetWindowResizable(w, shape == WindowShape::Scaled ? SDL_TRUE : SDL_FALSE);
        // A 640 by 480 picture on a 1920 by 1080 desktop goes to (640, 300); with a height of 1200
        // the offset of -60 becomes 0.
        SDL_SetWindowSize(w, width, height);
        // The client area centred on the desktop, never above its top.
        SDL_SetWindowPosition(w, (desktop.width - width) / 2, std::max(0, (desktop.height - height) / 2));
    }
    SDL_ShowWindow(w);
    SDL_RaiseWindow(w);
    return std::unique_ptr<WindowPresentation>(new WindowPresentation(window, shape));
}

WindowPresentation::~WindowPresentation() {
    // The window's pixels go with the window.
    if (std::shared_ptr<Surface> picture = direct_.lock()) picture->ownPixels();
    // The window belongs to the RuntimeWindow, so it is hidden and reset here, not destroyed, and
    // can be opened again.
    SDL_Window* w = window_.sdlWindow();
    SDL_HideWindow(w);
    SDL_SetWindowResizable(w, SDL_FALSE);
    SDL_SetWindowBordered(w, SDL_TRUE);
}

void WindowPresentation::clientSize(int* width, int* height) const {
    SDL_GetWindowSize(window_.sdlWindow(), width, height);
}

bool WindowPresentation::showDirectly(const std::shared_ptr<Surface>& picture) {
    // One picture at a time can live in the window, and only a Fixed window qualifies.
    if (shape_ != WindowShape::Fixed || directPicture_ || !picture) return false;
    SDL_Surface* target = SDL_GetWindowSurface(window_.sdlWindow());
    // A size mismatch would need stretching, and pixels that need locking cannot be lent out for
    // long.
    if (!target || target->w != picture->width() || target->h != picture->height() || SDL_MUSTLOCK(target))
        return false;
    if (!(layoutOf(*target->format) == picture->layout())) return false;
    // The move comes last, after every check, so a refusal above leaves the picture untouched.
    if (!picture->moveTo(static_cast<uint8_t*>(target->pixels), target->pitch)) return false;
    // The weak reference does not keep the picture alive; the raw pointer beside it is only
    // compared with the argument of present, never followed.
    direct_ = picture;
    directPicture_ = picture.get();
    return true;
}

// Returns true also when the picture is locked and cannot move yet: the link stays, and the next
// present tries again.
bool WindowPresentation::presentDirect() {
    SDL_Window* w = window_.sdlWindow();
    // SDL keeps the old pixels until the surface is asked for again, so an
    // update refused for a replaced surface leaves them readable.
    if (SDL_UpdateWindowSurface(w) == 0) return true;
    std::shared_ptr<Surface> surface = direct_.lock();
    if (surface && !surface->ownPixels()) return true;  // locked: shown at the next present
    direct_.reset();
    directPicture_ = nullptr;
    return false;
}

void WindowPresentation::present(const Surface& picture, const GammaRamp* gamma) {
    // When the direct route ends, the same call goes on to copy the picture, so this frame is
    // still shown.
    if (&picture == directPicture_ && presentDirect()) return;
    SDL_Window* w = window_.sdlWindow();
    // Asked for at each copy, because SDL replaces the window surface after a resize and an older
    // pointer would be stale.
    SDL_Surface* target = SDL_GetWindowSurface(w);
    if (!target || target->w <= 0 || target->h <= 0) return;
    copyPicture(target, picture, gamma);
    SDL_UpdateWindowSurface(w);
}

}  // namespace host
