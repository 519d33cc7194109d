#pragma once
// The system pointer over the program's windows: moving it and hiding it.
#include <cstdint>

namespace host {

// Moves the pointer to a position in the window's client pixels; nothing when
// the window is gone.
void warpPointer(uint32_t windowId, int x, int y);

// Hides or shows the pointer while it is over the program's windows; over the
// rest of the desktop it stays as it is.
void showPointer(bool visible);

// Relative pointer mode: the pointer is hidden and held in the focused
// window, and its motion keeps arriving past the screen's edges. False when
// the window system cannot give it.
bool setRelativePointer(bool on);

}  // namespace host
