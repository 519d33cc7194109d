// The runtime window on a real X display: it carries the application's title,
// closing it from outside ends the program normally, and a program that
// shows nothing never makes it.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <future>
#include <thread>

#include <unistd.h>

#include "tests/support/process_runner.h"
#include "tests/support/screenshot.h"
#include "tests/support/test_display.h"
#include "tests/support/x11_windows.h"

namespace {

bool waitForFile(const std::string& path, int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (::access(path.c_str(), F_OK) != 0) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

}  // namespace

TEST(RuntimeWindow, ClosingTheTitledWindowEndsAWaitingProgram) {
    KORVO_REQUIRE_TEST_DISPLAY(display);
    X11Connection x11(display);
    ASSERT_TRUE(x11.connected()) << "cannot open display " << display;

    const std::string title = "Korvo window test " + std::to_string(::getpid());
    ProcessOptions options;
    options.env = {"DISPLAY=" + display, "KORVO_TEST_TITLE=" + title};
    options.timeoutMs = 60000;
    const auto started = std::chrono::steady_clock::now();
    auto run = std::async(std::launch::async, [&] { return runProcess({modulePath("titled_wait")}, options); });

    const uint64_t window = x11.waitForWindowNamed(title, 30000);
    ASSERT_NE(window, 0u) << "no window titled \"" << title << "\"";
    ASSERT_TRUE(x11.sendDeleteWindow(window));

    const ProcessResult result = run.get();
    const auto took = std::chrono::steady_clock::now() - started;
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_LT(took, std::chrono::seconds(50)) << "the program did not end on the close request";
}

// The window the program starts with comes up only when the program shows
// something: while it computes, no window of its title exists (mapped or
// not); once it has drawn and waits, the window shows what it drew.
TEST(RuntimeWindow, TheStartingWindowAppearsOnlyOnceTheProgramShowsSomething) {
    KORVO_REQUIRE_TEST_DISPLAY(display);
    X11Connection x11(display);
    ASSERT_TRUE(x11.connected()) << "cannot open display " << display;

    const std::string title = "Korvo unseen window test " + std::to_string(::getpid());
    const std::string files = testing::TempDir() + "unseen_window_" + std::to_string(::getpid());
    const std::string ready = files + "_ready", go = files + "_go";
    std::remove(ready.c_str());
    std::remove(go.c_str());
    ProcessOptions options;
    options.env = {"DISPLAY=" + display, "KORVO_TEST_TITLE=" + title, "KORVO_TEST_READY=" + ready,
                   "KORVO_TEST_GO=" + go};
    options.timeoutMs = 90000;
    auto run = std::async(std::launch::async, [&] { return runProcess({modulePath("unseen_window")}, options); });

    // Once it computes, a window made at start would be there.
    ASSERT_TRUE(waitForFile(ready, 30000)) << "the program did not start";
    EXPECT_EQ(x11.waitForWindowNamed(title, 0), 0u) << "the window exists before the program showed anything";
    std::ofstream(go).put('\n');

    const uint64_t window = x11.waitForWindowNamed(title, 30000);
    std::remove(ready.c_str());
    std::remove(go.c_str());
    ASSERT_NE(window, 0u) << "no window titled \"" << title << "\" after drawing";
    Shot shot;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        shot = screenshot(display, window);
        if (shot.width == 400 && shot.height == 300 && shot.at(0, 0) == 0x00FF00 && shot.at(399, 299) == 0x00FF00)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_EQ(shot.width, 400);
    EXPECT_EQ(shot.height, 300);
    if (shot.width == 400 && shot.height == 300) {
        EXPECT_EQ(shot.at(0, 0), 0x00FF00u);
        EXPECT_EQ(shot.at(399, 299), 0x00FF00u);
    }
    ASSERT_TRUE(x11.sendDeleteWindow(window));
    const ProcessResult result = run.get();
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.err, "");
}
