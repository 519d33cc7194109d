/*
 * Turns a periodic ticker into Tick messages that carry a running count and the timer's handle.
 * Pausing destroys the ticker but keeps the count, so resuming continues from it.
 */
#include "guiruntime/timer/krtimer.h"

#include "hostlayer/base/thread_messages.h"

int32_t KRTimer::newTicks() {
    const int32_t now = ticks();
    // With lastTicks at 5 and ticks() at 8 this gives 3, and lastTicks moves up to 8.
    const int32_t n = now - lastTicks;
    lastTicks = now;
    return n;
}

Win32Timer::Win32Timer(int32_t periodMs) : period_(periodMs < 1 ? 1 : periodMs) {
    start();
}

Win32Timer::~Win32Timer() {
    stop();
}

void Win32Timer::free() {
    // No tick of this timer may reach the queues once it is gone.
    stop();
    KRTimer::free();
}

void Win32Timer::start() {
    const int32_t handle = handleOf(this);
    ticker_ = std::make_unique<host::PeriodicTicker>(period_, [this, handle] {
        const int32_t count = count_.fetch_add(1, std::memory_order_acq_rel) + 1;
        host::postThreadMessage({host::ThreadMessageKind::Tick, count, handle});
    });
}

void Win32Timer::stop() {
    if (!ticker_) return;
    ticker_.reset();
    // The ticker goes first: while it ran, it could post a new tick behind this purge.
    host::dropTicksOf(handleOf(this));
}

void Win32Timer::reset() {
    count_.store(0, std::memory_order_release);
    lastTicks = 0;
}

void Win32Timer::setPaused(bool flag) {
    if (flag == paused) return;
    if (flag)
        stop();
    else
        start();
    KRTimer::setPaused(flag);
}
