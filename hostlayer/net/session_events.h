#pragma once
// The events a session has for its program, in order. They have a lock of
// their own, so that the program takes them while the network thread is in
// the middle of its turn: a program that keeps up is never held back by the
// work the thread does for others.
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>

#include "hostlayer/net/session.h"

namespace host::net {

class EventQueue {
public:
    // What one event costs against the program's bound, beyond its bytes.
    static constexpr size_t kOverhead = 64;

    void push(SessionEvent event);
    std::optional<SessionEvent> take();
    // Bytes of the events not taken yet.
    size_t bytes() const;
    bool any(const std::function<bool(const SessionEvent&)>& match) const;

private:
    struct Queued {
        SessionEvent event;
        size_t cost = 0;
    };
    mutable std::mutex mutex_;
    std::deque<Queued> events_;
    size_t bytes_ = 0;
};

}  // namespace host::net
