// Launcher's screens and canvases on the test display: a windowed screen is
// centred with its client area, Flip shows the picture in the X window at
// once, gamma ramps reach the presented pixels, and a canvas inside a window
// shows what the program drew and raises its mouse records.
#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <sstream>

#include <unistd.h>

#include "tests/support/process_runner.h"
#include "tests/support/screenshot.h"
#include "tests/support/step_files.h"
#include "tests/support/test_display.h"
#include "tests/support/x11_windows.h"

namespace {

// The defaults stand for "not reported": a value that the tool's output lacks stays at -1 or 0, so
// a failed query shows up as a wrong size in the comparisons. displaySize fills the size alone.
struct Geometry {
    int x = -1, y = -1, width = 0, height = 0;
};

// xdotool's --shell output is one NAME=value pair a line: "WIDTH=640" splits at index 5 into the
// name WIDTH and the value 640. Lines without '=' and names not asked for are passed over.
Geometry geometryOf(const std::string& display, uint64_t window) {
    ProcessOptions options;
    options.env = {"DISPLAY=" + display};
    const ProcessResult r =
        runProcess({"/usr/bin/xdotool", "getwindowgeometry", "--shell", std::to_string(window)}, options);
    Geometry g;
    std::istringstream in(r.out);
    for (std::string line; std::getline(in, line);) {
        const size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        const std::string name = line.substr(0, eq);
        const int value = std::atoi(line.c_str() + eq + 1);
        if (name == "X") g.x = value;
        if (name == "Y") g.y = value;
        if (name == "WIDTH") g.width = value;
        if (name == "HEIGHT") g.height = value;
    }
    return g;
}

Geometry displaySize(const std::string& display) {
    ProcessOptions options;
    options.env = {"DISPLAY=" + display};
    const ProcessResult r = runProcess({"/usr/bin/xdotool", "getdisplaygeometry"}, options);
    Geometry g;
    // The output is the width and the height separated by a space, read in that order.
    std::istringstream(r.out) >> g.width >> g.height;
    return g;
}

}  // namespace

// Each graphics driver by the number SetGfxDriver takes; only "DirectDraw"
// has gamma ramps.
struct ScreenDriver {
    int number;
    const char* name;
    // What the red and blue corners of the screen read once the ramps are set: 0xFF comes down to
    // 0x80 with ramps and stays 0xFF without.
    uint32_t redAfterGamma, blueAfterGamma;
};

class LauncherScreen : public testing::TestWithParam<ScreenDriver> {};

// The driver's name becomes the test's suffix, so it has to be unique and of letters and digits.
INSTANTIATE_TEST_SUITE_P(Drivers, LauncherScreen,
                         testing::Values(ScreenDriver{3, "DirectDraw", 0x800000, 0x000080},
                                         ScreenDriver{1, "Native", 0xFF0000, 0x0000FF},
                                         ScreenDriver{2, "OpenGL", 0xFF0000, 0x0000FF}),
                         [](const testing::TestParamInfo<ScreenDriver>& info) { return std::string(info.param.name); });

TEST_P(LauncherScreen, WindowedScreenShowsFlipsWithGammaAndCanvasesShowTheirBuffers) {
    KORVO_REQUIRE_TEST_DISPLAY(display);
    X11Connection x11(display);
    ASSERT_TRUE(x11.connected()) << "cannot open display " << display;

    const std::string dir = makeTempDir();
    const std::string title = "Korvo screen " + std::to_string(::getpid());
    ProcessOptions options;
    options.env = {"DISPLAY=" + display, "GDK_BACKEND=x11", "GTK_THEME=Adwaita", "NO_AT_BRIDGE=1",
                   "KORVO_TEST_TITLE=" + title, "KORVO_TEST_GFX_DRIVER=" + std::to_string(GetParam().number)};
    options.timeoutMs = 180000;
    // runProcess returns only when the program has ended, so it runs on a thread of its own while
    // this one watches the display. The lambda refers to dir and options, which are declared
    // before run and so outlive it: the future's destructor waits for the program even when an
    // ASSERT leaves early.
    auto run = std::async(std::launch::async,
                          [&] { return runProcess({modulePath("launcher_graphics_screen"), dir}, options); });

    ASSERT_TRUE(waitForFile(dir + "/shown1"));
    const uint64_t window = x11.waitForWindowNamed(title, 60000);
    ASSERT_NE(window, 0u);
    const Geometry desktop = displaySize(display);
    const Geometry placed = geometryOf(display, window);
    EXPECT_EQ(placed.width, 640);
    EXPECT_EQ(placed.height, 480);
    // On a 1024 x 768 display, for example, the client area belongs at 192, 144.
    EXPECT_EQ(placed.x, (desktop.width - 640) / 2);
    EXPECT_EQ(placed.y, (desktop.height - 480) / 2);
    // The program sleeps after its Flip: what shows came with the Flip.
    Shot shot = screenshot(display, window);
    ASSERT_EQ(shot.width, 640);
    EXPECT_EQ(shot.at(10, 10), 0xFF0000u);
    EXPECT_EQ(shot.at(630, 470), 0x0000FFu);
    EXPECT_EQ(shot.at(410, 210), 0x00FF00u);  // the image drawn just before the Flip
    touch(dir + "/go1");

    ASSERT_TRUE(waitForFile(dir + "/shown2"));
    shot = screenshot(display, window);
    ASSERT_EQ(shot.width, 640);
    EXPECT_EQ(shot.at(10, 10), GetParam().redAfterGamma);
    EXPECT_EQ(shot.at(630, 470), GetParam().blueAfterGamma);
    touch(dir + "/go2");

    ASSERT_TRUE(waitForFile(dir + "/shown3"));
    const uint64_t canvasWindow = x11.waitForWindowNamed(title + " canvas", 60000);
    ASSERT_NE(canvasWindow, 0u);
    shot = screenshot(display, canvasWindow);
    // The samples below reach x = 160, so a narrower picture ends the test here.
    ASSERT_GE(shot.width, 210);
    EXPECT_EQ(shot.at(10 + 50, 10 + 50), 0x00FF00u);   // drawn
    EXPECT_EQ(shot.at(10 + 150, 10 + 50), 0x000000u);  // black where nothing was drawn
    ProcessOptions xdotool;
    xdotool.env = {"DISPLAY=" + display};
    // Here the go-ahead comes before the input, unlike the looks at the screen above, which are
    // finished before theirs.
    touch(dir + "/go3");
    // 40, 30 in the window less the canvas's offset of 10, 10 is the 30, 20 expected in the
    // output.
    const ProcessResult clicked = runProcess({"/usr/bin/xdotool", "mousemove", "--sync", "--window",
                                              std::to_string(canvasWindow), "40", "30", "click", "1"},
                                             xdotool);
    EXPECT_EQ(clicked.exitCode, 0) << clicked.err;

    const ProcessResult result = run.get();
    // The folder goes only after the program has ended, as it holds the step files both sides use.
    std::filesystem::remove_all(dir);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "same_buffer=1\nclick_x=30\nclick_y=20\n");
}
