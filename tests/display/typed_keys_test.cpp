// Keys typed on a real X display into the program's window reach WaitKey as
// the characters of the keys; the mouse's motion reaches the direct input
// path in full screen.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <future>
#include <sstream>

#include <unistd.h>

#include "tests/support/process_runner.h"
#include "tests/support/test_display.h"
#include "tests/support/x11_windows.h"

namespace {

TEST(TypedKeys, KeysTypedIntoTheWindowReachWaitKey) {
    KORVO_REQUIRE_TEST_DISPLAY(display);
    X11Connection x11(display);
    ASSERT_TRUE(x11.connected()) << "cannot open display " << display;

    const std::string title = "Korvo typed keys " + std::to_string(::getpid());
    const std::string report = makeTempDir() + "/keys.txt";
    ProcessOptions options;
    options.env = {"DISPLAY=" + display, "KORVO_TEST_TITLE=" + title, "KORVO_TEST_REPORT=" + report};
    options.timeoutMs = 60000;
    auto run = std::async(std::launch::async, [&] { return runProcess({modulePath("typed_keys")}, options); });

    const uint64_t window = x11.waitForWindowNamed(title, 30000);
    ASSERT_NE(window, 0u) << "no window titled \"" << title << "\"";
    // Without a graphics mode the window is not shown; the test maps it and
    // gives it the keyboard focus as a window manager would, then types
    // through the X test extension into the focused window. A key's
    // character depends on the modifiers held when the program reads it, so
    // Shift is held well before and after b.
    const std::string id = std::to_string(window);
    ProcessOptions xdotool;
    xdotool.env = {"DISPLAY=" + display};
    const ProcessResult typed =
        runProcess({"/usr/bin/xdotool", "windowmap", "--sync", id, "windowfocus", "--sync", id, "key", "a",
                    "sleep", "0.7", "keydown", "Shift_L", "sleep", "0.7", "key", "b", "sleep", "0.7", "keyup",
                    "Shift_L", "sleep", "0.3", "key", "1", "Up", "Return"},
                   xdotool);
    EXPECT_EQ(typed.exitCode, 0) << typed.err;
    if (typed.exitCode != 0) x11.sendDeleteWindow(window);

    const ProcessResult result = run.get();
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.err, "");
    // a, Shift+b, 1, the Up cursor key, Enter; WriteLine ends lines with CR LF.
    EXPECT_EQ(readFile(report), "97\r\n66\r\n49\r\n28\r\n13\r\n");
}

// In full screen the direct input path reads the mouse's own motion: from
// 320,240 three moves of 100 pixels left and one of 50 up end at 20,190, in
// graphics pixels, although the desktop pointer started in a corner of a
// larger screen.
TEST(TypedKeys, DirectInputInFullScreenAddsTheMousesMotion) {
    KORVO_REQUIRE_TEST_DISPLAY(display);
    X11Connection x11(display);
    ASSERT_TRUE(x11.connected()) << "cannot open display " << display;
    const std::string title = "Korvo direct input " + std::to_string(::getpid());
    const std::string report = makeTempDir() + "/mouse.txt";
    ProcessOptions options;
    options.env = {"DISPLAY=" + display, "KORVO_TEST_TITLE=" + title, "KORVO_TEST_REPORT=" + report};
    options.timeoutMs = 60000;
    auto run = std::async(std::launch::async, [&] { return runProcess({modulePath("input_direct")}, options); });

    ProcessOptions xdotool;
    xdotool.env = {"DISPLAY=" + display};
    const uint64_t window = x11.waitForWindowNamed(title, 30000);
    ASSERT_NE(window, 0u) << "no window titled \"" << title << "\"";
    const std::string id = std::to_string(window);
    ProcessResult typed = runProcess(
        {"/usr/bin/xdotool", "mousemove", "0", "0", "windowfocus", "--sync", id, "key", "a"}, xdotool);
    EXPECT_EQ(typed.exitCode, 0) << typed.err;
    EXPECT_NE(x11.waitForWindowNamed(title + " direct", 30000), 0u);
    typed = runProcess({"/usr/bin/xdotool", "mousemove_relative", "--", "-100", "0", "sleep", "0.2",
                        "mousemove_relative", "--", "-100", "-50", "sleep", "0.2", "mousemove_relative", "--",
                        "-100", "0", "sleep", "0.5", "key", "Return"},
                       xdotool);
    EXPECT_EQ(typed.exitCode, 0) << typed.err;
    if (typed.exitCode != 0) x11.sendDeleteWindow(window);

    const ProcessResult result = run.get();
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(readFile(report), "enabled=1 x=20 y=190\r\n");
}

}  // namespace
