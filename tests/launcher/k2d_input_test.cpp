// The K2D state filter and the event commands, fed through the filter chain.
#include <gtest/gtest.h>

#include "guiruntime/event/event_driver.h"
#include "guiruntime/event/event_filter.h"
#include "guiruntime/event/event_queue.h"
#include "guiruntime/module/module_table.h"
#include "tests/launcher/launcher_support.h"

namespace kev = kr_event;

namespace {

using IntFn = int(__attribute__((stdcall)) *)();
using IntIntFn = int(__attribute__((stdcall)) *)(int);
using VoidFn = void(__attribute__((stdcall)) *)();

template <class F>
F commandOf(const char* signature) {
    // The caller's F must match the signature in result and parameters. The check is an EXPECT
    // because gtest's ASSERT macros need a function returning void.
    auto f = reinterpret_cast<F>(launcherCommand(signature));
    EXPECT_NE(f, nullptr) << signature;
    return f;
}

// Gives the tests a common start: no event driver, default run flags, empty queues and a running
// state filter. Tests post events, which pass through the filter into its key and mouse state, and
// then read that state back through the commands.
class K2DInput : public ::testing::Test {
protected:
    void SetUp() override {
        setEventDriver(nullptr);
        runFlags() = RunFlags{};
        mainEventQueue().clear();
        tickEventQueue().clear();
        ASSERT_TRUE(k2dEventFilterModule().start());
        // Clears keys, characters and buttons an earlier test may have left. The wheel position
        // survives a flush, so tests compare it with a value they read first.
        commandOf<VoidFn>("FlushKeys")();
        commandOf<VoidFn>("FlushMouse")();
    }
    void TearDown() override {
        k2dEventFilterModule().stop();
        mainEventQueue().clear();
    }
    static void post(int32_t id, int32_t data) { postEvent(KREvent{id, data, 0, 0, 0, 0}); }
};

TEST_F(K2DInput, KeyHitsDownFlagsAndCharacters) {
    auto keyHit = commandOf<IntIntFn>("%KeyHit%keycode");
    auto keyDown = commandOf<IntIntFn>("%KeyDown%keycode");
    auto getKey = commandOf<IntFn>("%GetKey");
    auto waitKey = commandOf<IntFn>("%WaitKey");
    post(kev::kKeyDown, 30);
    // The character is an event of its own. KeyHit and KeyDown work from the key code, so 'a'
    // stays queued until GetKey asks for it below.
    post(kev::kKeyChar, 'a');
    EXPECT_EQ(keyDown(30), 1);
    EXPECT_EQ(keyHit(30), 1);
    EXPECT_EQ(keyHit(30), 0);
    EXPECT_EQ(keyDown(30), 1);  // held
    post(kev::kKeyUp, 30);
    EXPECT_EQ(keyDown(30), 0);
    // 286 wraps round to slot 30, which has just been let go.
    EXPECT_EQ(keyDown(30 + 256), 0);

    post(kev::kKeyChar, 'B');
    EXPECT_EQ(getKey(), 'a');
    // Does not block, because 'B' is already queued.
    EXPECT_EQ(waitKey(), 'B');
    EXPECT_EQ(getKey(), 0);

    // One character more than the queue holds. The newest is dropped and not the oldest, so the
    // last one read is 'A' + 31.
    for (int i = 0; i < 33; ++i) post(kev::kKeyChar, 'A' + i);
    int last = 0, count = 0;
    while (int c = getKey()) last = c, ++count;
    EXPECT_EQ(count, 32);
    EXPECT_EQ(last, 'A' + 31);  // the 33rd is lost
}

// Indexes act as if masked to the table size, 256 keys and 4 buttons: -1 & 255 = 255, -1 & 3 = 3
// and 5 & 3 = 1.
TEST_F(K2DInput, NegativeAndLargeIndexesReadSlotsOfTheTables) {
    auto keyHit = commandOf<IntIntFn>("%KeyHit%keycode");
    auto mouseHit = commandOf<IntIntFn>("%MouseHit%button");
    post(kev::kKeyDown, 255);
    EXPECT_EQ(keyHit(-1), 1);  // -1 is slot 255
    post(kev::kMouseDown, 3);
    EXPECT_EQ(mouseHit(-1), 1);  // -1 is slot 3
    post(kev::kMouseDown, 1);
    EXPECT_EQ(mouseHit(5), 1);  // 5 is slot 1
    // The low eight bits of INT32_MIN are zero, so this reads slot 0, where nothing was pressed.
    EXPECT_EQ(keyHit(INT32_MIN), 0);
}

TEST_F(K2DInput, FlushesLetGoOfHeldKeysAndButtonsButKeepTheWheel) {
    auto keyDown = commandOf<IntIntFn>("%KeyDown%keycode");
    auto keyHit = commandOf<IntIntFn>("%KeyHit%keycode");
    auto getKey = commandOf<IntFn>("%GetKey");
    auto mouseDown = commandOf<IntIntFn>("%MouseDown%button");
    auto getMouse = commandOf<IntFn>("%GetMouse");
    auto mouseZ = commandOf<IntFn>("%MouseZ");
    post(kev::kKeyDown, 30);
    post(kev::kKeyChar, 'a');
    post(kev::kMouseDown, 1);
    post(kev::kMouseWheel, 2);
    // Shows that the key had registered; without this the zeros after the flush would prove
    // nothing.
    EXPECT_EQ(keyDown(30), 1);
    const int z = mouseZ();
    commandOf<VoidFn>("FlushKeys")();
    commandOf<VoidFn>("FlushMouse")();
    EXPECT_EQ(keyDown(30), 0);
    EXPECT_EQ(keyHit(30), 0);
    EXPECT_EQ(getKey(), 0);
    EXPECT_EQ(mouseDown(1), 0);
    EXPECT_EQ(getMouse(), 0);
    EXPECT_EQ(mouseZ(), z);
}

TEST_F(K2DInput, MouseButtonsWheelAndEvents) {
    auto getMouse = commandOf<IntFn>("%GetMouse");
    auto mouseDown = commandOf<IntIntFn>("%MouseDown%button");
    auto mouseZ = commandOf<IntFn>("%MouseZ");
    auto zSpeed = commandOf<IntFn>("%MouseZSpeed");
    auto waitEvent = commandOf<IntIntFn>("%WaitEvent%timeout=-1");
    auto peekEvent = commandOf<IntFn>("%PeekEvent");
    auto eventData = commandOf<IntFn>("%EventData");
    auto eventId = commandOf<IntFn>("%EventID");
    const int z0 = mouseZ();
    // Called for its side effect: it reports the movement since the previous call, so this
    // discards what came before.
    zSpeed();
    post(kev::kMouseDown, 2);
    post(kev::kMouseWheel, 3);
    post(kev::kMouseWheel, -1);
    EXPECT_EQ(mouseDown(2), 1);
    EXPECT_EQ(getMouse(), 2);
    EXPECT_EQ(getMouse(), 0);
    // 3 - 1 = 2: wheel steps add up with their sign.
    EXPECT_EQ(mouseZ() - z0, 2);
    EXPECT_EQ(zSpeed(), 2);
    EXPECT_EQ(zSpeed(), 0);

    // Reading the state took nothing from the event queue, so the posted events are still there in
    // order.
    EXPECT_EQ(peekEvent(), kev::kMouseDown);
    EXPECT_EQ(waitEvent(0), kev::kMouseDown);
    EXPECT_EQ(eventData(), 2);
    EXPECT_EQ(waitEvent(0), kev::kMouseWheel);
    // Peeks at the second wheel event, whose data is -1, while EventData still answers for the
    // first.
    EXPECT_EQ(peekEvent(), kev::kMouseWheel);
    EXPECT_EQ(eventData(), 3);  // peeking leaves the current event
    EXPECT_EQ(waitEvent(0), kev::kMouseWheel);
    EXPECT_EQ(waitEvent(0), 0);
    EXPECT_EQ(eventId(), 0);  // cleared by the empty wait
}

}  // namespace
