#pragma once
// The video layer of one platform runtime: SDL's video and event system, on
// the desktop when there is one and on SDL's dummy driver otherwise. While a
// session with a display is open, message boxes appear as desktop dialogs.
#include <memory>

namespace host {

// Program requests travel from the start of the session; SDL's event queue
// and video driver (the display connection) start on first need, since
// loading the window system library and connecting to a display cost more
// than the rest of start-up.
class VideoSession {
public:
    static std::unique_ptr<VideoSession> open();
    ~VideoSession();

    VideoSession(const VideoSession&) = delete;
    VideoSession& operator=(const VideoSession&) = delete;

    // Starts the desktop driver when there is a display, else SDL's driver
    // in memory; false when neither starts. Does nothing once started.
    bool startVideo();

    // True when windows and dialogs appear on a real display (the video
    // driver is started to know).
    bool onDesktop();

private:
    VideoSession() = default;
    bool videoStarted_ = false;
    bool onDesktop_ = false;
    bool presenterSet_ = false;
};

}  // namespace host
