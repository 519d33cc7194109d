// A plain Launcher program on the test display starts, shows its window and
// ends without a warning or critical of GTK or GLib on stderr (an icon that
// the theme cannot load, a missing image loader).
#include <gtest/gtest.h>

#include <future>
#include <string>

#include <unistd.h>

#include "tests/support/glib_messages.h"
#include "tests/support/process_runner.h"
#include "tests/support/test_display.h"
#include "tests/support/x11_windows.h"

TEST(LauncherStartup, ShowsAWindowWithoutGtkWarnings) {
    KORVO_REQUIRE_TEST_DISPLAY(display);
    X11Connection x11(display);
    ASSERT_TRUE(x11.connected()) << "cannot open display " << display;
    const std::string title = "Korvo plain " + std::to_string(::getpid());
    ProcessOptions options;
    options.env = {"DISPLAY=" + display, "GDK_BACKEND=x11", "GTK_THEME=Adwaita", "NO_AT_BRIDGE=1",
                   "KORVO_TEST_TITLE=" + title};
    options.timeoutMs = 120000;
    auto run =
        std::async(std::launch::async, [&] { return runProcess({modulePath("launcher_plain_window")}, options); });
    EXPECT_NE(x11.waitForWindowNamed(title, 100000), 0u) << "no window titled \"" << title << "\"";
    const ProcessResult result = run.get();
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "shown=1\n");
    EXPECT_FALSE(hasGlibComplaint(result.err)) << result.err;
}
