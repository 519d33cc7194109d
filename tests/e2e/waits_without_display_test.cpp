// A program that waits for a key, a click or a typed line where no display
// shows its window: nothing could bring one, so the program ends with a
// runtime error that says why and exit code 1 instead of hanging in silence.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "tests/support/process_runner.h"

namespace {

// An X display name with no server behind it.
std::string unusedDisplay() {
    int n = 4321;
    while (access(("/tmp/.X11-unix/X" + std::to_string(n)).c_str(), F_OK) == 0) ++n;
    return ":" + std::to_string(n);
}

ProcessResult waitFor(const std::string& what, const std::vector<std::string>& env) {
    ProcessOptions options;
    options.env = env;
    // Bounded: a program that hangs is killed and fails every check.
    options.timeoutMs = 60000;
    return runProcess({modulePath("wait_for_input"), what}, options);
}

std::string ending(const std::string& reason, const std::string& awaited) {
    return "Error!: " + reason + ": no window can be shown, so the program would wait for ever for " + awaited + "\n";
}

TEST(MainWaitsWithoutDisplay, EachWaitForTheWindowsInputEndsTheProgram) {
    const struct {
        const char* what;
        const char* awaited;
    } waits[] = {{"key", "a key"}, {"mouse", "a mouse button"}, {"line", "a typed line"}};
    for (const auto& w : waits) {
        SCOPED_TRACE(w.what);
        const ProcessResult r = waitFor(w.what, {});
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, ending("DISPLAY is not set", w.awaited));
    }
}

TEST(MainWaitsWithoutDisplay, TheEndNamesWhatKeepsTheWindowOffTheDisplay) {
    const std::string display = unusedDisplay();
    const struct {
        std::vector<std::string> env;
        std::string err;
    } cases[] = {
        {{"DISPLAY="}, ending("DISPLAY is empty", "a key")},
        {{"DISPLAY=" + display},
         "The display " + display + " cannot be opened: running without a display\n" +
             ending("The display " + display + " cannot be opened", "a key")},
        // A display is named, but SDL is told to keep windows in memory.
        {{"DISPLAY=" + display, "SDL_VIDEODRIVER=dummy"}, ending("SDL_VIDEODRIVER is dummy", "a key")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.env.back());
        const ProcessResult r = waitFor("key", c.env);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, c.err);
    }
}

}  // namespace
