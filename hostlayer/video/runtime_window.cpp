/*
 * Wraps one SDL window, hidden at first, that the video layer reaches through sdlWindow. Close
 * requests and focus changes are not applied here: they are pushed on SDL's queue as window events
 * with this window's id, so the event pump sees them like those from the window system.
 */
#include "hostlayer/video/runtime_window.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include "hostlayer/base/windows1252.h"

namespace host {

struct RuntimeWindow::Impl {
    SDL_Window* window = nullptr;
};

RuntimeWindow::RuntimeWindow(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

RuntimeWindow::~RuntimeWindow() {
    // Impl holds a plain pointer, so freeing it would not destroy the window.
    SDL_DestroyWindow(impl_->window);
}

std::unique_ptr<RuntimeWindow> RuntimeWindow::create() {
    SDL_Window* window = SDL_CreateWindow(" ", 0, 0, 0, 0, SDL_WINDOW_HIDDEN);
    // Checked before the object exists, so the other methods can rely on a window being there.
    if (!window) return nullptr;
    auto impl = std::make_unique<Impl>();
    impl->window = window;
    return std::unique_ptr<RuntimeWindow>(new RuntimeWindow(std::move(impl)));
}

void RuntimeWindow::setTitle(const std::string& title) {
    SDL_SetWindowTitle(impl_->window, windows1252ToUtf8(title).c_str());
}

std::string RuntimeWindow::title() const {
    const char* text = SDL_GetWindowTitle(impl_->window);
    return text ? text : "";
}

uint32_t RuntimeWindow::id() const {
    return SDL_GetWindowID(impl_->window);
}

uint64_t RuntimeWindow::nativeHandle() const {
    SDL_SysWMinfo info;
    // SDL reads the version to learn which struct layout the caller was built with, so it must be
    // filled in before the query.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(impl_->window, &info)) return 0;
#if defined(SDL_VIDEO_DRIVER_X11)
    // One build can contain both drivers; the subsystem tells which one runs.
    if (info.subsystem == SDL_SYSWM_X11) return static_cast<uint64_t>(info.info.x11.window);
#endif
#if defined(SDL_VIDEO_DRIVER_WAYLAND)
    if (info.subsystem == SDL_SYSWM_WAYLAND) return reinterpret_cast<uintptr_t>(info.info.wl.surface);
#endif
    return 0;
}

void RuntimeWindow::requestClose() {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_CLOSE;
    e.window.windowID = id();
    e.window.timestamp = SDL_GetTicks();
    SDL_PushEvent(&e);
}

void RuntimeWindow::postFocusChange(bool gained) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
    e.window.windowID = id();
    e.window.timestamp = SDL_GetTicks();
    SDL_PushEvent(&e);
}

SDL_Window* RuntimeWindow::sdlWindow() const {
    return impl_->window;
}

}  // namespace host
