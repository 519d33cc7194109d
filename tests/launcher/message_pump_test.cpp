// The message pump coroutine over GLib's main context: records raised by a
// dispatched source reach the program one at a time while the source waits,
// control messages and ticks from other threads, time-outs, the deferred
// resume, and finishing a dispatch when the program leaves.
#include <gtest/gtest.h>
#include <glib.h>

#include <thread>
#include <vector>

#include "guiruntime/event/event_driver.h"
#include "guiruntime/event/event_filter.h"
#include "guiruntime/event/event_queue.h"
#include "guiruntime/event/message_pump.h"
#include "guiruntime/module/module_table.h"
#include "hostlayer/base/clock.h"
#include "hostlayer/base/thread_messages.h"
#include "tests/launcher/launcher_support.h"

namespace kev = kr_event;

namespace {

class MessagePump : public ::testing::Test {
protected:
    void SetUp() override {
        mainEventQueue().clear();
        tickEventQueue().clear();
        runFlags() = RunFlags{};
        ASSERT_TRUE(eventDriverModule().start());
        ASSERT_TRUE(catchFilterModule().start());
        setEventDriver(static_cast<KREventDriver*>(&eventDriverModule()));
    }
    void TearDown() override {
        while (waitForEvent(nullptr, 0, true)) {
        }
        catchFilterModule().stop();
        runFlags() = RunFlags{};
    }
};

struct Handler {
    std::vector<int32_t> ids;
    std::vector<int> progress;  // how far the handler got, seen by the program
    int steps = 0;
};

// A source that raises each of its records in one dispatch, noting its
// progress after each.
gboolean raiseAll(gpointer data) {
    auto* h = static_cast<Handler*>(data);
    for (int32_t id : h->ids) {
        postEvent(KREvent{id, 0, 0, 0, 0, 0});
        ++h->steps;
    }
    return G_SOURCE_REMOVE;
}

TEST_F(MessagePump, RecordsFromOneDispatchArriveOneAtATime) {
    Handler h;
    h.ids = {0x401, 0x402, 0x403};
    g_idle_add(raiseAll, &h);
    KREvent e;
    for (int32_t want : h.ids) {
        ASSERT_EQ(waitForEvent(&e, 1000, true), want);
        h.progress.push_back(h.steps);
    }
    // The program ran after each record while the handler waited.
    EXPECT_EQ(h.progress, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(waitForEvent(&e, 0, true), 0);
    EXPECT_EQ(h.steps, 3);
}

TEST_F(MessagePump, RecordsRaisedOutsideTheDispatchAreDropped) {
    postEvent(KREvent{0x401, 0, 0, 0, 0, 0});
    EXPECT_EQ(mainEventQueue().count(), 0u);
}

TEST_F(MessagePump, TicksAndControlMessagesFromAnotherThread) {
    RecordingDebugger debugger;
    std::thread poster([] {
        host::sleepMillisecs(20);
        host::postThreadMessage({host::ThreadMessageKind::Tick, 3, 77});
        host::postThreadMessage({host::ThreadMessageKind::Tick, 4, 77});
    });
    KREvent e;
    ASSERT_EQ(waitForEvent(&e, 5000, true), kev::kTimerTick);
    poster.join();
    // Both ticks were coalesced or came one by one; the newest count wins.
    if (e.data == 3) {
        ASSERT_EQ(waitForEvent(&e, 5000, true), kev::kTimerTick);
    }
    EXPECT_EQ(e.data, 4);
    EXPECT_EQ(e.source, 77);

    host::postThreadMessage({host::ThreadMessageKind::Stop});
    host::postThreadMessage({host::ThreadMessageKind::Run});
    pollEvents();
    EXPECT_EQ(debugger.stops, 1);
    EXPECT_FALSE(runFlags().blocked);
}

TEST_F(MessagePump, TimeOutIsHonoured) {
    const uint32_t start = host::millisecs();
    EXPECT_EQ(waitForEvent(nullptr, 60, true), 0);
    const uint32_t took = host::millisecs() - start;
    EXPECT_GE(took, 60u);
    EXPECT_LT(took, 2000u);
}

TEST_F(MessagePump, ResumeRaisedInADispatchIsQueuedAfterIt) {
    runFlags().suspended = true;
    Handler h;
    h.ids = {kev::kAppResume, 0x401};
    g_idle_add(raiseAll, &h);
    KREvent e;
    ASSERT_EQ(waitForEvent(&e, 1000, true), 0x401);
    ASSERT_EQ(waitForEvent(&e, 1000, true), kev::kAppResume);
    EXPECT_FALSE(runFlags().suspended);
}

TEST_F(MessagePump, LeavingFinishesTheDispatchWithoutSwitching) {
    Handler h;
    h.ids = {0x401, 0x402, 0x403};
    g_idle_add(raiseAll, &h);
    KREvent e;
    ASSERT_EQ(waitForEvent(&e, 1000, true), 0x401);
    EXPECT_EQ(h.steps, 0);
    finishPumpDispatch();
    EXPECT_EQ(h.steps, 3);  // the handler ran to its end
    // What it raised meanwhile was queued, not handed over.
    EXPECT_EQ(mainEventQueue().count(), 2u);
    finishPumpDispatch();  // nothing waits: no effect
}

}  // namespace
