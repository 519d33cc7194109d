#include "hostlayer/video/event_pump.h"

#include <SDL.h>

#include "hostlayer/video/video_state.h"

namespace host {
namespace {

PumpEvent translate(const SDL_Event& e) {
    PumpEvent out;
    const uint32_t requestType = video_state::requestEventType.load();
    if (requestType != 0 && e.type == requestType) {
        out.kind = PumpEvent::Kind::Request;
        out.request = static_cast<ProgramRequest>(e.user.code);
    } else if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE) {
        out.kind = PumpEvent::Kind::CloseWindow;
        out.windowId = e.window.windowID;
    }
    return out;
}

}  // namespace

void postProgramRequest(ProgramRequest request) {
    if (!video_state::sessionOpen.load()) return;
    SDL_Event e{};
    e.type = video_state::requestEventType.load();
    e.user.code = static_cast<int>(request);
    SDL_PushEvent(&e);
}

std::optional<PumpEvent> pollEvent() {
    SDL_Event e;
    if (!SDL_PollEvent(&e)) return std::nullopt;
    return translate(e);
}

std::optional<PumpEvent> waitEvent(int timeoutMs) {
    SDL_Event e;
    if (timeoutMs < 0) {
        // SDL_WaitEvent gives up only on an error of the queue.
        while (!SDL_WaitEvent(&e)) {
            if (!video_state::sessionOpen.load()) return std::nullopt;
        }
        return translate(e);
    }
    if (!SDL_WaitEventTimeout(&e, timeoutMs)) return std::nullopt;
    return translate(e);
}

}  // namespace host
