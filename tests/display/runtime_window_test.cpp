// The runtime window on a real X display: it carries the application's title,
// and closing it from outside ends the program normally.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <future>

#include <unistd.h>

#include "tests/support/process_runner.h"
#include "tests/support/test_display.h"
#include "tests/support/x11_windows.h"

namespace {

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
