// The display's frame clock: boundaries in exact time at any rate, and waits
// that each end in the next frame.
#include <gtest/gtest.h>

#include "hostlayer/base/frame_clock.h"

namespace {

TEST(FrameClock, BoundariesAreExactAtEveryRate) {
    constexpr int64_t kSecondNs = 1000000000;
    for (int hz : {60, 75, 144, 59, 1}) {
        const host::FrameClock clock(hz);
        // Ten years of frames: the arithmetic must not overflow.
        for (int64_t frame : {int64_t{1}, int64_t{2}, int64_t{hz}, int64_t{hz} + 1, int64_t{hz} * 3 + 1,
                              int64_t{hz} * 3600 * 24 * 3653 + 7}) {
            const int64_t start = clock.frameStart(frame);
            EXPECT_EQ(clock.frameAt(start), frame) << hz << " Hz, frame " << frame;
            EXPECT_EQ(clock.frameAt(start - 1), frame - 1) << hz << " Hz, frame " << frame;
            EXPECT_EQ(clock.frameStart(frame + hz) - start, kSecondNs) << hz << " Hz, frame " << frame;
            EXPECT_EQ(clock.partAt(start, 500), 0);
            EXPECT_EQ(clock.partAt(clock.frameStart(frame + 1) - 1, 500), 499);
        }
    }
    EXPECT_EQ(host::FrameClock(0).hz(), 60);
}

TEST(FrameClock, EachWaitEndsInTheFrameItWaitedFor) {
    const host::FrameClock clock(60);
    int64_t last = clock.frame();
    for (int i = 0; i < 20; ++i) {
        const int64_t waited = clock.waitForNextFrame();
        EXPECT_GT(waited, last);
        EXPECT_GE(clock.frame(), waited);
        last = waited;
    }
}

}  // namespace
