/*
 * Counts periods on a ticker thread in count_, while the program thread keeps in taken_ how far it
 * has read, so a take is a subtraction. Starting and stopping also keep tickingTimers at the
 * number of timers that own a ticker.
 */
#include "shared/timers/tick_timer.h"

namespace {

std::atomic<int> tickingTimers{0};

}  // namespace

TickTimer::TickTimer(int32_t periodMs, std::function<void(int32_t)> onTick)
    : period_(periodMs < 1 ? 1 : periodMs), onTick_(std::move(onTick)) {
    start();
}

TickTimer::~TickTimer() {
    stop();
}

void TickTimer::start() {
    if (!ticker_) ++tickingTimers;
    ticker_ = std::make_unique<host::PeriodicTicker>(period_, [this] {
        const int32_t count = count_.fetch_add(1, std::memory_order_acq_rel) + 1;
        count_.notify_one();
        if (onTick_) onTick_(count);
    });
}

void TickTimer::stop() {
    // Makes a second stop harmless, such as the destructor's after a pause; otherwise
    // tickingTimers would drop twice.
    if (!ticker_) return;
    ticker_.reset();
    --tickingTimers;
}

bool TickTimer::anyTicking() {
    return tickingTimers > 0;
}

int32_t TickTimer::takeTicks() {
    const int32_t now = ticks();
    const int32_t n = now - taken_;
    taken_ = now;
    return n;
}

int32_t TickTimer::wait(const std::function<void()>& idle) {
    for (;;) {
        if (const int32_t n = takeTicks()) return n;
        if (idle)
            idle();
        else
            count_.wait(taken_, std::memory_order_acquire);
    }
}

void TickTimer::reset() {
    count_.store(0, std::memory_order_release);
    taken_ = 0;
}

void TickTimer::setPaused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    if (paused)
        stop();
    else
        start();
}
