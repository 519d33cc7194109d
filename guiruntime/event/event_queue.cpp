#include "guiruntime/event/event_queue.h"

namespace {

bool matches(const KREvent& record, int32_t kind, int32_t source) {
    if (source != 0 && record.source != source) return false;
    const uint32_t mask = kind == -1 ? 0xFFFFFF00u : static_cast<uint32_t>(kind);
    if (mask & 0xFF) return static_cast<uint32_t>(record.id) == mask;
    return (static_cast<uint32_t>(record.id) & mask) != 0;
}

}  // namespace

bool KREventQueue::put(const KREvent& record) {
    if (count() >= kSize) return false;
    slot(put_++) = record;
    return true;
}

int32_t KREventQueue::get(KREvent* out, bool remove) {
    if (put_ == get_) return 0;
    const KREvent& oldest = slot(get_);
    const int32_t id = oldest.id;
    if (out) *out = oldest;
    if (remove) ++get_;
    return id;
}

KREvent* KREventQueue::newest() {
    return put_ == get_ ? nullptr : &slot(put_ - 1);
}

KREvent* KREventQueue::findSame(const KREvent& record) {
    for (uint32_t c = get_; c != put_; ++c)
        if (slot(c).id == record.id && slot(c).source == record.source) return &slot(c);
    return nullptr;
}

void KREventQueue::flush(int32_t kind, int32_t source) {
    // The kept records are copied past the current put counter; the ring has
    // room for them because the matched ones and the free slots together are
    // at least as many as the kept ones are far from their old place.
    const uint32_t oldPut = put_;
    uint32_t kept = 0;
    for (uint32_t c = get_; c != oldPut; ++c)
        if (!matches(slot(c), kind, source)) slot(oldPut + kept++) = slot(c);
    get_ = oldPut;
    put_ = oldPut + kept;
}

KREventQueue& mainEventQueue() {
    static KREventQueue queue;
    return queue;
}

KREventQueue& tickEventQueue() {
    static KREventQueue queue;
    return queue;
}
