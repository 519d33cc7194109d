#pragma once
// The program thread's queue of posted messages. Any thread may post; only the
// program thread takes.
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>

namespace host {

class MessageQueue {
public:
    void post(int message);
    std::optional<int> poll();
    // Waits up to timeoutMs (forever when negative) for a message.
    std::optional<int> wait(int timeoutMs);

private:
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<int> messages_;
};

}  // namespace host
