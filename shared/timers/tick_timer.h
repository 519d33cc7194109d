#pragma once
// A timer that a program waits on to run at a fixed rate: a ticker thread
// counts each period, and the program takes the ticks that came since it
// last looked. A late thread catches up, so no tick is lost under load.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

#include "hostlayer/base/periodic_ticker.h"

class TickTimer {
public:
    // Periods below a millisecond tick every millisecond. Each tick, once
    // counted, is also handed with the count so far to `onTick` on the
    // ticker thread.
    explicit TickTimer(int32_t periodMs, std::function<void(int32_t count)> onTick = {});
    ~TickTimer();
    TickTimer(const TickTimer&) = delete;
    TickTimer& operator=(const TickTimer&) = delete;

    int32_t periodMs() const { return period_; }
    // The ticks counted since the start or the last reset.
    int32_t ticks() const { return count_.load(std::memory_order_acquire); }
    // The ticks since the previous take.
    int32_t takeTicks();
    // Takes the ticks, first waiting until at least one came: `idle` runs
    // each time none had, or, without one, the wait blocks until a tick.
    int32_t wait(const std::function<void()>& idle = {});

    void reset();
    // A paused timer's thread is stopped: no tick is counted or handed on
    // until it resumes.
    void setPaused(bool paused);
    bool paused() const { return paused_; }
    // Stops the thread, without pausing: no tick runs after this.
    void stop();

    // True while any timer of the process ticks (neither paused nor stopped).
    static bool anyTicking();

private:
    void start();

    const int32_t period_;
    std::function<void(int32_t)> onTick_;
    std::atomic<int32_t> count_{0};  // written by the tick thread, and by reset
    int32_t taken_ = 0;              // program thread only
    bool paused_ = false;
    std::unique_ptr<host::PeriodicTicker> ticker_;  // last: stops before the counter goes
};

// The period of a rate in hertz: whole milliseconds, 1000 / hertz, as an
// integer division (a rate of 0 must be refused first).
inline int32_t periodOfHertz(int32_t hertz) {
    return 1000 / hertz;
}

// The period of a rate in hertz, at least a millisecond; 0 for a rate that
// is not positive (NaN included), which makes no timer.
inline int32_t periodOfHertz(float hertz) {
    if (!(hertz > 0.0f)) return 0;
    const double period = 1000.0 / hertz;
    return period >= 1.0 ? static_cast<int32_t>(period) : 1;
}
