// The input commands, called as a running program calls them, with key and
// mouse events of the runtime window posted in between.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "shared/run/errors.h"
#include "tests/platform_input/input_program.h"
#include "tests/support/running_runtime.h"

namespace {

using input_test::command;
using input_test::input;
using input_test::run;

// Key numbers as the keyboard device takes them, not characters: A is 0x1E here but types 97, or
// 65 with Shift.
enum Key : int {
    kEscape = 0x01, kA = 0x1E, kB = 0x30, kLeftShift = 0x2A, kF1 = 0x3B,
    kUp = 0xC8, kDown = 0xD0, kRight = 0xCD, kLeft = 0xCB,
};

// The template arguments of command are the return type followed by the argument types, and they
// have to agree with the signature text. A leading % goes with an int result, # with a float, and
// no mark with void.
int keyDown(int key) { return command<int, int>("%KeyDown%key")(key); }
int keyHit(int key) { return command<int, int>("%KeyHit%key")(key); }
int getKey() { return command<int>("%GetKey")(); }

// Commands of one integer argument (a key, a button or a port).
auto portCommand(const char* signature) {
    return command<int, int>(signature);
}
// Kept apart from portCommand because the return type is part of the call: a # command has to be
// called as one returning float.
auto floatPortCommand(const char* signature) {
    return command<float, int>(signature);
}
// The button comes first and the port second, as in the signature. The port is passed explicitly
// even though the signature gives it a default.
auto buttonPortCommand(const char* signature) {
    return command<int, int, int>(signature);
}

using input_test::buttonEvent;
using input_test::keyEvent;

// Leaves the key up again: tests rely on one press giving one hit and one queue entry while
// keyDown reads 0.
void press(int key) {
    input_test::typeKey(key);
}

// Set as the last statement of a program body and checked after run returns. Without it, a body
// that ended early would skip its remaining expectations and the test would still pass. It lives
// outside the tests because the lambdas given to run capture nothing.
bool ran = false;

TEST(InputCommands, AllFortyOneAreRegisteredWithTheirSignatures) {
    const std::set<std::string> expected = {
        "%KeyDown%key", "%KeyHit%key", "%GetKey", "%WaitKey", "FlushKeys", "%MouseDown%button",
        "%MouseHit%button", "%GetMouse", "%WaitMouse", "%MouseWait", "%MouseX", "%MouseY",
        "%MouseZ", "%MouseXSpeed", "%MouseYSpeed", "%MouseZSpeed", "FlushMouse", "MoveMouse%x%y",
        "%JoyType%port=0", "%JoyDown%button%port=0", "%JoyHit%button%port=0", "%GetJoy%port=0",
        "%WaitJoy%port=0", "%JoyWait%port=0", "#JoyX%port=0", "#JoyY%port=0", "#JoyZ%port=0",
        "#JoyU%port=0", "#JoyV%port=0", "#JoyPitch%port=0", "#JoyYaw%port=0", "#JoyRoll%port=0",
        "%JoyHat%port=0", "%JoyXDir%port=0", "%JoyYDir%port=0", "%JoyZDir%port=0",
        "%JoyUDir%port=0", "%JoyVDir%port=0", "FlushJoy", "EnableDirectInput%enable",
        "%DirectInputEnabled"};
    // A set drops duplicates, so a signature listed twice would fail here instead of hiding a
    // missing one.
    ASSERT_EQ(expected.size(), 41u);
    for (const std::string& sig : expected)
        EXPECT_NO_THROW(registeredAddress(sig.c_str())) << sig;
}

TEST(InputCommands, ThirtyThreePressesQueueThirtyTwoCharacters) {
    ran = false;
    run([] {
        for (int i = 0; i < 32; ++i) press(kA);
        // The queue already holds 32 presses, so B never comes out of getKey, but its hit is still
        // counted.
        press(kB);
        for (int i = 0; i < 32; ++i) EXPECT_EQ(getKey(), 'a') << i;
        EXPECT_EQ(getKey(), 0);
        EXPECT_EQ(keyHit(kA), 32);
        EXPECT_EQ(keyHit(kB), 1);
        EXPECT_EQ(keyHit(kB), 0);
        ran = true;
    });
    EXPECT_TRUE(ran);
}

TEST(InputCommands, KeyHitAndKeyDownBetweenReads) {
    ran = false;
    run([] {
        press(kA);
        EXPECT_EQ(keyHit(kA), 1);
        EXPECT_EQ(keyDown(kA), 0);
        keyEvent(kEscape, true);
        EXPECT_EQ(keyDown(kEscape), 1);
        keyEvent(kEscape, false);
        EXPECT_EQ(keyDown(kEscape), 0);
        ran = true;
    });
    EXPECT_TRUE(ran);
}

// GetKey takes one press per call and returns 0 both for a key without a character and for an
// empty queue. A caller cannot tell the two apart from the result.
TEST(InputCommands, GetKeyGivesCharactersOfTheUsLayout) {
    ran = false;
    run([] {
        keyEvent(kLeftShift, true);
        press(kA);
        EXPECT_EQ(getKey(), 0);  // Shift itself types nothing; its press is consumed
        EXPECT_EQ(getKey(), 65);
        // A release adds nothing to the queue, so the next entry read is the Up key.
        keyEvent(kLeftShift, false);
        for (int key : {kUp, kDown, kRight, kLeft, kF1}) press(key);
        EXPECT_EQ(getKey(), 28);
        EXPECT_EQ(getKey(), 29);
        EXPECT_EQ(getKey(), 30);
        EXPECT_EQ(getKey(), 31);
        EXPECT_EQ(getKey(), 0);  // F1
        ran = true;
    });
    EXPECT_TRUE(ran);
}

TEST(InputCommands, FlushKeysClearsHitsAndQueueButNotHeldKeys) {
    ran = false;
    run([] {
        press(kB);
        // Held across the flush: its hit and its queue entry go, while its down flag stays.
        keyEvent(kA, true);
        command<void>("FlushKeys")();
        EXPECT_EQ(getKey(), 0);
        EXPECT_EQ(keyHit(kB), 0);
        EXPECT_EQ(keyHit(kA), 0);
        EXPECT_EQ(keyDown(kA), 1);
        ran = true;
    });
    EXPECT_TRUE(ran);
}

TEST(InputCommands, WaitKeySkipsKeysWithoutCharacters) {
    static int waited = 0;
    waited = 0;
    run([] {
        // Both presses are queued before the wait starts. Shift yields no character, so WaitKey
        // has to consume it and go on to A, where GetKey would have returned 0.
        keyEvent(kLeftShift, true);
        press(kA);
        waited = command<int>("%WaitKey")();
    });
    EXPECT_EQ(waited, 65);
}

TEST(InputCommands, WaitingCommandsEndQuietlyWhenTheRuntimeEnds) {
    for (const char* wait : {"%WaitKey", "%WaitMouse", "%MouseWait"}) {
        // Static so that the captureless lambda can read it, and assigned in a separate statement
        // so that it changes on each pass; a static initialiser would run just once.
        static const char* signature;
        signature = wait;
        ran = false;
        RecordingDebugger d = run([] {
            // The end is requested before the wait begins, and no input is queued. The command
            // must then leave the program instead of returning, so here ran has to stay false, and
            // no message may reach the debugger.
            runningRuntime()->asyncEnd();
            command<int>(signature)();
            ran = true;
        });
        EXPECT_FALSE(ran) << wait;
        EXPECT_TRUE(d.messages.empty()) << wait;
    }
}

TEST(InputCommands, KeyNumbersOutsideTheTableReadZero) {
    ran = false;
    run([] {
        // Covers both sides of the table and both extremes of int, where a check of one bound
        // alone would let a bad index through.
        for (int key : {-1, 256, 0x7FFFFFFF, static_cast<int>(0x80000000)}) {
            EXPECT_EQ(keyDown(key), 0) << key;
            EXPECT_EQ(keyHit(key), 0) << key;
            EXPECT_EQ(portCommand("%MouseDown%button")(key), 0) << key;
            EXPECT_EQ(portCommand("%MouseHit%button")(key), 0) << key;
        }
        ran = true;
    });
    EXPECT_TRUE(ran);
}

TEST(InputCommands, MousePositionButtonsAndWheel) {
    ran = false;
    run([] {
        auto mouseX = command<int>("%MouseX");
        auto mouseY = command<int>("%MouseY");
        auto mouseZ = command<int>("%MouseZ");
        auto mouseHit = command<int, int>("%MouseHit%button");
        auto mouseDown = command<int, int>("%MouseDown%button");
        input().wmMouseMove(12, 34);
        EXPECT_EQ(mouseX(), 12);
        EXPECT_EQ(mouseY(), 34);

        buttonEvent(1, true);
        buttonEvent(2, true);
        buttonEvent(2, false);
        EXPECT_EQ(mouseDown(1), 1);
        EXPECT_EQ(mouseDown(2), 0);
        EXPECT_EQ(mouseHit(2), 1);
        EXPECT_EQ(mouseHit(2), 0);
        // Presses come out in the order they happened, 1 and then 2; the release of button 2 is
        // not queued. Reading the hit count above did not remove its entry.
        EXPECT_EQ(command<int>("%GetMouse")(), 1);
        EXPECT_EQ(command<int>("%WaitMouse")(), 2);  // already queued: no wait
        EXPECT_EQ(command<int>("%GetMouse")(), 0);
        buttonEvent(3, true);
        command<void>("FlushMouse")();
        EXPECT_EQ(command<int>("%GetMouse")(), 0);
        EXPECT_EQ(mouseHit(3), 0);

        // One notch is 120; partial turns add up.
        for (int i = 0; i < 3; ++i) input().wmMouseWheel(120);
        EXPECT_EQ(mouseZ(), 3);
        // The raw total is now 360 - 60 = 300, or 2.5 notches, which reads as 2. The next two
        // turns bring it to 240 and then -120, which reads as -1. Rounding each turn separately
        // would lose the halves.
        input().wmMouseWheel(-60);
        EXPECT_EQ(mouseZ(), 2);
        input().wmMouseWheel(-60);
        input().wmMouseWheel(-360);
        EXPECT_EQ(mouseZ(), -1);
        ran = true;
    });
    EXPECT_TRUE(ran);
}

TEST(InputCommands, SpeedsAreChangesSinceTheLastCall) {
    ran = false;
    run([] {
        auto xSpeed = command<int>("%MouseXSpeed");
        auto ySpeed = command<int>("%MouseYSpeed");
        auto zSpeed = command<int>("%MouseZSpeed");
        input().wmMouseMove(50, 20);
        input().wmMouseWheel(240);
        // The first call measures from 0, the starting position.
        EXPECT_EQ(xSpeed(), 50);
        EXPECT_EQ(ySpeed(), 20);
        EXPECT_EQ(zSpeed(), 2);
        input().wmMouseMove(45, 30);
        EXPECT_EQ(xSpeed(), -5);
        EXPECT_EQ(xSpeed(), 0);
        // Each axis keeps its own last value: 30 - 20 = 10, however often the X speed was read in
        // between.
        EXPECT_EQ(ySpeed(), 10);
        EXPECT_EQ(zSpeed(), 0);

        // The jump also moves the reference point of the speeds, so they read 0 afterwards and not
        // 55 and 70.
        command<void, int, int>("MoveMouse%x%y")(100, 100);
        EXPECT_EQ(command<int>("%MouseX")(), 100);
        EXPECT_EQ(command<int>("%MouseY")(), 100);
        EXPECT_EQ(xSpeed(), 0);
        EXPECT_EQ(ySpeed(), 0);
        ran = true;
    });
    EXPECT_TRUE(ran);
}

TEST(InputCommands, JoystickPortsWithoutAJoystickReadZero) {
    ran = false;
    run([] {
        const int ports[] = {0, 1, 31, -1, 1 << 30};
        for (int port : ports) {
            // The machine running the test may have real joysticks; their ports are skipped, since
            // their readings are unknown.
            if (port < input().numJoysticks() && port >= 0) continue;
            // The two waiting commands are included because on a port without a joystick they must
            // return 0 at once; no press could ever end the wait.
            for (const char* sig : {"%JoyType%port=0", "%JoyHat%port=0", "%JoyXDir%port=0",
                                    "%GetJoy%port=0", "%WaitJoy%port=0", "%JoyWait%port=0"})
                EXPECT_EQ(portCommand(sig)(port), 0) << sig << " " << port;
            for (const char* sig : {"#JoyX%port=0", "#JoyV%port=0", "#JoyPitch%port=0"})
                EXPECT_EQ(floatPortCommand(sig)(port), 0.0f) << sig << " " << port;
            for (const char* sig : {"%JoyDown%button%port=0", "%JoyHit%button%port=0"})
                EXPECT_EQ(buttonPortCommand(sig)(1, port), 0) << sig << " " << port;
        }
        command<void>("FlushJoy")();
        ran = true;
    });
    EXPECT_TRUE(ran);
}

TEST(InputCommands, DirectInputSwitchIsRememberedButInputStaysOnWindowMessages) {
    ran = false;
    run([] {
        auto enabled = command<int>("%DirectInputEnabled");
        auto enable = command<void, int>("EnableDirectInput%enable");
        EXPECT_EQ(enabled(), 0);
        // Any nonzero value switches it on, and the stored state reads back as 1, not as the 5
        // passed in.
        enable(5);
        EXPECT_EQ(enabled(), 1);
        // Posted as a window event while the switch is on, to show that the keyboard is still fed
        // that way.
        press(kB);
        EXPECT_EQ(keyHit(kB), 1);
        enable(0);
        EXPECT_EQ(enabled(), 0);
        ran = true;
    });
    EXPECT_TRUE(ran);
}

}  // namespace
