// The timer driver module and the timer commands.
#include <cmath>

#include "guiruntime/errors/errors.h"
#include "guiruntime/event/event_driver.h"
#include "guiruntime/link/system_commands.h"
#include "guiruntime/module/krmodule.h"
#include "guiruntime/module/module_table.h"
#include "guiruntime/timer/krtimer.h"
#include "shared/run/command_thunk.h"

namespace {

// Owns the timers that createTimer makes.
class Win32TimerDriver final : public KRModule {
public:
    Win32TimerDriver() { init("Win32TimerDriver", nullptr, nullptr); }
};

KRTimer* castTimer(int handle) {
    return castHandle<KRTimer>(handle, "Timer");
}

int createTimerCommand(float hertz) {
    return handleOf(createTimer(hertz));
}

// Handle 0 is ignored; any other value must pass the cast.
void freeTimer(int handle) {
    if (handle) KRObject::release(castTimer(handle));
}

int waitTimer(int handle) {
    KRTimer* timer = castTimer(handle);
    // Checked once, before the first wait, since a paused timer would give the loop nothing to end
    // on.
    if (timer->paused) raiseError("WaitTimer used with paused timer");
    pollEvents();
    for (;;) {
        // Asked before each wait, so ticks that have already come are returned at once. A result
        // of 0 means none came, and the loop waits for the next event, which need not be a tick,
        // and asks again.
        if (int32_t n = timer->newTicks()) return n;
        waitForEvent(nullptr, -1, true);
    }
}

void resetTimer(int handle) {
    castTimer(handle)->reset();
}

void pauseTimer(int handle) {
    castTimer(handle)->setPaused(true);
}

void resumeTimer(int handle) {
    castTimer(handle)->setPaused(false);
}

int timerTicks(int handle) {
    return castTimer(handle)->ticks();
}

}  // namespace

// Made at the first call; later calls give the same module.
KRModule& timerDriverModule() {
    static Win32TimerDriver driver;
    return driver;
}

KRTimer* createTimer(float hertz) {
    // NaN and rates that are not positive make no timer.
    if (!(hertz > 0.0f)) return nullptr;
    const double period = 1000.0 / hertz;
    // The period is cut to whole milliseconds and is at least 1: 60 hertz gives 16.67 and so 16,
    // while 5000 hertz gives 0.2 and so 1.
    auto* timer = new Win32Timer(period >= 1.0 ? static_cast<int32_t>(period) : 1);
    // The module owns the timer from here on, so callers hold it without deleting it.
    timerDriverModule().addResource(timer);
    return timer;
}

void registerTimerCommands(SymbolAdder add) {
    registerCommand<createTimerCommand>(add, "%CreateTimer#hertz");
    registerCommand<freeTimer>(add, "FreeTimer%timer");
    registerCommand<waitTimer>(add, "%WaitTimer%timer");
    registerCommand<resetTimer>(add, "ResetTimer%timer");
    registerCommand<pauseTimer>(add, "PauseTimer%timer");
    registerCommand<resumeTimer>(add, "ResumeTimer%timer");
    registerCommand<timerTicks>(add, "%TimerTicks%timer");
}
