// The platform runtime's message pump, which every waiting command goes
// through: window events go to their handlers, program requests (stop, run,
// end, repaint) are served on the program thread.
#include "runtime/platform/gxruntime/gxruntime.h"

#include <algorithm>

#include "hostlayer/base/clock.h"

bool gxRuntime::idle() {
    showDrawnGraphics();
    for (;;) {
        auto event = (suspended_ && running_) ? host::waitEvent(-1) : host::pollEvent();
        if (!event) return running_;
        dispatch(*event);
    }
}

bool gxRuntime::delay(int ms) {
    showGraphics();
    const uint32_t end = host::millisecs() + static_cast<uint32_t>(ms);
    for (;;) {
        auto event = (suspended_ && running_) ? host::waitEvent(-1) : host::pollEvent();
        if (event) {
            dispatch(*event);
            continue;
        }
        if (!running_) return false;
        const int rest = static_cast<int>(end - host::millisecs());
        if (rest <= 0) return true;
        // Waiting for an event rather than sleeping: a request wakes us at once.
        if (auto next = host::waitEvent(std::min(rest, 100))) dispatch(*next);
    }
}

void gxRuntime::dispatch(const host::PumpEvent& event) {
    switch (event.kind) {
    case host::PumpEvent::Kind::Request:
        handleRequest(event.request);
        break;
    case host::PumpEvent::Kind::CloseWindow:
        if (window_ && event.windowId == window_->id()) handleClose();
        break;
    case host::PumpEvent::Kind::Input:
        if (window_ && event.windowId == window_->id()) handleInput(event.input);
        break;
    case host::PumpEvent::Kind::Window:
        if (window_ && event.windowId == window_->id()) handleWindowChange(event);
        break;
    case host::PumpEvent::Kind::Other:
        break;
    }
}

void gxRuntime::handleRequest(host::ProgramRequest request) {
    switch (request) {
    case host::ProgramRequest::Stop:
        if (!suspended_) suspend();
        break;
    case host::ProgramRequest::Run:
        if (suspended_) resume();
        break;
    case host::ProgramRequest::End:
        debugger_ = nullptr;
        running_ = false;
        break;
    case host::ProgramRequest::Repaint:
        handleRepaintRequest();
        break;
    }
}
