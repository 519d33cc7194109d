#pragma once
// The chain of filters that every record passes on its way to the queues,
// ordered by descending priority. The queueing filter is always last.
#include <cstdint>

#include "guiruntime/event/krevent.h"
#include "guiruntime/module/krmodule.h"

class KREventFilter : public KRModule {
public:
    virtual void filter(KREvent* record) = 0;

    // Joins the chain after every filter of greater or equal priority.
    void install(int32_t priority);
    // Leaves the chain; no effect when not in it.
    void remove();

    int32_t priority = 0;
    KREventFilter* nextFilter = nullptr;

protected:
    // Hands the record to the following filter, or to the chain's head when
    // this filter is the last.
    void passOn(KREvent* record);
};

// A filter module that joins the chain at its priority while it runs.
class KRChainedFilter : public KREventFilter {
public:
    KRChainedFilter(const char* name, int32_t chainPriority) : chainPriority_(chainPriority) {
        init(name, nullptr, nullptr);
    }
    bool startup() override {
        install(chainPriority_);
        return true;
    }
    void shutdown() override { remove(); }

private:
    int32_t chainPriority_;
};

KREventFilter* filterChainHead();

// Starts a record at the head of the chain.
void postEvent(const KREvent& record);

// The last filter: coalesces ticks and mouse moves, keeps the run flags and
// queues the record. The pump gives control records to it directly.
KREventFilter& queFilter();

// The run flags; all false at start.
struct RunFlags {
    bool stopped = false;
    bool suspended = false;
    bool blocked = false;
    bool endRequested = false;
    bool autoSuspend = false;
    bool modal = false;
};
RunFlags& runFlags();
