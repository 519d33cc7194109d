#include "hostlayer/video/event_pump.h"

#include <SDL.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>

#include "hostlayer/base/session_bus.h"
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

// Until SDL's event queue starts, which loads the window system library and
// its dependencies, program requests wait in a queue of their own: a program
// that never opens a window never starts it.
std::mutex requestMutex;
std::condition_variable requestPosted;
std::deque<ProgramRequest> pendingRequests;

void pushRequest(uint32_t type, ProgramRequest request) {
    SDL_Event e{};
    e.type = type;
    e.user.code = static_cast<int>(request);
    SDL_PushEvent(&e);
}

std::optional<PumpEvent> requestEvent(ProgramRequest request) {
    PumpEvent out;
    out.kind = PumpEvent::Kind::Request;
    out.request = request;
    return out;
}

// Program thread, before SDL's queue starts.
std::optional<PumpEvent> takePending(int timeoutMs) {
    std::unique_lock<std::mutex> lock(requestMutex);
    const auto posted = [] { return !pendingRequests.empty(); };
    if (timeoutMs < 0) {
        requestPosted.wait(lock, posted);
    } else if (timeoutMs > 0) {
        requestPosted.wait_for(lock, std::chrono::milliseconds(timeoutMs), posted);
    }
    if (pendingRequests.empty()) return std::nullopt;
    const ProgramRequest request = pendingRequests.front();
    pendingRequests.pop_front();
    return requestEvent(request);
}

}  // namespace

namespace video_state {

bool startEventQueue() {
    if (requestEventType.load()) return true;
    std::lock_guard<std::mutex> lock(requestMutex);
    // SDL's queue stays up for the life of the process: a host thread may
    // post a request at any moment, and SDL frees the queue's lock when its
    // last user shuts down.
    {
        // Ctrl+C and SIGTERM keep their usual effect on the process.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        UnreachableSessionBusScope busScope;
        if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0) return false;
    }
    const uint32_t type = SDL_RegisterEvents(1);
    if (type == static_cast<uint32_t>(-1)) return false;
    for (ProgramRequest request : pendingRequests) pushRequest(type, request);
    pendingRequests.clear();
    requestEventType = type;
    return true;
}

void clearEvents() {
    std::lock_guard<std::mutex> lock(requestMutex);
    pendingRequests.clear();
    if (requestEventType.load()) SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

}  // namespace video_state

void postProgramRequest(ProgramRequest request) {
    if (!video_state::sessionOpen.load()) return;
    std::lock_guard<std::mutex> lock(requestMutex);
    if (const uint32_t type = video_state::requestEventType.load()) {
        pushRequest(type, request);
        return;
    }
    pendingRequests.push_back(request);
    requestPosted.notify_all();
}

// Takes the next queued event. SDL_PollEvent would stop at the end of its
// poll cycle and leave events posted meanwhile for the next call; the pump
// runs until the queue is empty.
bool takeQueued(SDL_Event& e) {
    return SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0;
}

std::optional<PumpEvent> pollEvent() {
    if (!video_state::requestEventType.load()) return takePending(0);
    SDL_Event e;
    if (takeQueued(e)) return translate(e);
    SDL_PumpEvents();
    if (takeQueued(e)) return translate(e);
    return std::nullopt;
}

std::optional<PumpEvent> waitEvent(int timeoutMs) {
    if (!video_state::requestEventType.load()) return takePending(timeoutMs);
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
