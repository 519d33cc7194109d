// Message boxes and requesters of a Launcher program as GTK dialogs on the
// test display, answered by keys: Return takes the default button, Escape
// cancels, and GTK has nothing to complain about on the way.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include "tests/support/glib_messages.h"
#include "tests/support/process_runner.h"
#include "tests/support/test_display.h"
#include "tests/support/x11_windows.h"

namespace {

// Presses `key` in the window named `title` until the window is gone.
void answer(X11Connection& x11, const std::string& display, const std::string& title, const char* key) {
    const uint64_t window = x11.waitForWindowNamed(title, 120000);
    ASSERT_NE(window, 0u) << "no dialog " << title;
    ProcessOptions xdotool;
    xdotool.env = {"DISPLAY=" + display};
    const std::string id = std::to_string(window);
    for (int attempt = 0; attempt < 10 && x11.waitForWindowNamed(title, 0) == window; ++attempt) {
        runProcess({"/usr/bin/xdotool", "windowfocus", "--sync", id, "key", key}, xdotool);
        std::this_thread::sleep_for(std::chrono::seconds(1));
    }
}

}  // namespace

TEST(MessageBoxWindow, ReturnTakesTheDefaultAndEscapeCancels) {
    KORVO_REQUIRE_TEST_DISPLAY(display);
    X11Connection x11(display);
    ASSERT_TRUE(x11.connected()) << "cannot open display " << display;

    ProcessOptions options;
    // The boxes show on the display: their answers are not given on stderr.
    options.env = {"DISPLAY=" + display, "GDK_BACKEND=x11", "GTK_THEME=Adwaita", "NO_AT_BRIDGE=1",
                   "KORVO_MESSAGE_BOX_ANSWERS"};
    options.timeoutMs = 180000;
    auto run = std::async(std::launch::async, [&] { return runProcess({modulePath("launcher_dialogs")}, options); });
    answer(x11, display, "Proceed box", "Return");
    for (const char* title : {"Confirm box", "Color", "Folder box", "File box"})
        answer(x11, display, title, "Escape");
    const ProcessResult result = run.get();
    EXPECT_EQ(result.out, "proceed=1\nconfirm=0\ncolor=0\ndir=\nfile=\n");
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_FALSE(hasGlibComplaint(result.err)) << result.err;
}
