// The start dialog as a GTK window on the test display: it opens with its
// title and Escape cancels it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <future>

#include "tests/support/process_runner.h"
#include "tests/support/test_display.h"
#include "tests/support/x11_windows.h"

namespace {

// Both runtimes show the same dialog. Main's program then raises the error
// of a game not started, whose box the test runner has answered on stderr
// rather than on the display, where nobody would answer it.
struct DialogProgram {
    const char* module;
    const char* error;
};

class StartDialogWindow : public testing::TestWithParam<DialogProgram> {};

TEST_P(StartDialogWindow, EscapeCancelsTheDialog) {
    KORVO_REQUIRE_TEST_DISPLAY(display);
    X11Connection x11(display);
    ASSERT_TRUE(x11.connected()) << "cannot open display " << display;

    const std::string dir = makeTempDir();
    ProcessOptions options;
    options.env = {"DISPLAY=" + display, "GDK_BACKEND=x11", "GTK_THEME=Adwaita", "NO_AT_BRIDGE=1"};
    options.workDir = dir;
    options.timeoutMs = 180000;
    auto run = std::async(std::launch::async, [&] { return runProcess({modulePath(GetParam().module)}, options); });

    const uint64_t window = x11.waitForWindowNamed("Start Multiplayer Game", 120000);
    ASSERT_NE(window, 0u) << "no start dialog";
    ProcessOptions xdotool;
    xdotool.env = {"DISPLAY=" + display};
    const std::string id = std::to_string(window);
    ProcessResult keys = {};
    // The key goes again while the dialog is still up, in case it came before
    // the window took the focus.
    for (int attempt = 0; attempt < 5 && run.wait_for(std::chrono::seconds(0)) != std::future_status::ready;
         ++attempt) {
        keys = runProcess({"/usr/bin/xdotool", "windowfocus", "--sync", id, "key", "Escape"}, xdotool);
        run.wait_for(std::chrono::seconds(2));
    }
    const ProcessResult result = run.get();
    EXPECT_EQ(readFile(dir + "/report.txt"), "dialog=0\r\n");
    EXPECT_EQ(result.err, GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(BothRuntimes, StartDialogWindow,
                         testing::Values(DialogProgram{"net_dialog", "Error!: Multiplayer game not started\n"},
                                         DialogProgram{"launcher_net_dialog", ""}),
                         [](const auto& info) { return std::string(info.param.module); });

}  // namespace
