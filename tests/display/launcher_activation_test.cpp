// Launcher and the application's activation: a gadget program gets records when
// the focus leaves the application and comes back, and the full screens of the
// configurations that switch the display mode themselves ask to be iconified
// while another window has the focus, then go on drawing once it comes back.
#include <gtest/gtest.h>

#include <filesystem>
#include <chrono>
#include <future>
#include <thread>

#include <unistd.h>

#include "tests/support/process_runner.h"
#include "tests/support/step_files.h"
#include "tests/support/test_display.h"
#include "tests/support/x11_windows.h"

struct ModeSwitchingDriver {
    int number;
    const char* name;
};

class LauncherFullScreen : public testing::TestWithParam<ModeSwitchingDriver> {};

INSTANTIATE_TEST_SUITE_P(Drivers, LauncherFullScreen,
                         testing::Values(ModeSwitchingDriver{1, "Native"}, ModeSwitchingDriver{2, "OpenGL"}),
                         [](const testing::TestParamInfo<ModeSwitchingDriver>& info) {
                             return std::string(info.param.name);
                         });

TEST_P(LauncherFullScreen, LosingTheFocusMinimisesTheScreenAndRegainingItKeepsTheProgramGoing) {
    KORVO_REQUIRE_TEST_DISPLAY(display);
    X11Connection x11(display);
    ASSERT_TRUE(x11.connected()) << "cannot open display " << display;

    const std::string dir = makeTempDir();
    const std::string title = "Korvo full screen " + std::to_string(::getpid());
    ProcessOptions options;
    options.env = {"DISPLAY=" + display, "GDK_BACKEND=x11", "GTK_THEME=Adwaita", "NO_AT_BRIDGE=1",
                   "KORVO_TEST_TITLE=" + title, "KORVO_TEST_GFX_DRIVER=" + std::to_string(GetParam().number)};
    options.timeoutMs = 180000;
    auto run = std::async(std::launch::async,
                          [&] { return runProcess({modulePath("launcher_graphics_activation"), dir}, options); });

    ASSERT_TRUE(waitForFile(dir + "/shown1"));
    const uint64_t screen = x11.waitForWindowNamed(title, 60000);
    ASSERT_NE(screen, 0u);
    const uint64_t other = x11.createWindow();
    // The focus settles on the screen before the requests are watched.
    x11.focus(screen);
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    x11.watchWindowManagerRequests();
    x11.focus(other);
    EXPECT_TRUE(x11.waitForIconifyRequest(screen, 20000)) << "another window took the focus";
    // A full screen suspends the program while the application is inactive:
    // it goes on once the screen has the focus back.
    x11.focus(screen);
    touch(dir + "/go1");

    ASSERT_TRUE(waitForFile(dir + "/shown2"));
    EXPECT_FALSE(x11.waitForIconifyRequest(screen, 1000)) << "the screen has the focus again";
    touch(dir + "/go2");

    const ProcessResult result = run.get();
    std::filesystem::remove_all(dir);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "width=640\n");
}

// The application's activation reaches a gadget program as records: a
// suspend when another client's window takes the focus, which with
// auto-suspend on makes the program wait, and a resume when it comes back.
TEST(LauncherActivation, LosingAndRegainingTheFocusGiveSuspendAndResumeRecords) {
    KORVO_REQUIRE_TEST_DISPLAY(display);
    X11Connection x11(display);
    ASSERT_TRUE(x11.connected()) << "cannot open display " << display;

    const std::string dir = makeTempDir();
    const std::string title = "Korvo activation " + std::to_string(::getpid());
    ProcessOptions options;
    options.env = {"DISPLAY=" + display, "GDK_BACKEND=x11", "GTK_THEME=Adwaita", "NO_AT_BRIDGE=1",
                   "KORVO_TEST_TITLE=" + title};
    options.timeoutMs = 180000;
    auto run =
        std::async(std::launch::async, [&] { return runProcess({modulePath("launcher_app_activation"), dir}, options); });

    ASSERT_TRUE(waitForFile(dir + "/shown1"));
    const uint64_t window = x11.waitForWindowNamed(title, 60000);
    ASSERT_NE(window, 0u);
    const uint64_t other = x11.createWindow();
    ASSERT_TRUE(waitForFile(dir + "/shown1"));
    x11.focus(window);
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    touch(dir + "/go1");

    ASSERT_TRUE(waitForFile(dir + "/shown2"));
    x11.focus(other);
    std::this_thread::sleep_for(std::chrono::milliseconds(2000));
    touch(dir + "/go2");
    // The program is suspended: it does not see its go-ahead until the
    // application has the focus again.
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    EXPECT_FALSE(std::filesystem::exists(dir + "/shown3")) << "the program ran on while the application was inactive";
    x11.focus(window);

    ASSERT_TRUE(waitForFile(dir + "/shown3"));
    touch(dir + "/go3");

    const ProcessResult result = run.get();
    std::filesystem::remove_all(dir);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // The suspend record was taken while the program waited; the resume
    // record that ended the wait is the one it sees.
    EXPECT_EQ(result.out, "record=8194\n");
}
