/*
 * Stamps emitted records with the source's own handle, by which free finds and drops them from
 * both queues before the base class frees the object.
 */
#include "guiruntime/event/event_source.h"

#include "guiruntime/errors/program_state.h"
#include "guiruntime/event/event_filter.h"
#include "guiruntime/event/event_queue.h"

void KREventSource::free() {
    if (programState() == kProgramRunning) {
        mainEventQueue().flush(-1, handleOf(this));
        tickEventQueue().flush(-1, handleOf(this));
    }
    KRResource::free();
}

void KREventSource::emit(int32_t id, int32_t data, int32_t x, int32_t y, int32_t z) {
    postEvent(KREvent{id, data, x, y, z, handleOf(this)});
}
