#pragma once
// Periodic timers whose ticks reach the program as tick records.
#include <atomic>
#include <memory>

#include "guiruntime/event/event_source.h"
#include "hostlayer/base/periodic_ticker.h"

class KRTimer : public KREventSource {
public:
    virtual int32_t ticks() = 0;
    virtual void reset() { lastTicks = 0; }
    virtual void setPaused(bool flag) { paused = flag; }

    // The ticks since the previous call.
    int32_t newTicks();

    int32_t lastTicks = 0;
    bool paused = false;
};

// A timer over a ticker thread that counts each tick and posts it to the
// program thread.
class Win32Timer final : public KRTimer {
public:
    explicit Win32Timer(int32_t periodMs);
    ~Win32Timer() override;

    void free() override;
    int32_t ticks() override { return count_.load(std::memory_order_acquire); }
    void reset() override;
    void setPaused(bool flag) override;

    int32_t periodMs() const { return period_; }

private:
    void start();
    // Stops the ticker and drops the ticks it posted that were not taken.
    void stop();

    const int32_t period_;
    std::atomic<int32_t> count_{0};
    std::unique_ptr<host::PeriodicTicker> ticker_;
};

// The timer for `hertz`, owned by the timer driver's module; null for a rate
// that is not positive.
KRTimer* createTimer(float hertz);
