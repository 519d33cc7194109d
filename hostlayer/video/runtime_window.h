#pragma once
// The runtime window: made hidden and of zero size when a run first needs
// it (graphics, the window handle), and carries the application's title.
// Its close requests reach the program through the event pump.
#include <cstdint>
#include <memory>
#include <string>

struct SDL_Window;

namespace host {

class RuntimeWindow {
public:
    // A hidden window titled " "; null when the video session cannot make one.
    static std::unique_ptr<RuntimeWindow> create();
    ~RuntimeWindow();

    RuntimeWindow(const RuntimeWindow&) = delete;
    RuntimeWindow& operator=(const RuntimeWindow&) = delete;

    // The title is program text (Windows-1252); the window system holds it,
    // and title() gives it, in UTF-8.
    void setTitle(const std::string& title);
    std::string title() const;

    // The id that close events carry.
    uint32_t id() const;
    // The window's handle in the display system (the X11 window id, or the
    // Wayland surface's address); 0 when there is none, as when windows live
    // in memory.
    uint64_t nativeHandle() const;

    // Posts the close request that a click on the close box or the window
    // manager would send.
    void requestClose();
    // Posts the change of keyboard focus that the window system would send.
    void postFocusChange(bool gained);

    // For the other files of the video layer.
    SDL_Window* sdlWindow() const;

private:
    struct Impl;
    explicit RuntimeWindow(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace host
