// The timers that the platform runtime keeps for the program, and its
// millisecond clock.
#include "runtime/platform/gxruntime/gxruntime.h"

#include "hostlayer/base/clock.h"
#include "runtime/platform/timer/gxtimer.h"

gxTimer* gxRuntime::createTimer(int hertz) {
    gxTimer* timer = new gxTimer(hertz);
    timers_.insert(timer);
    return timer;
}

void gxRuntime::freeTimer(gxTimer* timer) {
    if (timers_.erase(timer)) delete timer;
}

gxTimer* gxRuntime::findTimer(int handle) const {
    return timers_.find(handle);
}

int gxRuntime::getMilliSecs() const {
    return static_cast<int>(host::millisecs());
}
