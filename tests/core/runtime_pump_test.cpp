// The message pump of the platform runtime on SDL's dummy video driver:
// close requests, the close prompt, and the stop, run and end requests that a
// development host posts from another thread.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "runtime/core/lang/krstr.h"
#include "shared/run/errors.h"
#include "tests/support/core_commands.h"
#include "tests/support/running_runtime.h"
#include "tests/support/test_debugger.h"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// The program sets programStarted and the host thread polls it, hence the atomics. Each test reads
// from stage how far its program got.
std::atomic<int> stage{0};
std::atomic<bool> programStarted{false};
// The debugger's counts when the program got past its wait; the end of a
// run reports to the debugger, which counts as one more stop.
RecordingDebugger* activeDebugger = nullptr;
int stopsSeen = -1;
int runsSeen = -1;

void noteDebuggerCounts() {
    stopsSeen = activeDebugger->stops;
    runsSeen = activeDebugger->runs;
}

// Each test runs a captureless program on the test's own thread, which reports through the globals
// above. SetUp therefore has to reset them all, and has to point activeDebugger at this test's
// debugger before a program takes its counts.
class RuntimePump : public ::testing::Test {
protected:
    void SetUp() override {
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        stage = 0;
        programStarted = false;
        activeDebugger = &debugger;
        stopsSeen = runsSeen = -1;
    }
    // The environment outlives the test, so answers left here would reach the next test's prompts.
    void TearDown() override { unsetenv("KORVO_MESSAGE_BOX_ANSWERS"); }

    void run(void (*program)()) { runtimeGetRuntime()->execute(program, "", &debugger); }

    // Runs the program while `host` acts from another thread once it started.
    template <typename Host>
    void runWithHost(void (*program)(), Host host) {
        // The host thread holds back until the program sets programStarted, so its requests meet a
        // running program. A program that never sets it makes the join below wait forever.
        std::thread hostThread([&] {
            while (!programStarted) std::this_thread::sleep_for(milliseconds(1));
            host(*runtimeGetRuntime());
        });
        run(program);
        // Joining before the caller's checks means that everything the host wrote, such as a time
        // stamp, is complete when it is read.
        hostThread.join();
    }

    // Looks through all messages, because other ones may come before the closing one.
    bool endedNormally() const {
        for (const auto& m : debugger.messages)
            if (m.text == "Program has ended") return true;
        return false;
    }

    RecordingDebugger debugger;
};

TEST_F(RuntimePump, CloseWithoutPromptEndsQuietlyAtTheNextIdle) {
    // Were a prompt asked, this answer would keep the program running.
    setenv("KORVO_MESSAGE_BOX_ANSWERS", "cancel", 1);
    // A prompt would print its title and text to stderr, as the next test shows, so empty output
    // proves that none was asked.
    testing::internal::CaptureStderr();
    run([] {
        runningRuntime()->window().requestClose();
        stage = 1;
        // The request alone interrupts nothing, so stage reaches 1. The close takes effect in this
        // call, which does not return.
        core_cmd::debugStmt(1, "close.kb");
        stage = 2;
    });
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(stage, 1);
    EXPECT_FALSE(endedNormally());
    EXPECT_TRUE(debugger.messages.empty());
}

TEST_F(RuntimePump, ClosePromptCancelKeepsRunningAndOkEnds) {
    // Each prompt takes the next answer. "cancel" lets the first delay return and stage become 1;
    // "ok" ends the program within the second delay, before stage becomes 2.
    setenv("KORVO_MESSAGE_BOX_ANSWERS", "cancel,ok", 1);
    testing::internal::CaptureStderr();
    run([] {
        core_cmd::appTitle(krStr::make("Prompt test"), krStr::make("Really quit?"));
        runningRuntime()->window().requestClose();
        core_cmd::delay(20);
        stage = 1;
        runningRuntime()->window().requestClose();
        core_cmd::delay(20);
        stage = 2;
    });
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Prompt test: Really quit?\nPrompt test: Really quit?\n");
    EXPECT_EQ(stage, 1);
    EXPECT_FALSE(endedNormally());
}

// The window system gets the program's Windows-1252 title in UTF-8.
TEST_F(RuntimePump, AppTitleSetsTheWindowText) {
    // Static because the program below cannot capture; each round sets the title before its run
    // starts.
    static const char* title;
    static std::string shown;
    const std::pair<const char*, const char*> cases[] = {
        {"My Game", "My Game"},
        {"Caf\xe9 \x80 \x9f", "Caf\xc3\xa9 \xe2\x82\xac \xc5\xb8"},
    };
    for (auto [given, expected] : cases) {
        title = given;
        run([] {
            core_cmd::appTitle(krStr::make(title), krStr::make(""));
            shown = runningRuntime()->window().title();
        });
        EXPECT_EQ(shown, expected);
    }
}

TEST_F(RuntimePump, TwoStopsAndARunSuspendOnceAndResumeOnce) {
    runWithHost(
        [] {
            programStarted = true;
            // Has to outlast the host's requests: the stops come at once and the run request about
            // 100 ms later, all within these 300 ms.
            core_cmd::delay(300);
            noteDebuggerCounts();
        },
        [](MainRuntime& host) {
            host.asyncStop();
            host.asyncStop();
            // Gives the pump time to take both stops first. A run request that came before the
            // suspension would be ignored, as the next test shows.
            std::this_thread::sleep_for(milliseconds(100));
            host.asyncRun();
        });
    EXPECT_EQ(stopsSeen, 1);
    EXPECT_EQ(runsSeen, 1);
    EXPECT_TRUE(endedNormally());
}

TEST_F(RuntimePump, RunRequestWhileRunningIsIgnored) {
    runWithHost(
        [] {
            programStarted = true;
            // Keeps the pump going long enough for the request to arrive during the run and not
            // after it.
            core_cmd::delay(100);
            noteDebuggerCounts();
        },
        [](MainRuntime& host) { host.asyncRun(); });
    EXPECT_EQ(stopsSeen, 0);
    EXPECT_EQ(runsSeen, 0);
}

TEST_F(RuntimePump, StopCommandWaitsUntilTheHostResumes) {
    static Clock::time_point resumedAt, stopReturned;
    runWithHost(
        [] {
            programStarted = true;
            core_cmd::stop();
            stopReturned = Clock::now();
            noteDebuggerCounts();
        },
        [](MainRuntime& host) {
            std::this_thread::sleep_for(milliseconds(150));
            // Taken before the request is posted, so a correct stop cannot return earlier than
            // this, however the threads are scheduled.
            resumedAt = Clock::now();
            host.asyncRun();
        });
    EXPECT_GE(stopReturned, resumedAt);
    EXPECT_EQ(stopsSeen, 1);
    EXPECT_EQ(runsSeen, 1);
}

TEST_F(RuntimePump, EndRequestWhileSuspendedEndsTheRun) {
    const auto started = Clock::now();
    runWithHost(
        [] {
            programStarted = true;
            core_cmd::delay(20000);
            stage = 1;
        },
        [](MainRuntime& host) {
            host.asyncStop();
            std::this_thread::sleep_for(milliseconds(50));
            host.asyncEnd();
        });
    // Half the program's 20 second delay, so a run that merely waited the delay out would fail.
    EXPECT_LT(Clock::now() - started, milliseconds(10000));
    EXPECT_EQ(stage, 0);
    // Read from the debugger itself, since the program is ended before it could note any counts.
    // The one stop is the suspension, and no resume comes before the end.
    EXPECT_EQ(debugger.stops, 1);
    EXPECT_EQ(debugger.runs, 0);
    EXPECT_FALSE(endedNormally());
}

TEST_F(RuntimePump, AsyncEndDuringALongDelayReturnsPromptly) {
    static Clock::time_point endPosted, delayReturned;
    runWithHost(
        [] {
            // A delay shows the window the program started with; that
            // happens once per run and is not what is timed here.
            runningRuntime()->showGraphics();
            programStarted = true;
            // Calls the runtime directly rather than the command, because its result is under
            // test: false tells the caller to end, which gives stage 2.
            const bool goOn = runningRuntime()->delay(30000);
            // Timed inside the program, so that closing down the run does not count towards the
            // 200 ms allowed.
            delayReturned = Clock::now();
            stage = goOn ? 1 : 2;
        },
        [](MainRuntime& host) {
            std::this_thread::sleep_for(milliseconds(100));
            endPosted = Clock::now();
            host.asyncEnd();
        });
    EXPECT_EQ(stage, 2) << "the delay must report that the program has to end";
    EXPECT_LT(delayReturned - endPosted, milliseconds(200));
}

// Records what the statement and function hooks pass on.
class HookDebugger final : public MainDebugger {
public:
    void debugRun() override {}
    void debugStop() override {}
    // Builds a string of its own from the file name, so the record does not depend on the pointer
    // after the call.
    void debugStmt(int pos, const char* file) override { calls.push_back("stmt " + std::to_string(pos) + " " + file); }
    void debugEnter(void* frame, void* env, const char* func) override {
        // Pointers are written as decimal numbers, so 0x1000 appears as 4096 and 0x2000 as 8192.
        calls.push_back("enter " + std::to_string(reinterpret_cast<intptr_t>(frame)) + " " +
                        std::to_string(reinterpret_cast<intptr_t>(env)) + " " + func);
    }
    void debugLeave() override { calls.push_back("leave"); }
    void debugLog(const char*) override {}
    void debugMsg(const char*, bool) override {}
    void debugSys(void*) override {}
    std::vector<std::string> calls;
};

TEST(DebuggerHooks, PassTheirArgumentsOnUnchanged) {
    HookDebugger hooks;
    runtimeGetRuntime()->execute(
        [] {
            core_cmd::debugEnter(reinterpret_cast<void*>(0x1000), reinterpret_cast<void*>(0x2000), "Main");
            // 0x00050003 is 5 * 65536 + 3 = 327683, so a hook that dropped or swapped either half
            // would show in the record.
            core_cmd::debugStmt(0x00050003, "game.kb");
            core_cmd::debugLeave();
        },
        "", &hooks);
    EXPECT_EQ(hooks.calls, (std::vector<std::string>{"enter 4096 8192 Main", "stmt 327683 game.kb", "leave"}));
}

}  // namespace
