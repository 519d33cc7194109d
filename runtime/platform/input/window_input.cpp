/*
 * Turns window events into calls on the input object's wm entry points. Keys, text, buttons and
 * the wheel pass straight through. Mouse moves take one of two paths, an absolute position or a
 * relative motion, and both end clamped inside the graphics.
 */
#include "runtime/platform/input/window_input.h"

#include <algorithm>
#include <cstdint>

#include "runtime/platform/input/gxinput.h"

namespace {

constexpr int kMouseX = 0, kMouseY = 1;

// Client to graphics pixels, truncating; an empty client area (a minimised
// window) leaves the position as it is.
int scale(int value, int graphicsSize, int clientSize) {
    if (clientSize <= 0) return value;
    // The product is taken in 64 bits so that it cannot overflow. In a client area 800 wide
    // showing 640 pixels, 799 gives 639.
    return static_cast<int>(int64_t{value} * graphicsSize / clientSize);
}

void moveMouse(gxInput& input, int x, int y, const WindowInputView& view) {
    // Sizes of zero or less must stop here, since std::clamp needs an upper bound no smaller than
    // 0.
    if (!view.hasGraphics || view.graphicsWidth <= 0 || view.graphicsHeight <= 0) return;
    if (view.scaled) {
        x = scale(x, view.graphicsWidth, view.clientWidth);
        y = scale(y, view.graphicsHeight, view.clientHeight);
    }
    x = std::clamp(x, 0, view.graphicsWidth - 1);
    y = std::clamp(y, 0, view.graphicsHeight - 1);
    input.wmMouseMove(x, y);
}

void moveMouseBy(gxInput& input, int dx, int dy, const WindowInputView& view) {
    if (!view.hasGraphics || view.graphicsWidth <= 0 || view.graphicsHeight <= 0) return;
    InputDevice& mouse = *input.getMouse();
    // The motion is added unscaled to the position the mouse holds now, so a move past an edge is
    // lost: at x 5, a dx of -20 gives 0, and a following 10 gives 10.
    const int x = static_cast<int>(mouse.axis(kMouseX)) + dx, y = static_cast<int>(mouse.axis(kMouseY)) + dy;
    input.wmMouseMove(std::clamp(x, 0, view.graphicsWidth - 1), std::clamp(y, 0, view.graphicsHeight - 1));
}

}  // namespace

void feedWindowInput(gxInput& input, const host::InputEvent& event, const WindowInputView& view, bool relative) {
    using Kind = host::InputEvent::Kind;
    switch (event.kind) {
    case Kind::KeyDown: input.wmKeyDown(event.code, {event.textFollows, event.layoutLetter}); break;
    case Kind::Text: input.wmKeyText(event.code); break;
    case Kind::KeyUp: input.wmKeyUp(event.code); break;
    case Kind::MouseMove:
        if (relative)
            moveMouseBy(input, event.dx, event.dy, view);
        else
            moveMouse(input, event.x, event.y, view);
        break;
    case Kind::MouseDown: input.wmMouseDown(event.code); break;
    case Kind::MouseUp: input.wmMouseUp(event.code); break;
    case Kind::MouseWheel: input.wmMouseWheel(event.wheelDelta); break;
    }
}
