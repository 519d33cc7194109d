// Programs that open a window where no display can show it: they say so on
// stderr, and a wait for an event that nothing can bring ends the program
// (exit code 1) instead of hanging, while a running timer still brings its
// ticks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/launcher/launcher_program.h"

namespace {

struct NoDisplay {
    const char* name;
    std::vector<std::string> env;
    std::string notice;  // what the program says when it opens its window
    std::string reason;  // how the end names the missing display
};

const NoDisplay kNoDisplays[] = {
    {"unset", {}, "DISPLAY is not set: running without a display\n", "DISPLAY is not set"},
    {"unreachable", {"DISPLAY=:nonexistent"},
     "The display :nonexistent cannot be opened: running without a display\n",
     "The display :nonexistent cannot be opened"},
    // An empty DISPLAY asks for a run without a display: nothing to say
    // about it until the program could only wait for ever.
    {"empty", {"DISPLAY="}, "", "DISPLAY is empty"},
};

ProcessOptions withEnv(const std::vector<std::string>& env) {
    ProcessOptions options;
    options.env = env;
    // Bounded: a program that hangs is killed and fails every check below.
    options.timeoutMs = 30000;
    return options;
}

const char kEnding[] = ": no window can be shown and no timer runs, so the program would wait for ever for an event\n";

TEST(WaitsWithoutDisplay, WaitEventThatNothingCanEndEndsTheProgram) {
    for (const NoDisplay& d : kNoDisplays) {
        SCOPED_TRACE(d.name);
        const ProcessResult r = runLauncherProgram("launcher_wait_window", {}, withEnv(d.env));
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, d.notice + "launcher_wait_window: " + d.reason + kEnding);
    }
}

// A paused timer brings no tick; WaitKey waits for events as WaitEvent does.
TEST(WaitsWithoutDisplay, PausedTimersAndKeyWaitsEndTheProgramToo) {
    const NoDisplay& unset = kNoDisplays[0];
    for (const char* how : {"paused", "key"}) {
        SCOPED_TRACE(how);
        const ProcessResult r = runLauncherProgram("launcher_wait_window", {how}, withEnv(unset.env));
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, unset.notice + "launcher_wait_window: " + unset.reason + kEnding);
    }
}

TEST(WaitsWithoutDisplay, ARunningTimerStillEndsTheWait) {
    for (const NoDisplay& d : {kNoDisplays[0], kNoDisplays[1]}) {
        SCOPED_TRACE(d.name);
        const ProcessResult r = runLauncherProgram("launcher_wait_window", {"timer"}, withEnv(d.env));
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_EQ(r.out, "event=16385\n");  // a timer tick
        EXPECT_EQ(r.err, d.notice);
    }
}

// The launcher example keeps no timer while no game runs: without a display
// it ends where it would wait for its window's first event.
TEST(WaitsWithoutDisplay, TheLauncherExampleEnds) {
    for (const NoDisplay& d : {kNoDisplays[0], kNoDisplays[1]}) {
        SCOPED_TRACE(d.name);
        const ProcessResult r = runProcess({std::string(KORVO_MODULE_DIR) + "/launcher_example"}, withEnv(d.env));
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, d.notice + "launcher_example: " + d.reason + kEnding);
    }
}

}  // namespace
