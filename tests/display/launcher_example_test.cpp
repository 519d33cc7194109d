// The launcher example on the test display, started from a folder of its
// own: its banner tiles the picture beside the program, its Start button runs
// the 2D demo beside it, whose window comes up, F5 runs it again once it has
// ended, and its File menu's Exit ends it.
#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <string>
#include <thread>

#include "tests/support/process_runner.h"
#include "tests/support/screenshot.h"
#include "tests/support/test_display.h"
#include "tests/support/x11_windows.h"

namespace {

// examples/launcher_banner.ppm, a 32 x 16 tile.
uint32_t bannerColour(int x, int y) {
    x %= 32, y %= 16;
    if ((x + y) % 16 < 2) return 0xFAD278;
    return static_cast<uint32_t>((150 + y * 4) << 16 | (180 + y * 3) << 8 | 230);
}

// The banner's right part, clear of its label; the client area starts below
// the menu bar's 20 pixels.
bool bannerTiled(const Shot& shot) {
    if (shot.width != 640) return false;
    for (int y = 0; y < 90; ++y)
        for (int x = 340; x < 640; ++x)
            if (shot.at(x, 20 + y) != bannerColour(x, y)) return false;
    return true;
}

}  // namespace

TEST(LauncherExample, StartsTheDemoAndExitsFromItsMenu) {
    KORVO_REQUIRE_TEST_DISPLAY(display);
    X11Connection x11(display);
    ASSERT_TRUE(x11.connected()) << "cannot open display " << display;

    const std::string game = std::filesystem::canonical(modulePath("demo2d")).string();
    ProcessOptions options;
    options.env = {"DISPLAY=" + display, "GDK_BACKEND=x11", "GTK_THEME=Adwaita", "NO_AT_BRIDGE=1",
                   "SDL_AUDIODRIVER=dummy", "KORVO_LAUNCH_GAME="};
    options.workDir = makeTempDir();
    options.timeoutMs = 200000;
    auto run = std::async(std::launch::async,
                          [&] { return runProcess({std::string(KORVO_MODULE_DIR) + "/launcher_example"}, options); });

    const uint64_t window = x11.waitForWindowNamed("Korvo Launcher", 120000);
    ASSERT_NE(window, 0u) << "no launcher window";
    Shot shot;
    for (int attempt = 0; attempt < 60 && !bannerTiled(shot); ++attempt) {
        shot = screenshot(display, window);
        if (!bannerTiled(shot)) std::this_thread::sleep_for(std::chrono::seconds(1));
    }
    EXPECT_TRUE(bannerTiled(shot));

    ProcessOptions xdotool;
    xdotool.env = {"DISPLAY=" + display};
    const std::string id = std::to_string(window);
    // The Start button: 430, 340 in the client area, 190 by 40.
    const ProcessResult clicked =
        runProcess({"/usr/bin/xdotool", "mousemove", "--sync", "--window", id, "525", "380", "click", "1"}, xdotool);
    EXPECT_EQ(clicked.exitCode, 0) << clicked.err;
    const uint64_t demo = x11.waitForWindowNamed("Korvo Basic 2D demo", 120000);
    EXPECT_NE(demo, 0u) << "the demo's window did not come up";
    if (demo) x11.sendDeleteWindow(demo);
    // F5 starts the game again once the first has ended (while it runs, F5
    // only says so): pressed until the demo's window is back.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (x11.waitForWindowNamed("Korvo Basic 2D demo", 0) != 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    uint64_t again = 0;
    while (!again && std::chrono::steady_clock::now() < deadline) {
        runProcess({"/usr/bin/xdotool", "windowfocus", "--sync", id, "key", "F5"}, xdotool);
        again = x11.waitForWindowNamed("Korvo Basic 2D demo", 3000);
    }
    EXPECT_NE(again, 0u) << "F5 did not start the demo again";
    if (again) x11.sendDeleteWindow(again);

    const ProcessResult exited = runProcess(
        {"/usr/bin/xdotool", "windowfocus", "--sync", id, "key", "alt+f", "sleep", "1", "key", "x"}, xdotool);
    EXPECT_EQ(exited.exitCode, 0) << exited.err;
    const ProcessResult result = run.get();
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // Each start and each end noticed is reported; the second game may end
    // after the launcher has.
    const std::string started = "started \"" + game + "\"\n", ended = "ended \"" + game + "\"\n";
    EXPECT_EQ(result.out.substr(0, 2 * started.size() + ended.size()), started + ended + started);
    EXPECT_TRUE(result.out.size() == 2 * started.size() + ended.size() ||
                result.out.substr(2 * started.size() + ended.size()) == ended) << result.out;
}
