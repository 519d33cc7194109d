#include "hostlayer/base/frame_clock.h"

#include <cerrno>
#include <ctime>

namespace host {
namespace {
constexpr int64_t kSecondNs = 1000000000;
}

int64_t monotonicNs() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return int64_t{t.tv_sec} * kSecondNs + t.tv_nsec;
}

void sleepUntilNs(int64_t ns) {
    const timespec t{static_cast<time_t>(ns / kSecondNs), static_cast<long>(ns % kSecondNs)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, nullptr) == EINTR) {
    }
}

FrameClock::FrameClock(int hz) : hz_(hz > 0 ? hz : 60) {}

// Whole seconds and the rest apart, so that nothing overflows however long
// the machine has been up.
int64_t FrameClock::frameAt(int64_t ns) const {
    return ns / kSecondNs * hz_ + ns % kSecondNs * hz_ / kSecondNs;
}

int64_t FrameClock::frameStart(int64_t frame) const {
    // The smallest ns with frameAt(ns) == frame: frame / hz seconds, rounded up.
    return frame / hz_ * kSecondNs + (frame % hz_ * kSecondNs + hz_ - 1) / hz_;
}

int64_t FrameClock::partAt(int64_t ns, int64_t parts) const {
    const int64_t frame = frameAt(ns);
    const int64_t start = frameStart(frame);
    return (ns - start) * parts / (frameStart(frame + 1) - start);
}

int64_t FrameClock::waitForNextFrame() const {
    const int64_t next = frameAt(monotonicNs()) + 1;
    sleepUntilNs(frameStart(next));
    return next;
}

}  // namespace host
