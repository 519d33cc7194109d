/*
 * Passes integers from posting threads to a taker in first-in, first-out order, with one mutex
 * guarding the deque and a condition variable waking a sleeping taker.
 */
#include "hostlayer/base/message_queue.h"

#include <chrono>

namespace host {

void MessageQueue::post(int message) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        messages_.push_back(message);
    }
    // Notifying after the lock is released lets the woken thread take the mutex without first
    // blocking on the poster.
    ready_.notify_one();
}

std::optional<int> MessageQueue::poll() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (messages_.empty()) return std::nullopt;
    int m = messages_.front();
    messages_.pop_front();
    return m;
}

std::optional<int> MessageQueue::wait(int timeoutMs) {
    std::unique_lock<std::mutex> lock(mutex_);
    auto hasMessage = [this] { return !messages_.empty(); };
    if (timeoutMs < 0) {
        // The predicate is tested before sleeping and after each wake-up, so an earlier post
        // returns at once and a spurious wake-up is not taken for a message.
        ready_.wait(lock, hasMessage);
    } else if (!ready_.wait_for(lock, std::chrono::milliseconds(timeoutMs), hasMessage)) {
        return std::nullopt;
    }
    int m = messages_.front();
    messages_.pop_front();
    return m;
}

}  // namespace host
