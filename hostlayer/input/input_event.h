#pragma once
// A keyboard or mouse event of a window, in the runtime's own numbers: key
// numbers of key_codes.h, mouse buttons 1 left, 2 right, 3 middle, positions
// in the window's client pixels, wheel turns in 1/120 of a notch.
#include <cstdint>

namespace host {

struct InputEvent {
    enum class Kind { KeyDown, KeyUp, MouseMove, MouseDown, MouseUp, MouseWheel };

    Kind kind = Kind::KeyDown;
    int code = 0;        // key number or mouse button
    int x = 0, y = 0;    // MouseMove
    int wheelDelta = 0;  // MouseWheel: 120 per notch away from the user
    uint32_t windowId = 0;
};

}  // namespace host
