// Window events into the input object: positions scaled from the client area
// to the graphics mode and kept inside it.
#include <gtest/gtest.h>

#include "runtime/platform/input/gxinput.h"
#include "runtime/platform/input/window_input.h"

namespace {

using Kind = host::InputEvent::Kind;

host::InputEvent moveTo(int x, int y) {
    host::InputEvent e;
    e.kind = Kind::MouseMove;
    e.x = x;
    e.y = y;
    return e;
}

// The view gives whether graphics are on, whether to scale, the graphics size and then the client
// size.
struct MoveCase {
    WindowInputView view;
    int clientX, clientY;
    float x, y;  // mouse position afterwards; it starts at (7, 9)
};

TEST(WindowInput, MovesScaleAndClampToTheGraphicsMode) {
    const WindowInputView scaled{true, true, 400, 300, 800, 600};
    const WindowInputView fixed{true, false, 640, 480, 640, 480};
    // A client area of 0 x 0 cannot be divided by, so the position passes through unscaled.
    const WindowInputView minimised{true, true, 400, 300, 0, 0};
    const WindowInputView noGraphics{false, false, 0, 0, 800, 600};
    // In the scaled view 799 x 400 / 800 = 399.5 is cut to 399, and 900 x 300 / 600 = 450 is
    // clamped to 299, the last row.
    const MoveCase cases[] = {
        {scaled, 799, 599, 399, 299},  {scaled, 401, 3, 200, 1},      {scaled, -20, 900, 0, 299},
        {fixed, 639, 0, 639, 0},       {fixed, 5000, -1, 639, 0},     {minimised, 10, 20, 10, 20},
        {noGraphics, 100, 100, 7, 9},
    };
    for (const MoveCase& c : cases) {
        gxInput input(nullptr, {});
        // A start away from the origin shows an ignored move as unchanged at (7, 9), distinct from
        // one clamped to 0.
        input.wmMouseMove(7, 9);
        feedWindowInput(input, moveTo(c.clientX, c.clientY), c.view);
        EXPECT_EQ(input.getMouse()->getAxisState(0), c.x) << c.clientX << "," << c.clientY;
        EXPECT_EQ(input.getMouse()->getAxisState(1), c.y) << c.clientX << "," << c.clientY;
    }
}

TEST(WindowInput, KeysButtonsAndWheelReachTheirDevices) {
    gxInput input(nullptr, {});
    const WindowInputView view{true, false, 640, 480, 640, 480};
    auto feed = [&](Kind kind, int code, int wheel = 0) {
        host::InputEvent e;
        e.kind = kind;
        e.code = code;
        e.wheelDelta = wheel;
        feedWindowInput(input, e, view);
    };
    feed(Kind::KeyDown, 0xC8);
    feed(Kind::KeyDown, 0x1E);
    feed(Kind::KeyUp, 0x1E);
    feed(Kind::MouseDown, 3);
    feed(Kind::MouseUp, 3);
    feed(Kind::MouseWheel, 0, 240);
    feed(Kind::MouseWheel, 0, -120);
    // Only 0xC8 is still held, but the queue keeps both presses in order; releases add nothing to
    // it and remove nothing.
    EXPECT_TRUE(input.getKeyboard()->keyDown(0xC8));
    EXPECT_FALSE(input.getKeyboard()->keyDown(0x1E));
    EXPECT_EQ(input.getKeyboard()->getKey(), 0xC8);
    EXPECT_EQ(input.getKeyboard()->getKey(), 0x1E);
    // The click still counts after its release, and the wheel deltas add up: 240 - 120 = 120.
    EXPECT_EQ(input.getMouse()->keyHit(3), 1);
    EXPECT_EQ(input.getMouse()->getAxisState(2), 120.0f);
}

}  // namespace
