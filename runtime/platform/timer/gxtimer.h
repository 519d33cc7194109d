#pragma once
// A periodic tick source that a program waits on to run at a fixed rate.
// Each timer counts the ticks of a periodic ticker thread; a late thread
// catches up, so no tick is lost under load.
#include <atomic>

#include "hostlayer/base/periodic_ticker.h"

class gxRuntime;

class gxTimer {
public:
    // `hertz` must not be 0. Periods are whole milliseconds (1000 / hertz);
    // one below a millisecond (above 1000 Hz, or a negative rate) ticks every
    // millisecond.
    gxTimer(gxRuntime* runtime, int hertz);

    gxTimer(const gxTimer&) = delete;
    gxTimer& operator=(const gxTimer&) = delete;

    // Blocks until at least one tick came since the previous wait; returns the
    // ticks since then.
    int wait();

    int periodMs() const { return ticker_.periodMs(); }

private:
    gxRuntime* runtime_;
    std::atomic<int> ticksPut_{0};  // written by the tick thread only
    int ticksGot_ = 0;              // program thread only
    host::PeriodicTicker ticker_;   // last: stops before the counter goes
};
