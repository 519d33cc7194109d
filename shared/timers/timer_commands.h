#pragma once
// WaitTimer as both runtimes run it. What each makes its own comes through
// its binding B:
//   timer(handle)      the timer object (with a TickTimer `ticks`) behind a
//                      handle, or null; the binding applies its handle policy
//   beforeWait(timer)  what the runtime does before the wait
//   idle               what runs while no tick came (a function, or null to
//                      block on the timer)
//   afterWait()        what the runtime does once the ticks are taken
#include <cstdint>

#include "shared/timers/tick_timer.h"

template <class B>
struct TimerCommands {
    // The ticks since the previous wait, at least one; 0 for no timer.
    static int32_t waitTimer(int32_t handle) {
        auto* timer = B::timer(handle);
        if (!timer) return 0;
        B::beforeWait(*timer);
        const int32_t ticks = timer->ticks.wait(B::idle);
        B::afterWait();
        return ticks;
    }
};
