#pragma once
// The program thread's event pump. Requests to stop, resume or end the
// program travel through it as one event type, so that a development host's
// thread can post them and a waiting pump wakes at once.
#include <cstdint>
#include <optional>

#include "hostlayer/input/input_event.h"

namespace host {

// Repaint comes from the runtime's repaint check: the front picture changed.
enum class ProgramRequest { Stop = 1, Run = 2, End = 3, Repaint = 4 };

// What happened to a window that the graphics presentation cares about.
enum class WindowChange { None, Exposed, Resized, FocusGained, FocusLost };

struct PumpEvent {
    enum class Kind {
        Request,      // a posted program request
        CloseWindow,  // the user or the window manager asked a window to close
        Input,        // a key, mouse button, mouse move or wheel turn of a window
        Window,       // a window was exposed, resized, or gained or lost focus
        Other,        // anything else (controllers, ...)
    };
    Kind kind = Kind::Other;
    ProgramRequest request = ProgramRequest::End;  // for Request
    uint32_t windowId = 0;                         // for CloseWindow, Input and Window
    InputEvent input;                              // for Input
    WindowChange change = WindowChange::None;      // for Window
};

// Safe from any thread. Does nothing while no video session is open.
void postProgramRequest(ProgramRequest request);

// Program thread only, while a video session is open.
std::optional<PumpEvent> pollEvent();
// Waits up to timeoutMs for an event; a negative timeout waits until one comes.
std::optional<PumpEvent> waitEvent(int timeoutMs);

}  // namespace host
