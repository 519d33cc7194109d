// Launcher's screens and canvases take the keyboard and show their pointer
// shapes: keys typed into a screen's window and a click on it reach the
// input commands, HidePointer hides the pointer over the screen or canvas
// alone, MoveMouse puts it on their pixels, a canvas takes keys when it is
// activated or clicked, and a full screen's pointer positions are its own
// pixels however large the display.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <sstream>
#include <thread>
#include <utility>

#include <unistd.h>

#include "tests/support/process_runner.h"
#include "tests/support/step_files.h"
#include "tests/support/test_display.h"
#include "tests/support/x11_windows.h"

TEST(LauncherInput, ScreensAndCanvasesTakeKeysClicksAndPointerShapes) {
    KORVO_REQUIRE_TEST_DISPLAY(display);
    X11Connection x11(display);
    ASSERT_TRUE(x11.connected()) << "cannot open display " << display;

    const std::string dir = makeTempDir();
    const std::string title = "Korvo input " + std::to_string(::getpid());
    ProcessOptions options;
    options.env = {"DISPLAY=" + display, "GDK_BACKEND=x11", "GTK_THEME=Adwaita", "NO_AT_BRIDGE=1",
                   "KORVO_TEST_TITLE=" + title};
    options.timeoutMs = 240000;
    auto run = std::async(std::launch::async,
                          [&] { return runProcess({modulePath("launcher_graphics_input"), dir}, options); });
    ProcessOptions xdotool;
    xdotool.env = {"DISPLAY=" + display};
    auto xdo = [&](std::vector<std::string> args) {
        args.insert(args.begin(), "/usr/bin/xdotool");
        const ProcessResult r = runProcess(args, xdotool);
        EXPECT_EQ(r.exitCode, 0) << r.err;
    };
    // The program takes events while it waits at a step, and the pointer's
    // shape follows once it has taken the pointer's arrival.
    auto cursorBecomes = [&](bool invisible) {
        for (int i = 0; i < 100 && x11.cursorInvisible() != invisible; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        return x11.cursorInvisible() == invisible;
    };
    // The pointer's place relative to a window's top-left corner.
    auto pointerIn = [&](uint64_t window) {
        int x = 0, y = 0, ox = 0, oy = 0;
        EXPECT_TRUE(x11.windowOrigin(window, &ox, &oy));
        EXPECT_TRUE(x11.pointerPosition(&x, &y));
        return std::make_pair(x - ox, y - oy);
    };

    // The screen: hidden pointer over it, a key and a click.
    ASSERT_TRUE(waitForFile(dir + "/shown1"));
    const uint64_t screen = x11.waitForWindowNamed(title, 60000);
    ASSERT_NE(screen, 0u);
    const std::string screenId = std::to_string(screen);
    xdo({"windowfocus", "--sync", screenId, "mousemove", "--sync", "--window", screenId, "100", "50"});
    EXPECT_TRUE(cursorBecomes(true));
    xdo({"mousemove", "--sync", "0", "0"});
    EXPECT_TRUE(cursorBecomes(false));
    xdo({"key", "a", "mousemove", "--sync", "--window", screenId, "100", "50", "click", "1"});
    touch(dir + "/go1");

    // MoveMouse puts the pointer on the screen's pixel; ShowPointer shows it.
    ASSERT_TRUE(waitForFile(dir + "/shown2"));
    EXPECT_EQ(pointerIn(screen), std::make_pair(10, 20));
    EXPECT_TRUE(cursorBecomes(false));
    touch(dir + "/go2");

    // The canvas: its pointer hidden over it alone; keys while activated.
    ASSERT_TRUE(waitForFile(dir + "/shown3"));
    const uint64_t window = x11.waitForWindowNamed(title + " canvas", 60000);
    ASSERT_NE(window, 0u);
    const std::string windowId = std::to_string(window);
    xdo({"windowfocus", "--sync", windowId, "mousemove", "--sync", "--window", windowId, "60", "40"});
    EXPECT_TRUE(cursorBecomes(true));
    xdo({"mousemove", "--sync", "--window", windowId, "250", "150"});
    EXPECT_TRUE(cursorBecomes(false));
    xdo({"key", "x"});
    touch(dir + "/go3");

    // Focus back on the window; a click on the canvas takes it again.
    ASSERT_TRUE(waitForFile(dir + "/shown4"));
    xdo({"mousemove", "--sync", "--window", windowId, "60", "40", "click", "1", "key", "y"});
    touch(dir + "/go4");

    // MoveMouse on the canvas: its client area starts 10, 10 into the window.
    ASSERT_TRUE(waitForFile(dir + "/shown5"));
    EXPECT_EQ(pointerIn(window), std::make_pair(30, 20));
    touch(dir + "/go5");

    // A full screen of 320 x 240 over the display moved the pointer to its
    // corner; a click a quarter of the way in lands on its pixel there.
    ASSERT_TRUE(waitForFile(dir + "/shown6"));
    int x = -1, y = -1;
    ASSERT_TRUE(x11.pointerPosition(&x, &y));
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    EXPECT_TRUE(cursorBecomes(true));
    const ProcessResult geometry = runProcess({"/usr/bin/xdotool", "getdisplaygeometry"}, xdotool);
    int width = 0, height = 0;
    std::istringstream(geometry.out) >> width >> height;
    ASSERT_GT(width, 0);
    xdo({"mousemove", "--sync", std::to_string(width / 4), std::to_string(height / 4), "click", "1"});
    touch(dir + "/go6");

    const ProcessResult result = run.get();
    std::filesystem::remove_all(dir);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "screen_key=97\nscreen_click_x=100\nscreen_click_y=50\n"
                          "activated_canvas_key=1\nkey_data=45\nchar_from_canvas=1\nchar_data=120\n"
                          "clicked_canvas_key=1\nfull_click_x=" +
                              std::to_string(320 * (width / 4) / width) +
                              "\nfull_click_y=" + std::to_string(240 * (height / 4) / height) + "\n");
}
