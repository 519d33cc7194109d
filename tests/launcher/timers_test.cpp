// Launcher timers, run as a program: ticks reach it through the event queue.
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "tests/support/process_runner.h"

namespace {

std::map<std::string, int> valuesOf(const std::string& out) {
    std::map<std::string, int> values;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
        const size_t eq = line.find('=');
        if (eq != std::string::npos) values[line.substr(0, eq)] = std::stoi(line.substr(eq + 1));
    }
    return values;
}

TEST(LauncherTimers, TicksPauseResumeFreeAndPausedWait) {
    ProcessResult r = runProcess({modulePath("launcher_timers")});
    EXPECT_EQ(r.exitCode, 0);
    auto v = valuesOf(r.out);
    EXPECT_EQ(v["zero"], 0);
    EXPECT_EQ(v["negative"], 0);
    EXPECT_EQ(v["nan"], 0);
    EXPECT_EQ(v["first"], 1);
    // Half a second at 10 Hz, or more where a busy machine stretched the delay.
    EXPECT_GE(v["missed"], 4);
    EXPECT_LE(v["missed"], v["missed_ms"] / 100 + 1);
    EXPECT_EQ(v["stale"], 0);
    EXPECT_EQ(v["paused_same"], 1);
    EXPECT_EQ(v["resumed_more"], 1);
    EXPECT_EQ(v["reset"], 1);
    EXPECT_EQ(v.count("not reached"), 0u) << r.out;
    EXPECT_EQ(r.err, "launcher_timers: WaitTimer used with paused timer\n");
}

}  // namespace
