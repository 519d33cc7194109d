// Events and filters: the queueing filter's coalescing and run flags, the
// flush rule, the waiting routines over a scripted driver, hot keys and the
// K2D state filter.
#include <gtest/gtest.h>

#include <deque>
#include <functional>

#include "guiruntime/event/event_commands.h"
#include "guiruntime/event/event_driver.h"
#include "guiruntime/event/event_filter.h"
#include "guiruntime/event/event_queue.h"
#include "guiruntime/module/module_table.h"
#include "hostlayer/base/clock.h"
#include "tests/launcher/launcher_support.h"

namespace kev = kr_event;

namespace {

// A driver whose every wait runs the next step of a script (records to post)
// and notes the time-out it was given.
class ScriptedDriver final : public KREventDriver {
public:
    void wait(int32_t timeoutMs) override {
        // Noted before the script is looked at, so waits beyond its last step are recorded too.
        // Such waits return at once without posting anything.
        timeouts.push_back(timeoutMs);
        if (script.empty()) return;
        auto step = script.front();
        // The step leaves the queue before it runs, so a step that waits again gets the next one
        // and not itself.
        script.pop_front();
        step();
    }
    std::deque<std::function<void()>> script;
    std::vector<int32_t> timeouts;
};

class Events : public ::testing::Test {
protected:
    // The queues, run flags and driver are global to the process, so each test starts from a
    // cleared state.
    void SetUp() override {
        mainEventQueue().clear();
        tickEventQueue().clear();
        runFlags() = RunFlags{};
        setEventDriver(&driver);
    }
    void TearDown() override {
        // The driver is a member of the fixture and dies with it, so the global pointer must be
        // dropped first.
        setEventDriver(nullptr);
        runFlags() = RunFlags{};
        mainEventQueue().clear();
        tickEventQueue().clear();
    }
    // Takes records out in queue order until get returns 0 for an empty queue, so the queue is
    // empty afterwards.
    static std::vector<KREvent> drain(KREventQueue& q) {
        std::vector<KREvent> out;
        KREvent e;
        while (q.get(&e, true)) out.push_back(e);
        return out;
    }
    ScriptedDriver driver;
};

KREvent rec(int32_t id, int32_t source = 0, int32_t data = 0) {
    return KREvent{id, data, 0, 0, 0, source};
}

// A move replaces the newest record if that is a move from the same source. Here 2 replaces 1, the
// move of source 8 comes between, and 4 is then added instead of replacing 2, leaving 2, 3 and 4.
TEST_F(Events, MouseMovesOfOneSourceCoalesceOnlyWhenNewest) {
    postEvent(KREvent{kev::kMouseMove, 0, 1, 1, 0, 7});
    postEvent(KREvent{kev::kMouseMove, 0, 2, 2, 0, 7});
    postEvent(KREvent{kev::kMouseMove, 0, 3, 3, 0, 8});
    postEvent(KREvent{kev::kMouseMove, 0, 4, 4, 0, 7});
    const auto got = drain(mainEventQueue());
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].x, 2);
    EXPECT_EQ(got[1].source, 8);
    EXPECT_EQ(got[2].x, 4);
}

// Unlike mouse moves, a tick replaces the waiting tick of its source even when others came later.
// Source 1 keeps first place with the new data 5, and ticks stay out of the main queue.
TEST_F(Events, TickReplacedInPlaceKeepsItsPosition) {
    postEvent(rec(kev::kTimerTick, 1, 1));
    postEvent(rec(kev::kTimerTick, 2, 1));
    postEvent(rec(kev::kTimerTick, 1, 5));
    const auto got = drain(tickEventQueue());
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].source, 1);
    EXPECT_EQ(got[0].data, 5);
    EXPECT_EQ(got[1].source, 2);
    EXPECT_EQ(mainEventQueue().count(), 0u);
}

TEST_F(Events, FullQueueDropsAndCountersWrap) {
    // The queue holds 256 records. Numbers 0 to 255 stay and the 44 later ones are dropped, so a
    // full queue keeps its oldest records.
    for (int i = 0; i < 300; ++i) postEvent(rec(0x401, 1, i));
    EXPECT_EQ(mainEventQueue().count(), 256u);
    // Many rounds through the ring: slots follow the counters, order holds.
    for (int round = 0; round < 40; ++round) {
        KREvent e;
        ASSERT_EQ(mainEventQueue().get(&e, true), 0x401);
        postEvent(rec(0x401, 1, 1000 + round));
    }
    const auto got = drain(mainEventQueue());
    ASSERT_EQ(got.size(), 256u);
    // The 40 rounds took out 0 to 39 and added 1000 to 1039, so the front is 40 and the back 1039.
    EXPECT_EQ(got.front().data, 40);
    EXPECT_EQ(got.back().data, 1039);
}

// A kind whose low byte is zero removes its whole class: 0x200 takes 0x201, 0x203 and 0x206. Any
// other kind removes that exact id, and -1 matches every id. Source 0 stands for any source.
TEST_F(Events, FlushRuleByClassMaskIdAndSource) {
    struct Case {
        int32_t kind, source;
        std::vector<int32_t> keptIds;
    };
    const std::vector<int32_t> ids{0x201, 0x401, 0x203, 0x101, 0x206, 0x802, 0x401};
    const std::vector<Case> cases{
        {0x200, 0, {0x401, 0x101, 0x802, 0x401}},
        {0x401, 0, {0x201, 0x203, 0x101, 0x206, 0x802}},
        {-1, 0, {}},
        {-1, 2, {0x201, 0x203, 0x206, 0x401}},  // records of source 2 are the odd ones
        {0x400, 0, {0x201, 0x203, 0x101, 0x206, 0x802}},
    };
    for (const Case& c : cases) {
        mainEventQueue().clear();
        // Records go straight into the queue, without the filters that postEvent runs. Odd
        // positions get source 2, which are 0x401, 0x101 and 0x802.
        for (size_t i = 0; i < ids.size(); ++i) mainEventQueue().put(rec(ids[i], i % 2 ? 2 : 1, int32_t(i)));
        mainEventQueue().flush(c.kind, c.source);
        std::vector<int32_t> kept;
        for (const KREvent& e : drain(mainEventQueue())) kept.push_back(e.id);
        EXPECT_EQ(kept, c.keptIds) << "kind " << std::hex << c.kind << " source " << c.source;
    }
}

TEST_F(Events, FlushKeepsOrderInAFullQueue) {
    for (int i = 0; i < 256; ++i) mainEventQueue().put(rec(i % 3 ? 0x401 : 0x201, 1, i));
    mainEventQueue().flush(0x200, 0);
    const auto got = drain(mainEventQueue());
    // Every third record from 0 to 255 is of the flushed class, which makes 86, and 256 - 86
    // leaves 170. The increasing data shows that closing the gaps did not reorder the rest.
    ASSERT_EQ(got.size(), 170u);
    for (size_t i = 1; i < got.size(); ++i) EXPECT_LT(got[i - 1].data, got[i].data);
}

TEST_F(Events, SuspendAndResumeAreQueuedOnceEach) {
    postEvent(rec(kev::kAppSuspend));
    // A repeated suspend changes nothing, so the program sees one record for each change of state.
    postEvent(rec(kev::kAppSuspend));
    EXPECT_TRUE(runFlags().suspended);
    EXPECT_FALSE(runFlags().blocked);  // auto-suspend off: only queued
    postEvent(rec(kev::kAppResume));
    postEvent(rec(kev::kAppResume));
    std::vector<int32_t> ids;
    for (const KREvent& e : drain(mainEventQueue())) ids.push_back(e.id);
    EXPECT_EQ(ids, (std::vector<int32_t>{kev::kAppSuspend, kev::kAppResume}));
}

TEST_F(Events, AutoSuspendBlocksUntilResumed) {
    runFlags().autoSuspend = true;
    postEvent(rec(kev::kAppSuspend));
    EXPECT_TRUE(runFlags().blocked);
    driver.script.push_back([] {});
    driver.script.push_back([] {});
    // The first wait polls with time-out 0. While blocked, pollEvents waits on with -1, meaning no
    // limit, until this third step resumes it. A script without the resume would leave the test
    // looping.
    driver.script.push_back([] { postEvent(rec(kev::kAppResume)); });
    pollEvents();
    EXPECT_FALSE(runFlags().blocked);
    EXPECT_EQ(driver.timeouts, (std::vector<int32_t>{0, -1, -1}));
}

// The filter is called directly, without posting. The second stop arrives while already blocked
// and must not reach the debugger again, so the count stays at 1.
TEST_F(Events, StopAndRunReachTheDebuggerAndAreNotQueued) {
    RecordingDebugger debugger;
    KREvent scratch = rec(kev::kHostStop);
    queFilter().filter(&scratch);
    scratch = rec(kev::kHostStop);
    queFilter().filter(&scratch);
    EXPECT_EQ(debugger.stops, 1);
    EXPECT_TRUE(runFlags().blocked);
    scratch = rec(kev::kHostRun);
    queFilter().filter(&scratch);
    EXPECT_FALSE(runFlags().blocked);
    EXPECT_EQ(mainEventQueue().count(), 0u);
}

// The request comes in during the wait, and waitForEvent leaves by exception instead of returning
// an event. The flag stays set, so the next poll throws as well; TearDown clears it for later
// tests.
TEST_F(Events, EndRequestEndsAWaitingProgram) {
    driver.script.push_back([] {
        KREvent end = rec(kev::kHostEnd);
        queFilter().filter(&end);
    });
    RecordingDebugger debugger;
    EXPECT_THROW(waitForEvent(nullptr, -1, true), krEx);
    EXPECT_TRUE(runFlags().endRequested);
    EXPECT_THROW(pollEvents(), krEx);
}

TEST_F(Events, WaitPrefersMainQueueAndHonoursTimeOut) {
    postEvent(rec(kev::kTimerTick, 3, 1));
    driver.script.push_back([] { postEvent(rec(0x401, 4)); });
    KREvent e;
    // The tick was there first, but the one poll with time-out 0 brings 0x401 into the main queue,
    // and that queue is served first. The tick is not lost and comes with the next call.
    EXPECT_EQ(waitForEvent(&e, -1, true), 0x401);  // the tick queue lets the driver poll once first
    EXPECT_EQ(driver.timeouts, (std::vector<int32_t>{0}));
    EXPECT_EQ(waitForEvent(&e, -1, true), kev::kTimerTick);
    EXPECT_EQ(e.source, 3);

    driver.timeouts.clear();
    // Time-out 0 means one poll of the driver and then 0 for no event.
    EXPECT_EQ(waitForEvent(&e, 0, true), 0);
    EXPECT_EQ(driver.timeouts, (std::vector<int32_t>{0}));

    driver.timeouts.clear();
    const uint32_t start = host::millisecs();
    EXPECT_EQ(waitForEvent(&e, 30, true), 0);  // the scripted driver returns at once: spins to the deadline
    EXPECT_GE(host::millisecs() - start, 30u);
    EXPECT_EQ(driver.timeouts.front(), 30);
    // Each new wait gets the time still left, so values shrink from 30. None may be 0 or negative:
    // -1 would wait without limit.
    for (int32_t t : driver.timeouts) EXPECT_TRUE(t > 0 && t <= 30) << t;
}

TEST_F(Events, ModalRecordsSetAndClearTheModalFlag) {
    postEvent(rec(kev::kModalBegin));
    // A null record pointer is allowed when the id alone is wanted.
    EXPECT_EQ(waitForEvent(nullptr, 0, true), kev::kModalBegin);
    EXPECT_TRUE(runFlags().modal);
    pollEvents();
    EXPECT_TRUE(driver.timeouts.empty());  // modal: the driver is not entered
    postEvent(rec(kev::kModalEnd));
    // A queued record is still delivered while the flag is set, which is how the modal state can
    // end without the driver.
    EXPECT_EQ(waitForEvent(nullptr, 0, true), kev::kModalEnd);
    EXPECT_FALSE(runFlags().modal);
}

// Higher priorities run first and equal ones in order of installation, so the log reads 10, 11, 1.
// The queueing filter comes after them, which is why the record is in the queue at the end.
TEST_F(Events, FiltersRunByPriorityAndQueueLast) {
    struct Recorder : KREventFilter {
        explicit Recorder(std::vector<int>& log, int tag) : log(log), tag(tag) {}
        void filter(KREvent* r) override {
            log.push_back(tag);
            // Without this call the record would stop here and reach neither the later filters nor
            // the queue.
            passOn(r);
        }
        std::vector<int>& log;
        int tag;
    };
    std::vector<int> log;
    Recorder low(log, 1), high(log, 10), same(log, 11);
    low.install(1);
    high.install(10);
    same.install(10);
    postEvent(rec(0x401));
    EXPECT_EQ(log, (std::vector<int>{10, 11, 1}));
    EXPECT_EQ(mainEventQueue().count(), 1u);
    // The recorders are local objects in a global chain, so they must be taken out before the test
    // returns. Removing one twice is allowed and leaves the chain as it was.
    low.remove();
    high.remove();
    same.remove();
    low.remove();
    EXPECT_EQ(filterChainHead(), &queFilter());
}

TEST_F(Events, HotKeysReplaceAndStopAtOneHundred) {
    registerHotKey(59, 2, rec(0x401, 0, 5));
    registerHotKey(59, 2, rec(0x401, 0, 6));
    // A match posts the registered record and returns true. Key and modifiers must both be equal,
    // so key 59 with modifiers 0 finds nothing.
    EXPECT_TRUE(checkHotKey(59, 2));
    EXPECT_FALSE(checkHotKey(59, 0));
    KREvent e;
    ASSERT_EQ(mainEventQueue().get(&e, true), 0x401);
    EXPECT_EQ(e.data, 6);
    EXPECT_EQ(mainEventQueue().count(), 0u);
    // Adds 99 keys to the one already registered, which fills the table at 100. Replacing an entry
    // needs no new place, while one more key raises the error.
    for (int k = 1000; k < 1099; ++k) registerHotKey(k, 0, rec(0x401));
    EXPECT_EQ(runtimeErrorOf([] { registerHotKey(59, 2, rec(0x402)); }), "");  // a replacement still fits
    EXPECT_EQ(runtimeErrorOf([] { registerHotKey(2000, 0, rec(0x401)); }), "Too many hotkey events registered");
}

}  // namespace
