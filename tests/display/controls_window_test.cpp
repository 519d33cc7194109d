// Controls on the test display: a check box shows its state, text areas show
// formats set across a line break, and clicks, the wheel and typing give the
// gadget-action records of each control with its data (a tool bar's buttons
// their index, a text field the letter typed or 13 for Enter), while disabled
// and hidden gadgets give none. Text typed and pasted into a text area reads
// back with CR LF line breaks; pasted characters outside Windows-1252 read
// back as "?".
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <future>
#include <sstream>
#include <thread>
#include <vector>

#include <unistd.h>

#include "tests/support/icon_strip_file.h"
#include "tests/support/process_runner.h"
#include "tests/support/screenshot.h"
#include "tests/support/test_display.h"
#include "tests/support/x11_clipboard.h"
#include "tests/support/x11_windows.h"

namespace {

// Pixels that differ between the two check boxes' rows (the box and the
// first letters of their labels).
int checkBoxDifference(const Shot& shot) {
    int differing = 0;
    for (int y = 0; y < 24; ++y)
        for (int x = 10; x < 40; ++x)
            if (shot.at(x, 10 + y) != shot.at(x, 40 + y)) ++differing;
    return differing;
}

// The rows of the second text area holding text mostly of one channel
// (antialiased red or blue): how many pixels, and the first and last row.
struct Ink {
    int pixels = 0, top = 1 << 30, bottom = -1;
};
Ink inkOf(const Shot& shot, int channelShift) {
    Ink ink;
    for (int y = 241; y < 294; ++y)
        for (int x = 12; x < 190; ++x) {
            const uint32_t c = shot.at(x, y);
            int strong = 0, weak = 0;
            for (int shift = 0; shift < 24; shift += 8) {
                const int v = (c >> shift) & 255;
                if (shift == channelShift) strong = v;
                else weak = weak > v ? weak : v;
            }
            if (strong > 150 && weak < 90) ++ink.pixels, ink.top = std::min(ink.top, y), ink.bottom = y;
        }
    return ink;
}

std::string withoutAreaRecords(const std::string& out, int* changes) {
    std::istringstream in(out);
    std::string kept;
    for (std::string line; std::getline(in, line);) {
        if (line == "area=1") ++*changes;
        if (line.rfind("area=", 0) != 0) kept += line + "\n";
    }
    return kept;
}

}  // namespace

TEST(ControlsWindow, ControlsShowTheirStateAndGiveTheirRecords) {
    KORVO_REQUIRE_TEST_DISPLAY(display);
    X11Connection x11(display);
    ASSERT_TRUE(x11.connected()) << "cannot open display " << display;

    const std::string title = "Korvo controls " + std::to_string(::getpid());
    const std::string icons = "/tmp/korvo_icons_" + std::to_string(::getpid()) + ".ppm";
    // Red, green, blue, yellow, magenta; red is the transparent colour.
    writeIconStrip(icons, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF});
    ProcessOptions options;
    options.env = {"DISPLAY=" + display, "GDK_BACKEND=x11", "GTK_THEME=Adwaita", "NO_AT_BRIDGE=1",
                   "KORVO_TEST_TITLE=" + title, "KORVO_TEST_ICONS=" + icons};
    options.timeoutMs = 180000;
    auto run =
        std::async(std::launch::async, [&] { return runProcess({modulePath("launcher_controls_window")}, options); });

    const uint64_t window = x11.waitForWindowNamed(title, 120000);
    ASSERT_NE(window, 0u) << "no window titled \"" << title << "\"";
    // The window paints once the program waits.
    Shot shot;
    for (int attempt = 0; attempt < 60; ++attempt) {
        shot = screenshot(display, window);
        if (shot.width == 420 && shot.height == 300 && checkBoxDifference(shot) > 40) break;
        std::this_thread::sleep_for(std::chrono::seconds(1));
    }
    ASSERT_EQ(shot.width, 420);
    EXPECT_GT(checkBoxDifference(shot), 40) << "the checked box looks like the unchecked one";
    // Red on the first line of the notes, blue below it.
    const Ink red = inkOf(shot, 16), blue = inkOf(shot, 0);
    EXPECT_GT(red.pixels, 20);
    EXPECT_GT(blue.pixels, 20);
    EXPECT_LT(red.bottom, blue.top);

    ProcessOptions xdotool;
    xdotool.env = {"DISPLAY=" + display};
    const std::string id = std::to_string(window);
    auto act = [&](std::vector<std::string> args) {
        args.insert(args.begin(), "/usr/bin/xdotool");
        const ProcessResult r = runProcess(args, xdotool);
        EXPECT_EQ(r.exitCode, 0) << r.err;
    };
    auto clickAt = [&](int x, int y, const char* button) {
        act({"mousemove", "--sync", "--window", id, std::to_string(x), std::to_string(y), "click", button,
             "sleep", "0.3"});
    };
    act({"windowfocus", "--sync", id});
    clickAt(20, 22, "1");     // the check box
    clickAt(200, 90, "1");    // the slider's trough, right of its thumb
    clickAt(100, 125, "5");   // the wheel down over the combo box
    clickAt(300, 20, "1");    // the list box's first item
    clickAt(300, 110, "1");   // the tree view's first node
    clickAt(265, 215, "1");   // the disabled button
    clickAt(265, 250, "1");   // where the hidden slider is
    clickAt(175, 23, "1");    // into the text field: two letters and Enter
    act({"type", "--delay", "60", "ab"});
    act({"key", "--delay", "60", "Return"});
    clickAt(100, 190, "1");   // into the text area
    act({"type", "--delay", "60", "ab"});
    act({"key", "--delay", "60", "Return"});
    act({"key", "--delay", "100", "ctrl+a", "ctrl+c", "ctrl+End", "ctrl+v", "sleep", "1"});

    // The tool bar's third button; its first is disabled.
    const uint64_t tools = x11.waitForWindowNamed(title + " tools", 60000);
    ASSERT_NE(tools, 0u);
    ColourPatch blueIcon, greenIcon;
    for (int attempt = 0; attempt < 30; ++attempt) {
        const Shot bar = screenshot(display, tools);
        blueIcon = patchOf(bar, 0x0000FF), greenIcon = patchOf(bar, 0x00FF00);
        if (blueIcon.pixels && greenIcon.pixels) break;
        std::this_thread::sleep_for(std::chrono::seconds(1));
    }
    ASSERT_GT(blueIcon.x, greenIcon.x) << "the tool bar's icons never showed";
    const std::string toolsId = std::to_string(tools);
    for (int x : {blueIcon.x, greenIcon.x - (blueIcon.x - greenIcon.x)})
        act({"mousemove", "--sync", "--window", toolsId, std::to_string(x), std::to_string(blueIcon.y), "click", "1",
             "sleep", "0.3"});
    clickAt(365, 282, "1");   // the second radio button, then the first
    clickAt(365, 252, "1");
    clickAt(365, 215, "1");   // Done

    const ProcessResult result = run.get();
    EXPECT_EQ(result.exitCode, 0) << result.err;
    int changes = 0;
    EXPECT_EQ(withoutAreaRecords(result.out, &changes),
              "radios=0\ncheck=1\nloop begins\nslider=10\nloop ends\ncombo=1\nlist=0\ntree=0\nselected alpha=1\n"
              "field=97\nfield=98\nfield=13\ntool=2\n"
              "radio2=1\nradio1=1\ndone=0\n"
              "text=ab\\r\\nab\\r\\n\nlen=8\nfield text=ab\nstate=1\nslider value=10\ncombo selected=1\n"
              "tools width=1\nradio1 state=1\nradio2 state=0\n");
    // Two letters, the line break and the paste.
    EXPECT_GE(changes, 4) << result.out;
    std::remove(icons.c_str());
}

TEST(ControlsWindow, PastedTextReadsBackInWindows1252) {
    KORVO_REQUIRE_TEST_DISPLAY(display);
    X11Connection x11(display);
    ASSERT_TRUE(x11.connected()) << "cannot open display " << display;
    X11Clipboard clipboard(display);

    const std::string title = "Korvo paste " + std::to_string(::getpid());
    ProcessOptions options;
    options.env = {"DISPLAY=" + display, "GDK_BACKEND=x11", "GTK_THEME=Adwaita", "NO_AT_BRIDGE=1",
                   "KORVO_TEST_TITLE=" + title};
    options.timeoutMs = 180000;
    auto run = std::async(std::launch::async, [&] { return runProcess({modulePath("launcher_paste")}, options); });

    const uint64_t window = x11.waitForWindowNamed(title, 120000);
    ASSERT_NE(window, 0u) << "no window titled \"" << title << "\"";
    // The window paints once the program waits: the text area's white.
    for (int attempt = 0; attempt < 60; ++attempt) {
        const Shot shot = screenshot(display, window);
        if (shot.width == 300 && shot.at(150, 100) == 0xFFFFFF) break;
        std::this_thread::sleep_for(std::chrono::seconds(1));
    }
    ProcessOptions xdotool;
    xdotool.env = {"DISPLAY=" + display};
    const std::string id = std::to_string(window);
    auto pasteAt = [&](int x, int y, const std::string& utf8) {
        ASSERT_TRUE(clipboard.offer(utf8));
        const ProcessResult r =
            runProcess({"/usr/bin/xdotool", "mousemove", "--sync", "--window", id, std::to_string(x),
                        std::to_string(y), "click", "1", "sleep", "0.3", "key", "ctrl+v", "sleep", "1"},
                       xdotool);
        EXPECT_EQ(r.exitCode, 0) << r.err;
    };
    pasteAt(100, 23, "\xE2\x82\xAC\xCE\xA9" "a");  // a euro sign, an omega, "a"
    pasteAt(100, 100, "\xC3\xA9\n\xCE\xA9" "2");  // an e acute, a line break, an omega, "2"
    x11.sendDeleteWindow(window);

    const ProcessResult result = run.get();
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "field=\x80?a\narea=\xE9\\r\\n?2\nlen=5\n");
}
