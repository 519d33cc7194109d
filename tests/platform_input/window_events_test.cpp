// The runtime window's input path: which of the window system's key, mouse
// and focus events reach the input object, and waiting commands that keep
// the window responsive.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "hostlayer/input/synthetic_input.h"
#include "shared/run/errors.h"
#include "tests/platform_input/input_program.h"
#include "tests/support/running_runtime.h"

namespace {

using input_test::command;
using input_test::keyEvent;
using input_test::run;
using input_test::typeKey;
using input_test::windowId;

constexpr int kA = 0x1E, kB = 0x30, kEnter = 0x1C;

int keyDown(int key) { return command<int, int>("%KeyDown%key")(key); }
int keyHit(int key) { return command<int, int>("%KeyHit%key")(key); }
int getKey() { return command<int>("%GetKey")(); }

bool ran = false;

TEST(WindowEvents, KeyRepeatsAreNotPresses) {
    ran = false;
    run([] {
        keyEvent(kA, true);
        for (int i = 0; i < 5; ++i) keyEvent(kA, true, true);
        EXPECT_EQ(keyDown(kA), 1);
        EXPECT_EQ(keyHit(kA), 1);
        EXPECT_EQ(getKey(), 'a');
        EXPECT_EQ(getKey(), 0);
        keyEvent(kA, false);
        EXPECT_EQ(keyDown(kA), 0);
        ran = true;
    });
    EXPECT_TRUE(ran);
}

// The window system types through the desktop's keyboard layout: the text
// that follows a press is the press's character, whatever the key types on
// a US layout. Here a German layout: z where US has y, Shift+2 a double
// quote, a-umlaut where US has an apostrophe, AltGr+E the euro sign.
TEST(WindowEvents, TextTypedThroughTheLayoutIsThePresssCharacter) {
    ran = false;
    run([] {
        constexpr int kY = 0x15, k2 = 0x03, kApostrophe = 0x28, kE = 0x12, kLeftShift = 0x2A, kRightAlt = 0xB8;
        const auto typeWithText = [](int key, const char* text) {
            keyEvent(key, true);
            ASSERT_TRUE(host::synthetic::pushText(windowId(), text));
            keyEvent(key, false);
        };
        typeWithText(kY, "z");
        keyEvent(kLeftShift, true);
        typeWithText(k2, "\"");
        keyEvent(kLeftShift, false);
        typeWithText(kApostrophe, "\xC3\xA4");
        keyEvent(kRightAlt, true);
        typeWithText(kE, "\xE2\x82\xAC");
        keyEvent(kRightAlt, false);
        // A held key's repeats type again, but only its press is queued.
        keyEvent(kY, true);
        ASSERT_TRUE(host::synthetic::pushText(windowId(), "z"));
        keyEvent(kY, true, true);
        ASSERT_TRUE(host::synthetic::pushText(windowId(), "Z"));
        keyEvent(kY, false);
        // Text without a press of its own changes nothing.
        ASSERT_TRUE(host::synthetic::pushText(windowId(), "q"));
        // Shift and AltGr are presses that type nothing.
        for (int expected : {int{'z'}, 0, int{'"'}, 0xE4, 0, 0x80, int{'z'}}) EXPECT_EQ(getKey(), expected);
        EXPECT_EQ(getKey(), 0);
        ran = true;
    });
    EXPECT_TRUE(ran);
}

TEST(WindowEvents, WheelNotchesAddUpInMouseZ) {
    ran = false;
    run([] {
        auto mouseZ = command<int>("%MouseZ");
        auto zSpeed = command<int>("%MouseZSpeed");
        for (int notches : {1, 1, 3, -2}) ASSERT_TRUE(host::synthetic::pushMouseWheel(windowId(), notches));
        EXPECT_EQ(mouseZ(), 3);
        EXPECT_EQ(zSpeed(), 3);
        ASSERT_TRUE(host::synthetic::pushMouseWheel(windowId(), -5));
        EXPECT_EQ(mouseZ(), -2);
        EXPECT_EQ(zSpeed(), -5);
        ran = true;
    });
    EXPECT_TRUE(ran);
}

// A program starts in the default window (a fixed 400 x 300 window), where
// client positions are graphics positions.
TEST(WindowEvents, MouseMovesAndButtonsInTheDefaultWindow) {
    ran = false;
    run([] {
        ASSERT_TRUE(host::synthetic::pushMouseMove(windowId(), 30, 40));
        input_test::buttonEvent(3, true);
        EXPECT_EQ(command<int>("%MouseX")(), 30);
        EXPECT_EQ(command<int>("%MouseY")(), 40);
        auto mouseDown = command<int, int>("%MouseDown%button");
        auto mouseHit = command<int, int>("%MouseHit%button");
        EXPECT_EQ(mouseDown(3), 1);
        input_test::buttonEvent(3, false);
        EXPECT_EQ(mouseHit(3), 1);
        EXPECT_EQ(mouseDown(3), 0);
        ran = true;
    });
    EXPECT_TRUE(ran);
}

TEST(WindowEvents, FocusChangesReleaseHeldKeys) {
    for (bool gained : {false, true}) {
        static bool focusGained;
        focusGained = gained;
        ran = false;
        run([] {
            keyEvent(kA, true);
            EXPECT_EQ(keyDown(kA), 1);
            ASSERT_TRUE(host::synthetic::pushFocus(windowId(), focusGained));
            EXPECT_EQ(keyDown(kA), 0);
            EXPECT_EQ(keyHit(kA), 0);
            ran = true;
        });
        EXPECT_TRUE(ran) << gained;
    }
}

TEST(WindowEvents, OtherWindowsKeysAreNotTheProgramsAndSuspensionDropsKeys) {
    ran = false;
    run([] {
        ASSERT_TRUE(host::synthetic::pushKey(windowId() + 1, kA, true));
        ASSERT_TRUE(host::synthetic::pushKey(0, kA, true));
        EXPECT_EQ(keyDown(kA), 0);

        // Keys that arrive while the program is stopped are dropped, and
        // resuming starts from released keys.
        keyEvent(kB, true);
        EXPECT_EQ(keyDown(kB), 1);
        runningRuntime()->stop();
        typeKey(kA);
        runningRuntime()->asyncRun();
        EXPECT_EQ(keyDown(kB), 0);
        EXPECT_EQ(keyHit(kA), 0);
        EXPECT_EQ(getKey(), 0);
        ran = true;
    });
    EXPECT_TRUE(ran);
}

// Posts the window's events from another thread after the program has had
// time to start waiting.
template <typename Post>
std::thread postLater(Post post) {
    const uint32_t window = windowId();
    return std::thread([window, post] {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        post(window);
    });
}

TEST(WindowEvents, WaitKeyTakesAKeyTypedWhileItWaits) {
    static int waited;
    waited = 0;
    run([] {
        std::thread typist = postLater([](uint32_t window) {
            host::synthetic::pushKey(window, kEnter, true);
            host::synthetic::pushKey(window, kEnter, false);
        });
        waited = command<int>("%WaitKey")();
        typist.join();
    });
    EXPECT_EQ(waited, 13);
}

TEST(WindowEvents, WaitMouseTakesAClickMadeWhileItWaits) {
    static int waited;
    waited = 0;
    run([] {
        std::thread clicker = postLater([](uint32_t window) {
            host::synthetic::pushMouseButton(window, 2, true);
            host::synthetic::pushMouseButton(window, 2, false);
        });
        waited = command<int>("%WaitMouse")();
        clicker.join();
    });
    EXPECT_EQ(waited, 2);
}

TEST(WindowEvents, ClosingTheWindowEndsAWaitQuietly) {
    for (const char* wait : {"%WaitKey", "%WaitMouse"}) {
        static const char* signature;
        static std::thread closer;
        signature = wait;
        ran = false;
        RecordingDebugger d = run([] {
            host::RuntimeWindow* window = &runningRuntime()->window();
            closer = std::thread([window] {
                std::this_thread::sleep_for(std::chrono::milliseconds(150));
                window->requestClose();
            });
            command<int>(signature)();
            ran = true;
        });
        closer.join();
        EXPECT_FALSE(ran) << wait;
        EXPECT_TRUE(d.messages.empty()) << wait;
    }
}

}  // namespace
