#pragma once
// What the input commands need from the platform runtime: the input object
// that its messages feed, the system pointer and the choice of input path.
// The runtime has no window of its own yet, so the input object and these
// settings are kept here; once it has one, they move into gxRuntime
// (openInput, closeInput, moveMouse, setPointerVisible, enableDirectInput)
// and these functions forward to it.
class gxInput;

namespace input_runtime {

// A new input object, reset; null when one is open already.
gxInput* openInput(int flags);
void closeInput(gxInput* input);
// The open input object, which window messages feed; null when none.
gxInput* currentInput();

// Moves the system pointer to a graphics position. Without a window there is
// nothing to move.
void moveMouse(int x, int y);
void setPointerVisible(bool visible);
bool pointerVisible();

// Chooses the direct device path for full screen. With no such path, input
// keeps coming through window messages whatever the choice.
void enableDirectInput(bool enable);
bool directInputEnabled();

}  // namespace input_runtime
