#pragma once
// Busy loops on every core while the object lives, as a machine busy with
// other work runs them: a test loads the machine for its own duration only.
#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

class CoreLoad {
public:
    explicit CoreLoad(unsigned loopsPerCore) {
        const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
        for (unsigned i = 0; i < cores * loopsPerCore; ++i) {
            loops_.emplace_back([this] {
                while (!stop_.load(std::memory_order_relaxed)) {
                }
            });
        }
    }
    ~CoreLoad() {
        stop_ = true;
        for (std::thread& t : loops_) t.join();
    }
    CoreLoad(const CoreLoad&) = delete;
    CoreLoad& operator=(const CoreLoad&) = delete;

private:
    std::atomic<bool> stop_{false};
    std::vector<std::thread> loops_;
};
