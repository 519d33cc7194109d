// Joystick commands over a software controller attached before the program
// starts, read through the same path as a plugged-in one.
#include <gtest/gtest.h>

#include <signal.h>

#include <memory>

#include "hostlayer/input/virtual_joystick.h"
#include "tests/platform_input/input_program.h"

namespace {

using host::VirtualJoystick;
using input_test::command;
using input_test::letJoysticksSettle;
using input_test::run;

// Set while a program runs; the port the joystick got.
VirtualJoystick* stick = nullptr;
int port = -1;
// Programs are plain function pointers, so their lambdas cannot capture and share state through
// these variables. Each program sets ran as its last step; a test clears it first, so a program
// that ends early fails the test.
bool ran = false;

// The default port in a signature is only part of the text looked up; the call itself must pass
// the port.
int intAt(const char* signature, int p) {
    return command<int, int>(signature)(p);
}

float floatAt(const char* signature, int p) {
    return command<float, int>(signature)(p);
}

// Reads after the controller has taken the values set.
float readAxis(const char* signature) {
    // Without the wait, a read soon after the last one could still return the old values.
    letJoysticksSettle();
    return floatAt(signature, port);
}

int readInt(const char* signature) {
    letJoysticksSettle();
    return intAt(signature, port);
}

class VirtualJoystickTest : public ::testing::Test {
protected:
    // The tests use axes 0 to 7, buttons 0 to 3 and hat 0 of this controller. Call this before
    // run, as the program looks for joysticks when it starts. With one joystick already attached,
    // two are open and the port is 2 - 1 = 1.
    void attach(host::Joystick::Kind kind) {
        joystick_ = VirtualJoystick::attach(kind, 8, 4, 1);
        ASSERT_NE(joystick_, nullptr) << "cannot attach a virtual joystick";
        stick = joystick_.get();
        // It comes after any joystick already attached.
        port = static_cast<int>(host::openAttachedJoysticks().size()) - 1;
    }
    void TearDown() override {
        // The plain pointer is cleared before its owner destroys the joystick, so it never dangles
        // between tests.
        stick = nullptr;
        joystick_.reset();
    }
    std::unique_ptr<VirtualJoystick> joystick_;
};

TEST_F(VirtualJoystickTest, AxisExtremesReadMinusOneAndOne) {
    attach(host::Joystick::Kind::Other);
    ran = false;
    run([] {
        EXPECT_EQ(intAt("%JoyType%port=0", port), 2);
        // The raw range is lopsided, -32768 to 32767, yet both ends must read as exactly -1 and 1.
        stick->setAxis(0, -32768);
        stick->setAxis(1, 32767);
        EXPECT_FLOAT_EQ(readAxis("#JoyX%port=0"), -1.0f);
        EXPECT_FLOAT_EQ(readAxis("#JoyY%port=0"), 1.0f);
        EXPECT_EQ(readInt("%JoyXDir%port=0"), -1);
        EXPECT_EQ(readInt("%JoyYDir%port=0"), 1);
        stick->setAxis(0, 0);
        // A straight line through both extremes puts raw 0 at about 0.000015, hence the tolerance.
        // The direction must still read 0.
        EXPECT_NEAR(readAxis("#JoyX%port=0"), 0.0f, 1e-4f);
        EXPECT_EQ(readInt("%JoyXDir%port=0"), 0);

        // Controller axes 2 to 7: z, x/y/z rotation, two sliders.
        stick->setAxis(2, 32767);
        // Rotation axes read in degrees, so their extremes are 180 and -180 instead of 1 and -1.
        stick->setAxis(3, 32767);
        stick->setAxis(5, -32768);
        stick->setAxis(6, 32767);
        stick->setAxis(7, -32768);
        EXPECT_FLOAT_EQ(readAxis("#JoyZ%port=0"), 1.0f);
        EXPECT_FLOAT_EQ(readAxis("#JoyPitch%port=0"), 180.0f);
        EXPECT_FLOAT_EQ(readAxis("#JoyRoll%port=0"), -180.0f);
        EXPECT_FLOAT_EQ(readAxis("#JoyU%port=0"), 1.0f);
        EXPECT_FLOAT_EQ(readAxis("#JoyV%port=0"), -1.0f);
        EXPECT_EQ(readInt("%JoyVDir%port=0"), -1);
        ran = true;
    });
    EXPECT_TRUE(ran);
}

TEST_F(VirtualJoystickTest, HatReadsMinusOneCentredAndDegreesPushed) {
    attach(host::Joystick::Kind::Gamepad);
    ran = false;
    run([] {
        EXPECT_EQ(intAt("%JoyType%port=0", port), 1);
        // Degrees run clockwise from up, which makes 0 a real direction; a centred hat therefore
        // needs -1.
        EXPECT_EQ(readInt("%JoyHat%port=0"), -1);
        stick->setHat(0, VirtualJoystick::Hat::Right);
        EXPECT_EQ(readInt("%JoyHat%port=0"), 90);
        stick->setHat(0, VirtualJoystick::Hat::LeftUp);
        EXPECT_EQ(readInt("%JoyHat%port=0"), 315);
        stick->setHat(0, VirtualJoystick::Hat::Centred);
        EXPECT_EQ(readInt("%JoyHat%port=0"), -1);
        ran = true;
    });
    EXPECT_TRUE(ran);
}

TEST_F(VirtualJoystickTest, ButtonsCountHitsAndQueuePresses) {
    attach(host::Joystick::Kind::Gamepad);
    ran = false;
    run([] {
        auto joyHit = command<int, int, int>("%JoyHit%button%port=0");
        auto joyDown = command<int, int, int>("%JoyDown%button%port=0");
        // The controller counts buttons from 0 and the commands from 1, so button 0 here is button
        // 1 below.
        stick->setButton(0, true);
        letJoysticksSettle();
        EXPECT_EQ(joyDown(1, port), 1);
        stick->setButton(0, false);
        letJoysticksSettle();
        EXPECT_EQ(joyDown(1, port), 0);
        stick->setButton(0, true);
        letJoysticksSettle();
        stick->setButton(3, true);
        letJoysticksSettle();
        // Both presses of button 1 were counted, and reading the count clears it. A button number
        // beyond the controller's gives 0.
        EXPECT_EQ(joyHit(1, port), 2);
        EXPECT_EQ(joyHit(1, port), 0);
        EXPECT_EQ(joyHit(99, port), 0);
        // Hit counts and the queue are separate: the queue still holds 1, 1, 4 in order of
        // pressing, and each of these three calls takes one.
        EXPECT_EQ(intAt("%GetJoy%port=0", port), 1);
        EXPECT_EQ(intAt("%WaitJoy%port=0", port), 1);  // already queued
        EXPECT_EQ(intAt("%JoyWait%port=0", port), 4);
        stick->setButton(0, false);
        letJoysticksSettle();
        stick->setButton(0, true);
        letJoysticksSettle();
        // The flush empties the queue and the hit counts, but a button still held goes on reading
        // as down.
        command<void>("FlushJoy")();
        EXPECT_EQ(intAt("%GetJoy%port=0", port), 0);
        EXPECT_EQ(joyHit(1, port), 0);
        EXPECT_EQ(joyDown(1, port), 1);

        // The next port has no joystick.
        EXPECT_EQ(intAt("%JoyType%port=0", port + 1), 0);
        EXPECT_EQ(floatAt("#JoyX%port=0", port + 1), 0.0f);
        ran = true;
    });
    EXPECT_TRUE(ran);
}

// Holding joysticks open must not take Ctrl+C and SIGTERM away from the
// process.
TEST_F(VirtualJoystickTest, OpenJoysticksLeaveTerminationSignalsAlone) {
    attach(host::Joystick::Kind::Other);
    gxInput input(nullptr);
    // If the controller were not open here, the signal check below would prove nothing.
    ASSERT_GT(input.numJoysticks(), port);
    for (int sig : {SIGINT, SIGTERM}) {
        struct sigaction action {};
        // A null new action only queries the current handler and changes nothing.
        sigaction(sig, nullptr, &action);
        EXPECT_EQ(action.sa_handler, SIG_DFL) << sig;
    }
}

}  // namespace
