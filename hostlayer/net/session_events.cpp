#include "hostlayer/net/session_events.h"

#include <algorithm>

namespace host::net {

void EventQueue::push(SessionEvent event, uint32_t sender) {
    const size_t cost = costOf(event);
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
        if (q.sender) {
            auto it = bySender_.find(q.sender);
            if ((it->second -= q.cost) == 0) bySender_.erase(it);
        }
        if (wakeMark_ && bytes_ <= *wakeMark_) {
            wakeMark_.reset();
            wake = true;
        }
        events_.pop_front();
    }
    if (wake && waker_) waker_();
    return e;
}

size_t EventQueue::bytes() const {
    std::lock_guard lock(mutex_);
    return bytes_;
}

size_t EventQueue::bytesFrom(uint32_t sender) const {
    std::lock_guard lock(mutex_);
    auto it = bySender_.find(sender);
    return it == bySender_.end() ? 0 : it->second;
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
