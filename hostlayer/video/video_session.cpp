#include "hostlayer/video/video_session.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>

#include "hostlayer/base/display_environment.h"
#include "hostlayer/base/message_box.h"
#include "hostlayer/video/desktop_message_box.h"
#include "hostlayer/video/video_state.h"

namespace host {

namespace video_state {
std::atomic<uint32_t> requestEventType{0};
std::atomic<bool> sessionOpen{false};
}  // namespace video_state

namespace {

MessageBoxPresenter previousPresenter;

bool isSet(const char* variable) {
    const char* value = std::getenv(variable);
    return value && *value;
}

bool startVideoDriver(bool desktop) {
    if (desktop) {
        // With only an X display, trying the other desktop drivers would just
        // print their complaints.
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
        if (!isSet("WAYLAND_DISPLAY")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    } else {
        // Windows in memory only. SDL's "dummy" driver would also open every
        // input device through udev, which costs start-up time and reads
        // the machine's own keyboard.
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    }
    // Window surfaces are presented by the window system itself, without a
    // hidden GLX context: it would keep the 3D device's EGL context from
    // becoming current, and it costs time, memory and a software renderer.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
}

bool isDesktopDriver(const char* name) {
    return name && std::strcmp(name, "dummy") != 0 && std::strcmp(name, "offscreen") != 0 &&
           std::strcmp(name, "evdev") != 0;
}

}  // namespace

std::unique_ptr<VideoSession> VideoSession::open() {
    video_state::clearEvents();
    video_state::sessionOpen = true;
    std::unique_ptr<VideoSession> session(new VideoSession);
    if (displayNamed()) {
        // A message box starts the display connection, as a window would.
        VideoSession* self = session.get();
        previousPresenter = setMessageBoxPresenter([self](const MessageBoxRequest& request) {
            return self->onDesktop() ? showDesktopMessageBox(request) : std::nullopt;
        });
        session->presenterSet_ = true;
    }
    return session;
}

bool VideoSession::startVideo() {
    if (videoStarted_) return true;
    if (!video_state::startEventQueue()) return false;
    bool started = false;
    if (displayNamed()) {
        started = startVideoDriver(true);
        if (!started) giveUpNamedDisplay();
    }
    if (!started && !startVideoDriver(false)) return false;
    videoStarted_ = true;
    onDesktop_ = isDesktopDriver(SDL_GetCurrentVideoDriver());
    return true;
}

bool VideoSession::onDesktop() {
    return startVideo() && onDesktop_;
}

VideoSession::~VideoSession() {
    if (presenterSet_) setMessageBoxPresenter(std::move(previousPresenter));
    video_state::sessionOpen = false;
    if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace host
