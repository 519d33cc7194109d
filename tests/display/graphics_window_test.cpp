// Graphics modes on a real X display: after Flip the window shows the drawn
// picture, stretched to the client area in a scaled window and in full
// screen, and painted again from the front buffer after an expose.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <future>
#include <sstream>
#include <thread>

#include <unistd.h>

#include "tests/support/process_runner.h"
#include "tests/support/screenshot.h"
#include "tests/support/test_display.h"
#include "tests/support/x11_windows.h"

namespace {

// The four quarters of gfx_show's 40 x 30 picture stretched to w x h: the
// pixels on each side of the split, which nearest-pixel stretching puts at
// the first client pixel whose source column or row reaches 20 or 15.
// With `full` the value each full channel shows (gamma can lower it).
bool showsQuarters(const Shot& shot, int w, int h, uint32_t full = 0xFF) {
    const uint32_t kRed = full << 16, kGreen = full << 8, kBlue = full, kWhite = kRed | kGreen | kBlue;
    if (shot.width != w || shot.height != h) return false;
    const int splitX = (20 * w + 39) / 40, splitY = (15 * h + 29) / 30;
    return shot.at(0, 0) == kRed && shot.at(splitX - 1, splitY - 1) == kRed && shot.at(splitX, 0) == kGreen &&
           shot.at(w - 1, splitY - 1) == kGreen && shot.at(0, splitY) == kBlue &&
           shot.at(splitX - 1, h - 1) == kBlue && shot.at(splitX, splitY) == kWhite &&
           shot.at(w - 1, h - 1) == kWhite;
}

class GraphicsWindow : public ::testing::Test {
protected:
    void SetUp() override {
        display = testDisplay();
        if (display.empty()) {
            if (inCi()) FAIL() << "KORVO_TEST_DISPLAY is not set: run through scripts/test";
            GTEST_SKIP() << "no test display (KORVO_TEST_DISPLAY)";
        }
        x11 = std::make_unique<X11Connection>(display);
        ASSERT_TRUE(x11->connected()) << "cannot open display " << display;
    }

    // Starts gfx_show in a graphics mode and finds its window.
    uint64_t show(int mode, bool gamma = false, bool front = false) {
        title = "Korvo graphics test " + std::to_string(::getpid()) + " mode " + std::to_string(mode);
        ProcessOptions options;
        options.env = {"DISPLAY=" + display, "KORVO_TEST_TITLE=" + title, "KORVO_TEST_MODE=" + std::to_string(mode),
                       std::string("KORVO_TEST_GAMMA=") + (gamma ? "1" : "0"),
                       std::string("KORVO_TEST_FRONT=") + (front ? "1" : "0")};
        options.timeoutMs = 60000;
        run = std::async(std::launch::async, [options] { return runProcess({modulePath("gfx_show")}, options); });
        return x11->waitForWindowNamed(title, 30000);
    }

    // Screenshots until the window shows the quarters at w x h.
    Shot waitForQuarters(uint64_t window, int w, int h, uint32_t full = 0xFF) {
        Shot shot;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline) {
            shot = screenshot(display, window);
            if (showsQuarters(shot, w, h, full)) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return shot;
    }

    void closeAndCheck(uint64_t window) {
        ASSERT_TRUE(x11->sendDeleteWindow(window));
        const ProcessResult result = run.get();
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_EQ(result.err, "");
    }

    std::string display, title;
    std::unique_ptr<X11Connection> x11;
    std::future<ProcessResult> run;
};

// One test for the three modes, so that their windows never overlap: a
// screenshot of a covered window shows what covers it.
TEST_F(GraphicsWindow, EachModeShowsTheFlippedPicture) {
    {
        SCOPED_TRACE("fixed window: the picture, and again after an expose");
        const uint64_t window = show(2);
        ASSERT_NE(window, 0u);
        Shot shot = waitForQuarters(window, 40, 30);
        EXPECT_TRUE(showsQuarters(shot, 40, 30)) << shot.width << "x" << shot.height;
        x11->coverAndUncover(window);
        shot = waitForQuarters(window, 40, 30);
        EXPECT_TRUE(showsQuarters(shot, 40, 30)) << "not painted again after the expose";
        closeAndCheck(window);
    }
    {
        SCOPED_TRACE("scaled window: stretched to the client area");
        const uint64_t window = show(3);
        ASSERT_NE(window, 0u);
        EXPECT_TRUE(showsQuarters(waitForQuarters(window, 40, 30), 40, 30));
        for (auto [w, h] : {std::pair{160, 120}, std::pair{203, 77}}) {
            x11->resizeWindow(window, w, h);
            const Shot shot = waitForQuarters(window, w, h);
            EXPECT_TRUE(showsQuarters(shot, w, h)) << shot.width << "x" << shot.height;
        }
        closeAndCheck(window);
    }
    {
        SCOPED_TRACE("full screen: the desktop covered by the stretched picture");
        const uint64_t window = show(1);
        ASSERT_NE(window, 0u);
        // The test display of scripts/test is 1280 x 1024.
        const Shot shot = waitForQuarters(window, 1280, 1024);
        EXPECT_TRUE(showsQuarters(shot, 1280, 1024)) << shot.width << "x" << shot.height;
        closeAndCheck(window);
    }
    {
        SCOPED_TRACE("full screen: drawn on the front buffer without a Flip");
        const uint64_t window = show(1, false, true);
        ASSERT_NE(window, 0u);
        const Shot shot = waitForQuarters(window, 1280, 1024);
        EXPECT_TRUE(showsQuarters(shot, 1280, 1024)) << std::hex << shot.at(0, 0);
        closeAndCheck(window);
    }
    {
        SCOPED_TRACE("full screen through gamma ramps that take full channels to 127");
        const uint64_t window = show(1, true);
        ASSERT_NE(window, 0u);
        const Shot shot = waitForQuarters(window, 1280, 1024, 127);
        EXPECT_TRUE(showsQuarters(shot, 1280, 1024, 127)) << std::hex << shot.at(0, 0);
        closeAndCheck(window);
    }
}

}  // namespace
