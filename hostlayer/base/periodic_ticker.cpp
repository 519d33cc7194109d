#include "hostlayer/base/periodic_ticker.h"

#include <pthread.h>

#include <chrono>

namespace host {

PeriodicTicker::PeriodicTicker(int periodMs, std::function<void()> onTick)
    : periodMs_(periodMs < 1 ? 1 : periodMs), onTick_(std::move(onTick)), thread_(&PeriodicTicker::run, this) {
    // Named here rather than by the thread itself, so the name is there as
    // soon as the ticker exists.
    pthread_setname_np(thread_.native_handle(), "korvo-timer");
}

PeriodicTicker::~PeriodicTicker() {
    {
        std::lock_guard<std::mutex> lock(stopMutex_);
        stopping_ = true;
    }
    stopSignal_.notify_one();
    thread_.join();
}

void PeriodicTicker::run() {
    using Clock = std::chrono::steady_clock;
    const auto period = std::chrono::milliseconds(periodMs_);
    auto next = Clock::now() + period;
    std::unique_lock<std::mutex> lock(stopMutex_);
    while (!stopSignal_.wait_until(lock, next, [this] { return stopping_; })) {
        onTick_();
        next += period;
    }
}

}  // namespace host
