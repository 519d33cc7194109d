#include "hostlayer/net/session_events.h"

#include <algorithm>

namespace host::net {

void EventQueue::push(SessionEvent event) {
    const size_t cost = event.data.size() + event.name.size() + kOverhead;
    std::lock_guard lock(mutex_);
    bytes_ += cost;
    events_.push_back({std::move(event), cost});
}

std::optional<SessionEvent> EventQueue::take() {
    std::lock_guard lock(mutex_);
    if (events_.empty()) return std::nullopt;
    Queued& q = events_.front();
    std::optional<SessionEvent> e = std::move(q.event);
    bytes_ -= q.cost;
    events_.pop_front();
    return e;
}

size_t EventQueue::bytes() const {
    std::lock_guard lock(mutex_);
    return bytes_;
}

bool EventQueue::any(const std::function<bool(const SessionEvent&)>& match) const {
    std::lock_guard lock(mutex_);
    return std::any_of(events_.begin(), events_.end(), [&](const Queued& q) { return match(q.event); });
}

}  // namespace host::net
