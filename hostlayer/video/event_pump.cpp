#include "hostlayer/video/event_pump.h"

#include <SDL.h>

#include "hostlayer/input/sdl_input_event.h"
#include "hostlayer/video/video_state.h"

namespace host {
namespace {

WindowChange windowChangeOf(uint8_t event) {
    switch (event) {
    case SDL_WINDOWEVENT_EXPOSED:
        return WindowChange::Exposed;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        return WindowChange::Resized;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        return WindowChange::FocusGained;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        return WindowChange::FocusLost;
    default:
        return WindowChange::None;
    }
}

PumpEvent translate(const SDL_Event& e) {
    PumpEvent out;
    const uint32_t requestType = video_state::requestEventType.load();
    if (requestType != 0 && e.type == requestType) {
        out.kind = PumpEvent::Kind::Request;
        out.request = static_cast<ProgramRequest>(e.user.code);
    } else if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE) {
        out.kind = PumpEvent::Kind::CloseWindow;
        out.windowId = e.window.windowID;
    } else if (e.type == SDL_WINDOWEVENT && windowChangeOf(e.window.event) != WindowChange::None) {
        out.kind = PumpEvent::Kind::Window;
        out.windowId = e.window.windowID;
        out.change = windowChangeOf(e.window.event);
    } else if (auto input = inputEventFromSdl(e)) {
        out.kind = PumpEvent::Kind::Input;
        out.windowId = input->windowId;
        out.input = *input;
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

// Takes the next queued event. SDL_PollEvent would stop at the end of its
// poll cycle and leave events posted meanwhile for the next call; the pump
// runs until the queue is empty.
bool takeQueued(SDL_Event& e) {
    return SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0;
}

std::optional<PumpEvent> pollEvent() {
    SDL_Event e;
    if (takeQueued(e)) return translate(e);
    SDL_PumpEvents();
    if (takeQueued(e)) return translate(e);
    return std::nullopt;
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
