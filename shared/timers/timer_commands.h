#pragma once
// The timer commands of both runtimes, CreateTimer, WaitTimer and FreeTimer,
// each runtime registering them in its own order. What each makes its own
// comes through its binding B:
//   create(hertz), free(handle)
//                      CreateTimer and FreeTimer as the runtime runs them
//   kCreateTimer       CreateTimer's signature
//   timer(handle)      the timer object (with a TickTimer `ticks`) behind a
//                      handle, or null; the binding applies its handle policy
//   beforeWait(timer)  what the runtime does before the wait
//   idle               what runs while no tick came (a function, or null to
//                      block on the timer)
//   afterWait()        what the runtime does once the ticks are taken
#include <cstdint>
#include <initializer_list>

#include "shared/host/command_table.h"
#include "shared/run/command_thunk.h"
#include "shared/timers/tick_timer.h"

enum class TimerCommand { createTimer, waitTimer, freeTimer };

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

    static void link(SymbolAdder add, std::initializer_list<TimerCommand> order) {
        for (TimerCommand command : order) {
            switch (command) {
            case TimerCommand::createTimer: registerCommand<B::create>(add, B::kCreateTimer); break;
            case TimerCommand::waitTimer: registerCommand<waitTimer>(add, "%WaitTimer%timer"); break;
            case TimerCommand::freeTimer: registerCommand<B::free>(add, "FreeTimer%timer"); break;
            }
        }
    }
};
