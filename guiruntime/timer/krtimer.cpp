#include "guiruntime/timer/krtimer.h"

#include "hostlayer/base/thread_messages.h"

KRTimer::KRTimer(int32_t periodMs)
    : ticks(periodMs, [handle = handleOf(this)](int32_t count) {
          host::postThreadMessage({host::ThreadMessageKind::Tick, count, handle});
      }) {}

KRTimer::~KRTimer() {
    stop();
}

void KRTimer::free() {
    // No tick of this timer may reach the queues once it is gone.
    stop();
    KREventSource::free();
}

void KRTimer::stop() {
    ticks.stop();
    host::dropTicksOf(handleOf(this));
}

void KRTimer::setPaused(bool paused) {
    const bool stopping = paused && !ticks.paused();
    ticks.setPaused(paused);
    if (stopping) host::dropTicksOf(handleOf(this));
}
