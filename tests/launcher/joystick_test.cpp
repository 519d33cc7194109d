// Launcher's joystick commands over software controllers attached before the
// joystick module starts.
#include <gtest/gtest.h>

#include <memory>

#include "guiruntime/module/krmodule.h"
#include "guiruntime/module/module_table.h"
#include "hostlayer/base/clock.h"
#include "hostlayer/input/joystick.h"
#include "hostlayer/input/joystick_subsystem.h"
#include "hostlayer/input/virtual_joystick.h"
#include "tests/launcher/launcher_support.h"

namespace {

using host::VirtualJoystick;
using PortFn = int(__attribute__((stdcall)) *)(int);
using ButtonFn = int(__attribute__((stdcall)) *)(int, int);
using FloatFn = float(__attribute__((stdcall)) *)(int);

// The command table hands back an untyped address, so the pointer type chosen here has to agree
// with the signature by hand. With stdcall on 32-bit x86 the callee pops the arguments, and a
// wrong parameter count would leave the stack unbalanced.
PortFn intCommand(const char* signature) {
    return reinterpret_cast<PortFn>(launcherCommand(signature));
}
ButtonFn buttonCommand(const char* signature) {
    return reinterpret_cast<ButtonFn>(launcherCommand(signature));
}
// A # command returns its result as a float, which is passed back differently from an int, so it
// must not go through the int pointer types.
FloatFn floatCommand(const char* signature) {
    return reinterpret_cast<FloatFn>(launcherCommand(signature));
}

// Past the 3 ms between polls, so the next command sees new values.
void settle() {
    host::sleepMillisecs(5);
}

TEST(LauncherJoystick, NoneAttachedReadsZeroEverywhere) {
    ASSERT_TRUE(joystickModule().start());
    // Ports count from 0, so the number of attached sticks is the first port with nothing behind
    // it, whatever hardware the test machine has.
    const int count = static_cast<int>(host::openAttachedJoysticks().size());
    EXPECT_EQ(intCommand("%JoyType%port=0")(count), 0);
    EXPECT_EQ(intCommand("%JoyHat%port=0")(count), 0);
    EXPECT_EQ(intCommand("%JoyXDir%port=0")(-1), 0);
    EXPECT_EQ(buttonCommand("%JoyHit%button%port=0")(1, count), 0);
    EXPECT_EQ(floatCommand("#JoyX%port=0")(count), 0.0f);
    EXPECT_EQ(floatCommand("#JoyRoll%port=0")(count), 0.0f);
    joystickModule().stop();
}

TEST(LauncherJoystick, AxesRotationsHatAndButtonsOfAVirtualPad) {
    // Declared before the stick so that it is destroyed after it.
    host::JoystickSubsystem subsystem;
    auto stick = VirtualJoystick::attach(host::Joystick::Kind::Gamepad, 8, 4, 1);
    ASSERT_NE(stick, nullptr);
    // The pad just attached is taken to be last in the list: with one real pad also present the
    // size is 2 and the port is 1.
    const int port = static_cast<int>(host::openAttachedJoysticks().size()) - 1;
    stick->setAxis(0, -32768);
    stick->setAxis(1, 32767);
    stick->setAxis(5, 32767);
    stick->setHat(0, VirtualJoystick::Hat::Right);
    // The virtual pad counts buttons from 0 and the commands count from 1, so this is button 1
    // below.
    stick->setButton(0, true);
    ASSERT_TRUE(joystickModule().start());
    settle();
    EXPECT_EQ(intCommand("%JoyType%port=0")(port), 1);
    EXPECT_FLOAT_EQ(floatCommand("#JoyX%port=0")(port), -1.0f);
    EXPECT_FLOAT_EQ(floatCommand("#JoyY%port=0")(port), 1.0f);
    EXPECT_EQ(intCommand("%JoyXDir%port=0")(port), -1);
    EXPECT_EQ(intCommand("%JoyYDir%port=0")(port), 1);
    // Axis 5 at full scale reads as 180, so rotations come in degrees while JoyX and JoyY run from
    // -1 to 1.
    EXPECT_FLOAT_EQ(floatCommand("#JoyRoll%port=0")(port), 180.0f);
    EXPECT_EQ(intCommand("%JoyHat%port=0")(port), 90);
    // Held across many reads: one hit; button 17 mirrors button 1.
    EXPECT_EQ(buttonCommand("%JoyDown%button%port=0")(1, port), 1);
    // Button numbers repeat every 16: 17 - 16 = 1, and 33 - 32 = 1 further down.
    EXPECT_EQ(buttonCommand("%JoyDown%button%port=0")(17, port), 1);
    EXPECT_EQ(buttonCommand("%JoyDown%button%port=0")(0, port), 0);
    settle();
    EXPECT_EQ(buttonCommand("%JoyHit%button%port=0")(1, port), 1);
    settle();
    // The button is still held, but the read above took its one hit away.
    EXPECT_EQ(buttonCommand("%JoyHit%button%port=0")(1, port), 0);
    EXPECT_EQ(buttonCommand("%JoyHit%button%port=0")(33, port), 0);  // button 1 again, read above

    // Two reads within 3 ms see one state.
    settle();
    stick->setHat(0, VirtualJoystick::Hat::Centred);
    stick->setButton(0, false);
    settle();
    // Timed from before the first read: that read is the poll the second
    // one may share, and the thread can be held up between the two.
    const uint32_t before = host::millisecs();
    EXPECT_EQ(intCommand("%JoyHat%port=0")(port), -1);
    // The hat moves after the poll, so a second read that shares the polled state still gives -1
    // and not 90.
    stick->setHat(0, VirtualJoystick::Hat::Right);
    const int again = intCommand("%JoyHat%port=0")(port);
    if (host::millisecs() - before < 3) {
        EXPECT_EQ(again, -1);
    }
    joystickModule().stop();
}

TEST(LauncherJoystick, FlushJoyClearsCountsAndHeldButtons) {
    host::JoystickSubsystem subsystem;
    auto stick = VirtualJoystick::attach(host::Joystick::Kind::Gamepad, 2, 4, 0);
    ASSERT_NE(stick, nullptr);
    const int port = static_cast<int>(host::openAttachedJoysticks().size()) - 1;
    ASSERT_TRUE(joystickModule().start());
    auto down = buttonCommand("%JoyDown%button%port=0");
    auto hit = buttonCommand("%JoyHit%button%port=0");
    auto flushJoy = reinterpret_cast<void(__attribute__((stdcall)) *)()>(launcherCommand("FlushJoy"));
    // Button 1 is held throughout; button 2 is pressed and let go, a hit
    // that nobody reads.
    stick->setButton(0, true);
    stick->setButton(1, true);
    settle();
    // This read is needed for its poll: a press and release with no read between them would go
    // unnoticed, and button 2 would have no hit to flush.
    EXPECT_EQ(down(2, port), 1);
    stick->setButton(1, false);
    settle();
    EXPECT_EQ(down(2, port), 0);
    // Takes button 1's first hit, so that the 1 read after the flush can come from nothing but the
    // flush.
    EXPECT_EQ(hit(1, port), 1);
    settle();
    flushJoy();
    settle();
    EXPECT_EQ(hit(2, port), 0) << "the unread hit is gone";
    EXPECT_EQ(hit(1, port), 1) << "a button held through the flush is a new press";
    EXPECT_EQ(down(1, port), 1);
    joystickModule().stop();
}

}  // namespace
