#pragma once
// The video layer of one platform runtime: SDL's video and event system, on
// the desktop when there is one and on SDL's dummy driver otherwise. While a
// session on the desktop is open, message boxes appear as desktop dialogs.
#include <memory>

namespace host {

class VideoSession {
public:
    // Null when neither the desktop nor the dummy driver can start.
    static std::unique_ptr<VideoSession> open();
    ~VideoSession();

    VideoSession(const VideoSession&) = delete;
    VideoSession& operator=(const VideoSession&) = delete;

    // True when windows and dialogs appear on a real display.
    bool onDesktop() const { return onDesktop_; }

private:
    explicit VideoSession(bool onDesktop) : onDesktop_(onDesktop) {}
    bool onDesktop_;
};

}  // namespace host
