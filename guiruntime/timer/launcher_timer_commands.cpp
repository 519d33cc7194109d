// The timer driver module and the timer commands.
#include "guiruntime/errors/launcher_errors.h"
#include "guiruntime/event/event_driver.h"
#include "guiruntime/link/launcher_system_commands.h"
#include "guiruntime/module/krmodule.h"
#include "guiruntime/module/module_table.h"
#include "guiruntime/timer/krtimer.h"
#include "shared/run/command_thunk.h"
#include "shared/timers/timer_commands.h"

namespace {

// Its resources are the timers that createTimer makes.
class Win32TimerDriver final : public KRModule {
public:
    Win32TimerDriver() { init("Win32TimerDriver", nullptr, nullptr); }
};

KRTimer* castTimer(int handle) {
    return castHandle<KRTimer>(handle, "Timer");
}

// Launcher's side of the timer commands: a rate is in hertz, and the ticks
// reach the program as records, so WaitTimer serves the event queue until
// one came.
struct LauncherTimers {
    static constexpr const char* kCreateTimer = "%CreateTimer#hertz";
    static int create(float hertz) { return handleOf(createTimer(hertz)); }
    // Handle 0 is let through as nothing to free; any other value has to be a timer.
    static void free(int handle) {
        if (handle) KRObject::release(castTimer(handle));
    }

    static KRTimer* timer(int handle) { return castTimer(handle); }
    static void beforeWait(KRTimer& timer) {
        // Tested before the wait starts, because a paused timer brings no ticks that could end it.
        if (timer.ticks.paused()) raiseError("WaitTimer used with paused timer");
        pollEvents();
    }
    // Waiting on the event queue, not in a plain sleep, lets the tick records be served while the
    // program waits.
    static void idle() { waitForEvent(nullptr, -1, true); }
    static void afterWait() {}
};

void resetTimer(int handle) {
    castTimer(handle)->ticks.reset();
}

// Goes through KRTimer and not straight to its tick timer, because KRTimer also drops the ticks
// already posted. Otherwise some could still arrive after the pause.
void pauseTimer(int handle) {
    castTimer(handle)->setPaused(true);
}

// Resuming drops nothing, since only the step from running to paused does.
void resumeTimer(int handle) {
    castTimer(handle)->setPaused(false);
}

int timerTicks(int handle) {
    return castTimer(handle)->ticks.ticks();
}

}  // namespace

// Built at the first call and the same object after that, so every timer ends up with one owner.
KRModule& timerDriverModule() {
    static Win32TimerDriver driver;
    return driver;
}

KRTimer* createTimer(float hertz) {
    const int32_t period = periodOfHertz(hertz);
    // A period of 0 stands for a rate that gives no timer.
    if (!period) return nullptr;
    auto* timer = new KRTimer(period);
    timerDriverModule().addResource(timer);
    return timer;
}

void registerTimerCommands(SymbolAdder add) {
    using enum TimerCommand;
    // These three names are the enumerators that using enum brings into this function, where they
    // hide the createTimer function above. The shared family links them through LauncherTimers;
    // the four commands below are linked directly.
    TimerCommands<LauncherTimers>::link(add, {createTimer, freeTimer, waitTimer});
    registerCommand<resetTimer>(add, "ResetTimer%timer");
    registerCommand<pauseTimer>(add, "PauseTimer%timer");
    registerCommand<resumeTimer>(add, "ResumeTimer%timer");
    registerCommand<timerTicks>(add, "%TimerTicks%timer");
}
