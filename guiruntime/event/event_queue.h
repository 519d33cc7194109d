#pragma once
// A ring of 256 records. The counters count for ever; a record's slot is its
// counter modulo 256, so unsigned wrap-around of the counters does no harm.
#include <cstdint>

#include "guiruntime/event/krevent.h"

class KREventQueue {
public:
    static constexpr uint32_t kSize = 256;

    // False, and nothing stored, when full.
    bool put(const KREvent& record);
    // 0 when empty; else the oldest record's id, copied to `out` when given
    // and removed when `remove` is set.
    int32_t get(KREvent* out, bool remove);
    KREvent* newest();
    // The first queued record with the same id and source.
    KREvent* findSame(const KREvent& record);
    // Removes the records that (kind, source) matches, keeping the others in
    // order; kind -1 matches every id from 0x100 up.
    void flush(int32_t kind, int32_t source);
    uint32_t count() const { return put_ - get_; }
    void clear() { get_ = put_; }

private:
    KREvent& slot(uint32_t counter) { return slots_[counter % kSize]; }

    uint32_t put_ = 0;
    uint32_t get_ = 0;
    KREvent slots_[kSize];
};

KREventQueue& mainEventQueue();
KREventQueue& tickEventQueue();
