// Icons beside items on the test display: tabs, combo-box, list-box and
// tree-view items show the icons of their gadget's strip in their rows, one
// icon each at its size, with the strip's transparent colour left out; items
// without an icon, or added before their gadget had a strip, show none.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <future>
#include <string>
#include <thread>

#include <unistd.h>

#include "tests/support/icon_strip_file.h"
#include "tests/support/process_runner.h"
#include "tests/support/screenshot.h"
#include "tests/support/test_display.h"
#include "tests/support/x11_windows.h"

namespace {

constexpr uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kYellow = 0xFFFF00, kCyan = 0x00FFFF,
                   kMagenta = 0xFF00FF, kBlack = 0x000000;
// A frame of 2 pixels leaves 12 x 12 of each icon's colour.
constexpr int kFrame = 2, kIconPixels = 12 * 12;

struct Area {
    int x0, y0, x1, y1;
};
// The gadgets of launcher_item_icons; the tab row is the top of the tab group.
constexpr Area kTabRow{10, 10, 210, 50}, kCombo{220, 10, 410, 40}, kList{220, 50, 410, 150},
    kTree{10, 140, 210, 290};

ColourPatch in(const Shot& shot, uint32_t colour, const Area& a) {
    return patchOf(shot, colour, a.x0, a.y0, a.x1, a.y1);
}

// Black pixels over the whole icon around a patch of its colour: its frame
// shows only when the transparent colour was drawn.
int frameOf(const Shot& shot, const ColourPatch& icon) {
    const int left = icon.x - 5 - kFrame, top = icon.y - 5 - kFrame;
    return patchOf(shot, kBlack, left, top, left + kStripIconSize, top + kStripIconSize).pixels;
}

}  // namespace

TEST(ItemIconsWindow, ItemsShowTheIconsOfTheirStrip) {
    KORVO_REQUIRE_TEST_DISPLAY(display);
    X11Connection x11(display);
    ASSERT_TRUE(x11.connected()) << "cannot open display " << display;

    const std::string title = "Korvo item icons " + std::to_string(::getpid());
    const std::string icons = "/tmp/korvo_item_icons_" + std::to_string(::getpid()) + ".ppm";
    writeIconStrip(icons, {kRed, kGreen, kBlue, kYellow, kCyan, kMagenta}, kFrame, kBlack);
    ProcessOptions options;
    options.env = {"DISPLAY=" + display, "GDK_BACKEND=x11", "GTK_THEME=Adwaita", "NO_AT_BRIDGE=1",
                   "KORVO_TEST_TITLE=" + title, "KORVO_TEST_ICONS=" + icons};
    options.timeoutMs = 180000;
    auto run =
        std::async(std::launch::async, [&] { return runProcess({modulePath("launcher_item_icons")}, options); });

    const uint64_t window = x11.waitForWindowNamed(title, 120000);
    ASSERT_NE(window, 0u) << "no window titled \"" << title << "\"";
    // The window paints once the program waits, each gadget in its turn: every
    // icon in view.
    const auto everyIconShown = [](const Shot& shot) {
        return shot.width == 420 && in(shot, kMagenta, kTabRow).pixels && in(shot, kRed, kCombo).pixels &&
               in(shot, kGreen, kList).pixels && in(shot, kCyan, kList).pixels && in(shot, kYellow, kTree).pixels &&
               in(shot, kBlue, kTree).pixels;
    };
    Shot shot;
    for (int attempt = 0; attempt < 60; ++attempt) {
        shot = screenshot(display, window);
        if (everyIconShown(shot)) break;
        std::this_thread::sleep_for(std::chrono::seconds(1));
    }
    ASSERT_EQ(shot.width, 420);

    // The first tab has the magenta icon, the second none.
    EXPECT_EQ(in(shot, kMagenta, kTabRow).pixels, kIconPixels);
    // The combo box shows its selected item's icon.
    EXPECT_EQ(in(shot, kRed, kCombo).pixels, kIconPixels);
    // The list: "early" without an icon, then green, then the item whose
    // blue icon became cyan.
    const ColourPatch green = in(shot, kGreen, kList), cyan = in(shot, kCyan, kList);
    EXPECT_EQ(green.pixels, kIconPixels);
    EXPECT_EQ(cyan.pixels, kIconPixels);
    EXPECT_LT(green.y, cyan.y);
    EXPECT_EQ(in(shot, kBlue, kList).pixels, 0);
    EXPECT_EQ(in(shot, kMagenta, kList).pixels, 0);
    // The tree: yellow "alpha" with its blue child below and further right.
    const ColourPatch yellow = in(shot, kYellow, kTree), blue = in(shot, kBlue, kTree);
    EXPECT_EQ(yellow.pixels, kIconPixels);
    EXPECT_EQ(blue.pixels, kIconPixels);
    EXPECT_LT(yellow.y, blue.y);
    EXPECT_LT(yellow.x, blue.x);
    // The frames are the strip's transparent colour.
    for (const ColourPatch& icon : {in(shot, kMagenta, kTabRow), in(shot, kRed, kCombo), green, cyan, yellow, blue})
        EXPECT_EQ(frameOf(shot, icon), 0) << "the icon at " << icon.x << "," << icon.y << " shows its frame";

    x11.sendDeleteWindow(window);
    const ProcessResult result = run.get();
    std::remove(icons.c_str());
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "closed=1\n");
}
