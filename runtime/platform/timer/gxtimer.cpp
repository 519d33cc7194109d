/*
 * A ticker counts ticks in an atomic that wait() sleeps on; ticks passed between two waits are
 * returned together by the next one.
 */
#include "runtime/platform/timer/gxtimer.h"

gxTimer::gxTimer(gxRuntime* runtime, int hertz)
    : runtime_(runtime), ticker_(1000 / hertz, [this] {
          ticksPut_.fetch_add(1, std::memory_order_release);
          ticksPut_.notify_one();
      }) {}

int gxTimer::wait() {
    int put;
    while ((put = ticksPut_.load(std::memory_order_acquire)) == ticksGot_) ticksPut_.wait(put);
    const int ticks = put - ticksGot_;
    ticksGot_ = put;
    return ticks;
}
