#pragma once
// A keyboard or mouse event of a window, in the runtime's own numbers: key
// numbers of key_codes.h, mouse buttons 1 left, 2 right, 3 middle, positions
// in the window's client pixels, wheel turns in 1/120 of a notch. Typed
// text comes as Text events right after the key press that typed it.
#include <cstdint>

namespace host {

struct InputEvent {
    enum class Kind { KeyDown, KeyUp, MouseMove, MouseDown, MouseUp, MouseWheel, Text };

    Kind kind = Kind::KeyDown;
    int code = 0;        // key number, mouse button, or the Windows-1252 character of Text
    int x = 0, y = 0;    // MouseMove
    int wheelDelta = 0;  // MouseWheel: 120 per notch away from the user
    uint32_t windowId = 0;
    int dx = 0, dy = 0;  // MouseMove: the motion, unbounded by the screen's edges in relative mode
    // KeyDown: the window system types printable characters of its keyboard
    // layout as Text events, so only control characters are left to derive.
    bool textFollows = false;
    // KeyDown: the lower-case letter that the key carries in the desktop's
    // layout, 0 for other keys.
    int layoutLetter = 0;
};

}  // namespace host
