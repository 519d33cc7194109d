#include "runtime/platform/timer/gxtimer.h"

#include <pthread.h>

#include <chrono>

namespace {
int periodFor(int hertz) {
    const int period = 1000 / hertz;
    return period < 1 ? 1 : period;
}
}  // namespace

gxTimer::gxTimer(gxRuntime* runtime, int hertz)
    : runtime_(runtime), periodMs_(periodFor(hertz)), thread_(&gxTimer::tickLoop, this) {
    // Named here rather than by the thread itself, so the name is there as
    // soon as the timer exists.
    pthread_setname_np(thread_.native_handle(), "korvo-timer");
}

gxTimer::~gxTimer() {
    {
        std::lock_guard<std::mutex> lock(stopMutex_);
        stopping_ = true;
    }
    stopSignal_.notify_one();
    thread_.join();
}

void gxTimer::tickLoop() {
    using Clock = std::chrono::steady_clock;
    const auto period = std::chrono::milliseconds(periodMs_);
    auto next = Clock::now() + period;
    std::unique_lock<std::mutex> lock(stopMutex_);
    while (!stopSignal_.wait_until(lock, next, [this] { return stopping_; })) {
        // Deadlines advance by whole periods: after a late wake-up the ticks
        // that were due follow at once.
        ticksPut_.fetch_add(1, std::memory_order_release);
        ticksPut_.notify_one();
        next += period;
    }
}

int gxTimer::wait() {
    int put;
    while ((put = ticksPut_.load(std::memory_order_acquire)) == ticksGot_) ticksPut_.wait(put);
    const int ticks = put - ticksGot_;
    ticksGot_ = put;
    return ticks;
}
