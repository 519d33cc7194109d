// Timers: tick counting against the monotonic clock, and the timer commands'
// handling of bad rates and stale handles.
#include <dirent.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "runtime/platform/gxruntime/gxruntime.h"
#include "runtime/platform/timer/gxtimer.h"
#include "shared/run/errors.h"
#include "tests/support/core_commands.h"
#include "tests/support/test_debugger.h"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

int timerThreads() {
    int count = 0;
    DIR* tasks = opendir("/proc/self/task");
    if (!tasks) return -1;
    while (dirent* task = readdir(tasks)) {
        if (task->d_name[0] == '.') continue;
        std::ifstream comm(std::string("/proc/self/task/") + task->d_name + "/comm");
        std::string name;
        std::getline(comm, name);
        if (name == "korvo-timer") ++count;
    }
    closedir(tasks);
    return count;
}

class Timers : public ::testing::Test {
protected:
    void SetUp() override {
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        rt = gxRuntime::openRuntime(nullptr, "", &debugger);
        ASSERT_NE(rt, nullptr);
    }
    void TearDown() override { gxRuntime::closeRuntime(rt); }

    RecordingDebugger debugger;
    gxRuntime* rt = nullptr;
};

// One run of the 100 Hz scenario; false with a note when it did not hold.
bool ticksAtOneHundredHertz(gxRuntime* rt, std::string& note) {
    gxTimer* timer = rt->createTimer(100);
    std::this_thread::sleep_for(milliseconds(35));

    // Ticks that came while the program worked are counted without waiting.
    auto before = Clock::now();
    const int due = timer->wait();
    const auto dueTook = Clock::now() - before;
    // Each wait after that has to wait for a tick of its own: the first one
    // lines the program up with the ticks, the second is timed.
    const int next = timer->wait();
    before = Clock::now();
    const int following = timer->wait();
    const auto followingTook = Clock::now() - before;
    rt->freeTimer(timer);

    note = "due " + std::to_string(due) + " in " + std::to_string(dueTook.count()) + " ns, then " +
           std::to_string(next) + ", then " + std::to_string(following) + " in " +
           std::to_string(followingTook.count()) + " ns";
    return due >= 3 && dueTook < milliseconds(5) && next >= 1 && following == 1 &&
           followingTook > milliseconds(4) && followingTook < milliseconds(40);
}

TEST_F(Timers, CountTicksThatCameWhileTheProgramWorkedAndThenWaitForTheNext) {
    // A loaded machine can hold any thread back for a while; one clean run
    // out of a few shows the behaviour.
    std::vector<std::string> notes;
    bool held = false;
    for (int attempt = 0; attempt < 5 && !held; ++attempt) {
        std::string note;
        held = ticksAtOneHundredHertz(rt, note);
        notes.push_back(note);
    }
    EXPECT_TRUE(held) << ::testing::PrintToString(notes);
}

TEST_F(Timers, RatesAboveOneThousandHertzTickEveryMillisecond) {
    gxTimer* timer = rt->createTimer(5000);
    EXPECT_EQ(timer->periodMs(), 1);
    EXPECT_EQ(rt->createTimer(60)->periodMs(), 16);
    EXPECT_EQ(rt->createTimer(-5)->periodMs(), 1);
    const auto before = Clock::now();
    EXPECT_GE(timer->wait(), 1);
    EXPECT_LT(Clock::now() - before, milliseconds(500));
}

TEST_F(Timers, FreeingTwiceIsHarmlessAndStaleHandlesAreNotLive) {
    gxTimer* timer = rt->createTimer(100);
    const int handle = static_cast<int>(reinterpret_cast<intptr_t>(timer));
    EXPECT_EQ(rt->findTimer(handle), timer);
    rt->freeTimer(timer);
    rt->freeTimer(timer);
    EXPECT_EQ(rt->findTimer(handle), nullptr);
    EXPECT_EQ(rt->findTimer(12345), nullptr);
}

TEST(TimerThreads, ClosingTheRuntimeWithLiveTimersLeavesNoTimerThread) {
    unsetenv("DISPLAY");
    RecordingDebugger debugger;
    const int before = timerThreads();
    ASSERT_GE(before, 0);
    gxRuntime* rt = gxRuntime::openRuntime(nullptr, "", &debugger);
    ASSERT_NE(rt, nullptr);
    for (int hz : {10, 100, 1000}) rt->createTimer(hz);
    EXPECT_EQ(timerThreads(), before + 3);
    gxRuntime::closeRuntime(rt);
    // A joined thread can linger in /proc for a moment while the system
    // finishes it.
    for (int i = 0; i < 100 && timerThreads() != before; ++i) std::this_thread::sleep_for(milliseconds(10));
    EXPECT_EQ(timerThreads(), before);
}

// The commands, run as an in-process program.
std::atomic<int> waitResult{-1};
std::atomic<bool> reachedEnd{false};

class TimerCommands : public ::testing::Test {
protected:
    void SetUp() override {
        unsetenv("DISPLAY");
        waitResult = -1;
        reachedEnd = false;
    }
    RecordingDebugger debugger;
};

TEST_F(TimerCommands, ZeroHertzRaisesIntegerDivideByZero) {
    runtimeGetRuntime()->execute(
        [] {
            core_cmd::createTimer(0);
            reachedEnd = true;
        },
        "", &debugger);
    EXPECT_FALSE(reachedEnd);
    ASSERT_FALSE(debugger.messages.empty());
    EXPECT_EQ(debugger.messages[0].text, "Integer divide by zero");
    EXPECT_TRUE(debugger.messages[0].serious);
}

TEST_F(TimerCommands, WaitOnAFreedTimerIsAnErrorWhileDebugging) {
    runtimeGetRuntime()->execute(
        [] {
            const int timer = core_cmd::createTimer(100);
            EXPECT_GE(core_cmd::waitTimer(timer), 1);
            core_cmd::freeTimer(timer);
            core_cmd::freeTimer(timer);
            waitResult = core_cmd::waitTimer(timer);
            reachedEnd = true;
        },
        "", &debugger);
    EXPECT_FALSE(reachedEnd);
    ASSERT_FALSE(debugger.messages.empty());
    EXPECT_EQ(debugger.messages[0].text, "Timer does not exist");
}

TEST_F(TimerCommands, WaitOnAFreedTimerGivesZeroWithoutTheDebugger) {
    runtimeGetRuntime()->execute(
        [] {
            const int timer = core_cmd::createTimer(100);
            core_cmd::freeTimer(timer);
            core_cmd::freeTimer(timer);
            waitResult = core_cmd::waitTimer(timer);
            reachedEnd = true;
        },
        "", nullptr);
    EXPECT_TRUE(reachedEnd);
    EXPECT_EQ(waitResult, 0);
}

}  // namespace
