/*
 * Passes messages between threads through one process-wide queue guarded by a mutex. Posting
 * appends, then signals both the condition variable and the optional waker; waiting only reports
 * that something is queued, and taking removes it.
 */
#include "hostlayer/base/thread_messages.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>

namespace host {

namespace {

struct MessageQueue {
    std::mutex mutex;
    std::condition_variable posted;
    std::deque<ThreadMessage> messages;
    std::atomic<void (*)()> waker{nullptr};
};

MessageQueue& queue() {
    static MessageQueue* q = new MessageQueue;  // timer threads may post during exit
    return *q;
}

}  // namespace

void postThreadMessage(const ThreadMessage& message) {
    MessageQueue& q = queue();
    {
        std::lock_guard<std::mutex> lock(q.mutex);
        q.messages.push_back(message);
    }
    q.posted.notify_all();
    // Called after the lock is released, so the waker may itself use the queue without deadlock.
    if (auto wake = q.waker.load()) wake();
}

bool threadMessagePending() {
    MessageQueue& q = queue();
    std::lock_guard<std::mutex> lock(q.mutex);
    return !q.messages.empty();
}

void setThreadMessageWaker(void (*wake)()) {
    queue().waker.store(wake);
}

bool takeThreadMessage(ThreadMessage& out) {
    MessageQueue& q = queue();
    std::lock_guard<std::mutex> lock(q.mutex);
    if (q.messages.empty()) return false;
    out = q.messages.front();
    q.messages.pop_front();
    return true;
}

bool waitThreadMessage(int32_t timeoutMs) {
    MessageQueue& q = queue();
    std::unique_lock<std::mutex> lock(q.mutex);
    // Tested before sleeping and after every wake-up, so an earlier post is not missed and a
    // spurious wake-up does not count.
    const auto ready = [&] { return !q.messages.empty(); };
    if (timeoutMs < 0) {
        q.posted.wait(lock, ready);
        return true;
    }
    // A timeout of 0 just tests the queue.
    return q.posted.wait_for(lock, std::chrono::milliseconds(timeoutMs), ready);
}

void dropTicksOf(int32_t source) {
    MessageQueue& q = queue();
    std::lock_guard<std::mutex> lock(q.mutex);
    // Stop, run and end messages stay even if their source matches.
    std::erase_if(q.messages,
                  [source](const ThreadMessage& m) { return m.kind == ThreadMessageKind::Tick && m.source == source; });
}

}  // namespace host
