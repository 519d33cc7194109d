#pragma once
// Launcher's timers: the shared tick timer (shared/timers), each tick of
// which also reaches the program as a tick record.
#include "guiruntime/event/event_source.h"
#include "shared/timers/tick_timer.h"

class KRTimer final : public KREventSource {
public:
    explicit KRTimer(int32_t periodMs);
    ~KRTimer() override;

    void free() override;
    // Pausing also drops the ticks it posted that were not taken.
    void setPaused(bool paused);

    TickTimer ticks;

private:
    // Stops the ticks and drops those posted that were not taken.
    void stop();
};

// The timer for `hertz`, owned by the timer driver's module; null for a rate
// that is not positive.
KRTimer* createTimer(float hertz);
