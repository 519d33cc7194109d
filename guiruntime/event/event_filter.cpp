/*
 * Sends each posted record down a linked list of filters towards the queueing filter, which stores
 * it in the main or the tick queue. That filter also keeps the run flags that the waiting routines
 * read, working out blocked from the other flags.
 */
#include "guiruntime/event/event_filter.h"

#include "guiruntime/errors/debugger.h"
#include "guiruntime/event/event_queue.h"

namespace kev = kr_event;

namespace {

class QueFilter final : public KREventFilter {
public:
    QueFilter() { init("KRQueFilter", nullptr, nullptr); }
    void filter(KREvent* record) override;
};

KREventFilter* chainHead = nullptr;

void queueMain(const KREvent& record) {
    mainEventQueue().put(record);  // a full queue drops the record
}

void QueFilter::filter(KREvent* record) {
    RunFlags& f = runFlags();
    switch (record->id) {
        // Only the newest record may be overwritten, so a move never jumps over a click: move,
        // down, move stays three records.
        case kev::kMouseMove: {
            KREvent* newest = mainEventQueue().newest();
            if (newest && newest->id == kev::kMouseMove && newest->source == record->source)
                *newest = *record;
            else
                queueMain(*record);
            return;
        }
        // At most one tick per source is queued; a later one replaces its data but keeps its
        // place.
        case kev::kTimerTick: {
            if (KREvent* same = tickEventQueue().findSame(*record))
                *same = *record;
            else
                tickEventQueue().put(*record);
            return;
        }
        case kev::kAppSuspend:
            if (f.suspended) return;
            f.suspended = true;
            // Two causes can block. With autoSuspend on, suspend then stop blocks; a host run
            // alone does not release it, as the program is still suspended, but the resume after
            // it does.
            f.blocked = f.stopped || f.autoSuspend;
            queueMain(*record);
            return;
        case kev::kAppResume:
            if (!f.suspended) return;
            f.suspended = false;
            f.blocked = f.stopped;
            queueMain(*record);
            return;
        case kev::kHostStop:
            if (f.stopped) return;
            f.stopped = true;
            f.blocked = true;
            // Stop and run are told to the debugger and not queued, so the program gets no record
            // of them.
            currentDebugger()->debugStop();
            return;
        case kev::kHostRun:
            if (!f.stopped) return;
            f.stopped = false;
            f.blocked = f.suspended && f.autoSuspend;
            currentDebugger()->debugRun();
            return;
        case kev::kHostEnd:
            f.endRequested = true;
            // Blocks so that the waiting loops are entered and see the end request; the queued
            // record makes a wait return.
            f.blocked = true;
            queueMain(*record);
            return;
        default:
            queueMain(*record);
    }
}

}  // namespace

KREventFilter& queFilter() {
    static QueFilter filter;
    return filter;
}

KREventFilter* filterChainHead() {
    if (!chainHead) chainHead = &queFilter();
    return chainHead;
}

RunFlags& runFlags() {
    static RunFlags flags;
    return flags;
}

void KREventFilter::install(int32_t p) {
    // Leaving first keeps a filter that is already in the chain from being linked twice, which
    // could close the list into a loop.
    remove();
    priority = p;
    KREventFilter** link = &chainHead;
    // Makes sure the queueing filter is linked before the search for a place begins.
    filterChainHead();
    while (*link && (*link)->priority >= p) link = &(*link)->nextFilter;
    nextFilter = *link;
    *link = this;
}

void KREventFilter::remove() {
    for (KREventFilter** link = &chainHead; *link; link = &(*link)->nextFilter)
        if (*link == this) {
            *link = nextFilter;
            nextFilter = nullptr;
            return;
        }
}

void KREventFilter::passOn(KREvent* record) {
    (nextFilter ? nextFilter : filterChainHead())->filter(record);
}

void postEvent(const KREvent& record) {
    // Filters may change the record, so they get a copy and the caller's stays as it was.
    KREvent copy = record;
    filterChainHead()->filter(&copy);
}
