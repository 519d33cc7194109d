#pragma once
// A timer of Main: the shared tick timer (shared/timers) at a rate in
// hertz, whose period is 1000 / hertz whole milliseconds. `hertz` must not
// be 0; a period below a millisecond (above 1000 Hz, or a negative rate)
// ticks every millisecond.
#include "shared/timers/tick_timer.h"

class gxTimer {
public:
    explicit gxTimer(int hertz) : ticks(periodOfHertz(hertz)) {}

    // Blocks until at least one tick came since the previous wait; returns the
    // ticks since then.
    int wait() { return ticks.wait(); }
    int periodMs() const { return ticks.periodMs(); }

    TickTimer ticks;
};
