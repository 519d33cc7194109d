// A Launcher window with a few gadgets on the test display: each gadget draws
// inside the rectangle it was given, keys typed into the window reach
// KeyDown, KeyHit and GetKey, and a size the user gives the window reaches
// the program and its children's layout.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>
#include <vector>

#include <unistd.h>

#include "tests/support/process_runner.h"
#include "tests/support/screenshot.h"
#include "tests/support/test_display.h"
#include "tests/support/x11_windows.h"

namespace {

struct Box {
    int x, y, width, height;
    bool holds(int px, int py, int margin = 1) const {
        return px >= x - margin && px < x + width + margin && py >= y - margin && py < y + height + margin;
    }
};

// The label, the button and the text field of launcher_gadget_window.
const std::vector<Box> kGadgets = {{10, 10, 120, 24}, {10, 50, 120, 32}, {150, 10, 150, 30}};

// Visibly apart from the background; themes shade faintly around buttons.
bool inked(uint32_t pixel, uint32_t background) {
    for (int shift = 0; shift < 24; shift += 8) {
        const int a = (pixel >> shift) & 255, b = (background >> shift) & 255;
        if (a - b > 24 || b - a > 24) return true;
    }
    return false;
}

// The window's background is that of a corner where no gadget lies.
bool drawnInside(const Shot& shot, std::string* why) {
    const uint32_t background = shot.at(shot.width - 1, shot.height - 1);
    std::vector<int> inkPerGadget(kGadgets.size(), 0);
    for (int y = 0; y < shot.height; ++y) {
        for (int x = 0; x < shot.width; ++x) {
            if (!inked(shot.at(x, y), background)) continue;
            bool inside = false;
            for (size_t i = 0; i < kGadgets.size(); ++i) {
                if (kGadgets[i].holds(x, y)) inside = true, ++inkPerGadget[i];
            }
            if (!inside) {
                *why = "pixel outside every gadget at " + std::to_string(x) + "," + std::to_string(y);
                return false;
            }
        }
    }
    for (size_t i = 0; i < kGadgets.size(); ++i) {
        // Text and frames, not a stray pixel.
        if (inkPerGadget[i] < 40) {
            *why = "gadget " + std::to_string(i) + " shows nothing";
            return false;
        }
    }
    return true;
}

}  // namespace

TEST(GadgetWindow, GadgetsDrawInTheirRectanglesAndTypedKeysReachTheProgram) {
    KORVO_REQUIRE_TEST_DISPLAY(display);
    X11Connection x11(display);
    ASSERT_TRUE(x11.connected()) << "cannot open display " << display;

    const std::string title = "Korvo gadgets " + std::to_string(::getpid());
    ProcessOptions options;
    options.env = {"DISPLAY=" + display, "GDK_BACKEND=x11", "GTK_THEME=Adwaita", "NO_AT_BRIDGE=1",
                   "KORVO_TEST_TITLE=" + title};
    options.timeoutMs = 180000;
    auto run = std::async(std::launch::async, [&] { return runProcess({modulePath("launcher_gadget_window")}, options); });

    const uint64_t window = x11.waitForWindowNamed(title, 120000);
    ASSERT_NE(window, 0u) << "no window titled \"" << title << "\"";
    // The window paints once the program waits; until then the shot may be
    // missing or blank.
    Shot shot;
    std::string why = "no screenshot";
    for (int attempt = 0; attempt < 60; ++attempt) {
        shot = screenshot(display, window);
        if (shot.width == 320 && shot.height == 200 && drawnInside(shot, &why)) break;
        std::this_thread::sleep_for(std::chrono::seconds(1));
    }
    EXPECT_EQ(shot.width, 320);
    EXPECT_EQ(shot.height, 200);
    EXPECT_TRUE(drawnInside(shot, &why)) << why;

    // Shift is held well apart from the typed characters, which come fast.
    ProcessOptions xdotool;
    xdotool.env = {"DISPLAY=" + display};
    const std::string id = std::to_string(window);
    // "type" takes every later word as text: the click is a command of its own.
    const ProcessResult typed =
        runProcess({"/usr/bin/xdotool", "windowfocus", "--sync", id, "keydown", "Shift_L", "sleep", "1", "keyup",
                    "Shift_L", "sleep", "0.5", "type", "--delay", "30", "AbC!"},
                   xdotool);
    EXPECT_EQ(typed.exitCode, 0) << typed.err;
    const ProcessResult clicked = runProcess(
        {"/usr/bin/xdotool", "mousemove", "--sync", "--window", id, "250", "150", "click", "1"}, xdotool);
    EXPECT_EQ(clicked.exitCode, 0) << clicked.err;
    x11.resizeWindow(window, 400, 260);

    const ProcessResult result = run.get();
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "held=1\nreleased=1\nhits=1\nkey=65\nkey=98\nkey=67\nkey=33\nclicked=1\n"
              "client=400\nclient=260\nfield=230\n");
}
