#pragma once
// The events a session has for its program, in order. They have a lock of
// their own, so that the program takes them while the network thread is in
// the middle of its turn: a program that keeps up is never held back by the
// work the thread does for others. Each event counts against the machine
// whose word it is, so that the host can hold back one sender's words
// without holding back the others'.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

#include "hostlayer/net/session.h"

namespace host::net {

class EventQueue {
public:
    // What one event costs against the program's bound, beyond its bytes.
    static constexpr size_t kOverhead = 64;
    static size_t costOf(const SessionEvent& e) { return e.data.size() + e.name.size() + kOverhead; }

    // Counts the events of senders below `senders` apart.
    explicit EventQueue(uint32_t senders) : bySender_(senders) {}

    // `sender`: the machine whose word the event is; 0 for the game's own.
    void push(SessionEvent event, uint32_t sender = 0);
    std::optional<SessionEvent> take();
    // Bytes of the events not taken yet: all, or those of one sender. Read
    // without the lock, so that the network thread's checks do not wait
    // for a program that polls.
    size_t bytes() const { return bytes_.load(std::memory_order_relaxed); }
    size_t bytesFrom(uint32_t sender) const {
        return sender < bySender_.size() ? bySender_[sender].load(std::memory_order_relaxed) : 0;
    }
    bool any(const std::function<bool(const SessionEvent&)>& match) const;

    // Calls the waker once the program has taken the events down to `mark`
    // bytes (at once when it has): words that waited for it may come.
    void wakeAt(size_t mark);
    void setWaker(std::function<void()> waker);

private:
    struct Queued {
        SessionEvent event;
        size_t cost = 0;
        uint32_t sender = 0;
    };
    mutable std::mutex mutex_;
    std::deque<Queued> events_;
    std::atomic<size_t> bytes_{0};
    std::vector<std::atomic<size_t>> bySender_;
    std::optional<size_t> wakeMark_;
    std::function<void()> waker_;
};

}  // namespace host::net
