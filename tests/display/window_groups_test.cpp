// A Launcher window with a menu bar, a tab group and panels on the test
// display: a panel tiles its picture with the picture's period, menu items
// chosen by their mnemonics give menu records with their ids after the
// records of the menu loop's begin and end, a tab chosen by
// a click gives its record and the program's switch of panels shows, and a
// close request after a resize by the user leaves the window with its panels
// laid out anew.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <future>
#include <string>
#include <thread>

#include <unistd.h>

#include "tests/support/process_runner.h"
#include "tests/support/screenshot.h"
#include "tests/support/test_display.h"
#include "tests/support/x11_windows.h"

namespace {

// A 5 x 3 picture of distinct colours, so that a tile out of step shows.
constexpr int kTileWidth = 5, kTileHeight = 3;

uint32_t tileColour(int x, int y) {
    return static_cast<uint32_t>((x * 50) << 16 | (y * 100) << 8 | ((x + y) % 2 ? 255 : 0));
}

std::string writeTilePicture() {
    const std::string path = "/tmp/korvo_tile_" + std::to_string(::getpid()) + ".ppm";
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fprintf(f, "P6\n%d %d\n255\n", kTileWidth, kTileHeight);
    for (int y = 0; y < kTileHeight; ++y)
        for (int x = 0; x < kTileWidth; ++x) {
            const uint32_t c = tileColour(x, y);
            std::fputc(static_cast<int>(c >> 16), f);
            std::fputc(static_cast<int>((c >> 8) & 255), f);
            std::fputc(static_cast<int>(c & 255), f);
        }
    std::fclose(f);
    return path;
}

// The tiled panel of launcher_window_groups: 220, 10 in the client area,
// which starts below the 20 pixels of the menu bar.
constexpr int kPanelX = 220, kPanelY = 30, kPanelWidth = 120, kPanelHeight = 100;

bool tiledWithPeriod(const Shot& shot, std::string* why) {
    for (int y = 0; y < kPanelHeight; ++y)
        for (int x = 0; x < kPanelWidth; ++x) {
            const uint32_t expected = tileColour(x % kTileWidth, y % kTileHeight);
            const uint32_t seen = shot.at(kPanelX + x, kPanelY + y);
            if (seen != expected) {
                char text[96];
                std::snprintf(text, sizeof text, "panel pixel %d,%d is %06x, not %06x", x, y, seen, expected);
                *why = text;
                return false;
            }
        }
    return true;
}

// Pixels of exactly that colour over the tab group's area.
int countInTabGroup(const Shot& shot, uint32_t colour) {
    int n = 0;
    for (int y = 30; y < 180; ++y)
        for (int x = 10; x < 210; ++x) n += shot.at(x, y) == colour;
    return n;
}

// Screenshots until `ready` holds, for at most a minute.
Shot shotWhen(const std::string& display, uint64_t window, const std::function<bool(const Shot&)>& ready) {
    Shot shot;
    for (int attempt = 0; attempt < 60; ++attempt) {
        shot = screenshot(display, window);
        if (shot.width >= kPanelX + kPanelWidth && ready(shot)) break;
        std::this_thread::sleep_for(std::chrono::seconds(1));
    }
    return shot;
}

}  // namespace

TEST(WindowGroups, PanelsTabsMenusResizeAndCloseOnTheDisplay) {
    KORVO_REQUIRE_TEST_DISPLAY(display);
    X11Connection x11(display);
    ASSERT_TRUE(x11.connected()) << "cannot open display " << display;

    const std::string title = "Korvo groups " + std::to_string(::getpid());
    const std::string picture = writeTilePicture();
    ProcessOptions options;
    options.env = {"DISPLAY=" + display, "GDK_BACKEND=x11", "GTK_THEME=Adwaita", "NO_AT_BRIDGE=1",
                   "KORVO_TEST_TITLE=" + title, "KORVO_TEST_IMAGE=" + picture};
    options.timeoutMs = 200000;
    auto run =
        std::async(std::launch::async, [&] { return runProcess({modulePath("launcher_window_groups")}, options); });

    const uint64_t window = x11.waitForWindowNamed(title, 120000);
    ASSERT_NE(window, 0u) << "no window titled \"" << title << "\"";
    std::string why = "no screenshot";
    Shot shot = shotWhen(display, window, [&](const Shot& s) { return tiledWithPeriod(s, &why); });
    EXPECT_TRUE(tiledWithPeriod(shot, &why)) << why;
    EXPECT_GT(countInTabGroup(shot, 0xFF0000), 5000);
    EXPECT_EQ(countInTabGroup(shot, 0x00FF00), 0);

    ProcessOptions xdotool;
    xdotool.env = {"DISPLAY=" + display};
    const std::string id = std::to_string(window);
    // Alt with a menu title's mnemonic opens it; the item's mnemonic chooses
    // it, while Escape closes the menu without a choice.
    const ProcessResult menus = runProcess({"/usr/bin/xdotool", "windowfocus", "--sync", id, "key", "alt+f",
                                            "sleep", "1", "key", "o", "sleep", "1", "key", "alt+p", "sleep", "1",
                                            "key", "s", "sleep", "1", "key", "alt+f", "sleep", "1", "key",
                                            "Escape", "sleep", "1"},
                                           xdotool);
    EXPECT_EQ(menus.exitCode, 0) << menus.err;
    // Along the tab row from left to right: "Two" is the only other tab.
    for (int x = 60; x <= 200; x += 10) {
        runProcess({"/usr/bin/xdotool", "mousemove", "--sync", "--window", id, std::to_string(x), "42", "click", "1"},
                   xdotool);
    }
    shot = shotWhen(display, window, [](const Shot& s) { return countInTabGroup(s, 0x00FF00) > 5000; });
    EXPECT_GT(countInTabGroup(shot, 0x00FF00), 5000);
    EXPECT_EQ(countInTabGroup(shot, 0xFF0000), 0);

    x11.resizeWindow(window, 460, 320);
    std::this_thread::sleep_for(std::chrono::seconds(2));
    x11.sendDeleteWindow(window);

    const ProcessResult result = run.get();
    std::remove(picture.c_str());
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out,
              "menu loop\nmenu loop ends\nmenu=11\nsource=0\nchecked=1\n"
              "menu loop\nmenu loop ends\nmenu=21\nsource=0\nchecked=1\n"
              "menu loop\nmenu loop ends\n"
              "tab=1\nselected=1\n"
              "close=1\nclient=460\nclient=280\ntiled=220\ntiled=160\nalive=460\n");
}

// A window made in a group, and one made while a windowed screen is open, are
// transient for the group's or the screen's window. A window made without a
// menu bar gets one when UpdateWindowMenu gives it its menu: its client area
// shrinks by the bar and the menu's mnemonics choose its items.
TEST(WindowGroupsWindow, OwnedWindowsStayAboveTheirOwnersAndAMenuBringsItsBar) {
    KORVO_REQUIRE_TEST_DISPLAY(display);
    X11Connection x11(display);
    ASSERT_TRUE(x11.connected()) << "cannot open display " << display;
    const std::string title = "Korvo owned " + std::to_string(::getpid());
    ProcessOptions options;
    options.env = {"DISPLAY=" + display, "GDK_BACKEND=x11", "GTK_THEME=Adwaita", "NO_AT_BRIDGE=1",
                   "KORVO_TEST_TITLE=" + title};
    options.timeoutMs = 200000;
    auto run =
        std::async(std::launch::async, [&] { return runProcess({modulePath("launcher_owned_windows")}, options); });

    const uint64_t owner = x11.waitForWindowNamed(title + " owner", 120000);
    const uint64_t screen = x11.waitForWindowNamed(title + " screen", 120000);
    ASSERT_NE(owner, 0u);
    ASSERT_NE(screen, 0u);
    for (const auto& [name, expected] : {std::pair{" in group", owner}, std::pair{" on screen", screen}}) {
        const uint64_t window = x11.waitForWindowNamed(title + name, 120000);
        ASSERT_NE(window, 0u) << name;
        EXPECT_EQ(x11.transientFor(window), expected) << name;
    }
    ProcessOptions xdotool;
    xdotool.env = {"DISPLAY=" + display};
    const ProcessResult keys = runProcess({"/usr/bin/xdotool", "windowfocus", "--sync", std::to_string(owner), "key",
                                           "alt+f", "sleep", "1", "key", "q", "sleep", "1"},
                                          xdotool);
    EXPECT_EQ(keys.exitCode, 0) << keys.err;
    x11.sendDeleteWindow(owner);

    const ProcessResult result = run.get();
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "client=200\nclient=180\nmenu=12\n");
}
