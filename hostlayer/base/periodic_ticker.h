#pragma once
// A thread that calls a function once per period against the monotonic
// clock. Deadlines advance by whole periods, so after a late wake-up the
// ticks that were due follow at once and none is lost. Destroying the ticker
// stops the thread and waits for it: no call runs after that.
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace host {

class PeriodicTicker {
public:
    // Periods below 1 ms tick every millisecond.
    PeriodicTicker(int periodMs, std::function<void()> onTick);
    ~PeriodicTicker();

    int periodMs() const { return periodMs_; }

    PeriodicTicker(const PeriodicTicker&) = delete;
    PeriodicTicker& operator=(const PeriodicTicker&) = delete;

private:
    void run();

    const int periodMs_;
    std::function<void()> onTick_;
    std::mutex stopMutex_;
    std::condition_variable stopSignal_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace host
