/*
 * Waits for records on the program's behalf. The driver lets them in, the filters put them into
 * the queues, and the waits here take them out, main queue before ticks. Both pollEvents and
 * waitForEvent hold the program while the blocked flag is set.
 */
#include "guiruntime/event/event_driver.h"

#include "guiruntime/errors/launcher_errors.h"
#include "guiruntime/event/event_filter.h"
#include "guiruntime/event/event_queue.h"
#include "hostlayer/base/clock.h"
#include "shared/host/endless_wait.h"

namespace {

KREventDriver* driver = nullptr;

void driverWait(int32_t timeoutMs) {
    if (driver) driver->wait(timeoutMs);
}

void endWhenRequested() {
    if (runFlags().endRequested) krEnd();
}

int32_t takeQueued(KREvent* out, bool remove) {
    if (int32_t id = mainEventQueue().get(out, remove)) return id;
    return tickEventQueue().get(out, remove);
}

// Ends the program when the driver knows that nothing could bring an event,
// so that it does not hang for ever; the process then exits with 1.
void endWaitingForNothing(const std::string& why) {
    // The text is passed as an argument, so a percent sign in it is not read as a format.
    raiseError("%s", endlessWaitError(why, "an event").c_str());
}

}  // namespace

void setEventDriver(KREventDriver* d) {
    driver = d;
}

KREventDriver* eventDriver() {
    return driver;
}

void pollEvents() {
    if (runFlags().modal) return;
    driverWait(0);
    while (runFlags().blocked) {
        // A host end request also sets blocked, so it leads into this loop and is noticed here
        // before the next wait.
        endWhenRequested();
        driverWait(-1);
    }
}

int32_t waitEventCore(KREvent* out, int32_t timeoutMs, bool remove) {
    // The clock wraps after 2^32 ms: only differences of it are used.
    const uint32_t deadline = host::millisecs() + static_cast<uint32_t>(timeoutMs);
    if (int32_t id = mainEventQueue().get(out, remove)) return id;
    // A tick is ready, but one poll first lets a newly arrived main-queue record go ahead of it.
    if (tickEventQueue().count()) {
        driverWait(0);
        return takeQueued(out, remove);
    }
    int32_t remaining = timeoutMs;
    for (;;) {
        if (remaining < 0 && driver) {
            const std::string why = driver->nothingToWaitFor();
            if (!why.empty()) {
                // What is already on its way still comes.
                driverWait(0);
                if (int32_t id = takeQueued(out, remove)) return id;
                endWaitingForNothing(why);
            }
        }
        driverWait(remaining < 0 ? -1 : remaining);
        if (int32_t id = takeQueued(out, remove)) return id;
        if (timeoutMs == 0) return 0;
        if (timeoutMs > 0) {
            // With a start of 0xFFFFFFF0 and a time-out of 32 the deadline wraps to 0x10; at clock
            // 5 the difference is still the right 11 ms.
            remaining = static_cast<int32_t>(deadline - host::millisecs());
            if (remaining <= 0) return 0;
        }
    }
}

int32_t waitForEvent(KREvent* out, int32_t timeoutMs, bool remove) {
    int32_t r = waitEventCore(out, timeoutMs, remove);
    if (r == kr_event::kModalBegin) runFlags().modal = true;
    if (r == kr_event::kModalEnd) runFlags().modal = false;
    // Each record taken while blocked overwrites the one before in out, so the caller gets the
    // last one, taken when the block was lifted.
    while (runFlags().blocked) {
        endWhenRequested();
        r = waitEventCore(out, -1, true);
    }
    return r;
}
