/*
 * Hands events from the network thread to the program under one mutex, counting their cost in
 * total and per sender. take() subtracts the cost stored by push(), so the counts stay in balance.
 * wakeAt() leaves a mark, which take() clears once when bytes_ has fallen to it.
 */
#include "hostlayer/net/session_events.h"

#include <algorithm>

namespace host::net {

void EventQueue::push(SessionEvent event, uint32_t sender) {
    // 100 data bytes and a 10-byte name cost 174.
    const size_t cost = costOf(event);
    if (sender >= bySender_.size()) sender = 0;
    std::lock_guard lock(mutex_);
    bytes_ += cost;
    if (sender) bySender_[sender] += cost;
    events_.push_back({std::move(event), cost, sender});
}

std::optional<SessionEvent> EventQueue::take() {
    bool wake = false;
    std::optional<SessionEvent> e;
    {
        std::lock_guard lock(mutex_);
        if (events_.empty()) return std::nullopt;
        Queued& q = events_.front();
        e = std::move(q.event);
        bytes_ -= q.cost;
        if (q.sender) bySender_[q.sender] -= q.cost;
        if (wakeMark_ && bytes_ <= *wakeMark_) {
            wakeMark_.reset();
            wake = true;
        }
        events_.pop_front();
    }
    // Called after the lock is released: a waker that came back into the queue would otherwise
    // deadlock.
    if (wake && waker_) waker_();
    return e;
}

bool EventQueue::any(const std::function<bool(const SessionEvent&)>& match) const {
    std::lock_guard lock(mutex_);
    return std::any_of(events_.begin(), events_.end(), [&](const Queued& q) { return match(q.event); });
}

void EventQueue::wakeAt(size_t mark) {
    {
        std::lock_guard lock(mutex_);
        if (bytes_ > mark) {
            wakeMark_ = mark;
            return;
        }
    }
    // Taken meanwhile.
    if (waker_) waker_();
}

void EventQueue::setWaker(std::function<void()> waker) {
    std::lock_guard lock(mutex_);
    waker_ = std::move(waker);
}

}  // namespace host::net
