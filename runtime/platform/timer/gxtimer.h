#pragma once
// A periodic tick source that a program waits on to run at a fixed rate.
// Each timer counts its ticks on a thread of its own against the monotonic
// clock; a late thread catches up, so no tick is lost under load.
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

class gxRuntime;

class gxTimer {
public:
    // `hertz` must not be 0. Periods are whole milliseconds (1000 / hertz);
    // one below a millisecond (above 1000 Hz, or a negative rate) ticks every
    // millisecond.
    gxTimer(gxRuntime* runtime, int hertz);
    ~gxTimer();

    gxTimer(const gxTimer&) = delete;
    gxTimer& operator=(const gxTimer&) = delete;

    // Blocks until at least one tick came since the previous wait; returns the
    // ticks since then.
    int wait();

    int periodMs() const { return periodMs_; }

private:
    void tickLoop();

    gxRuntime* runtime_;
    const int periodMs_;
    std::atomic<int> ticksPut_{0};  // written by the tick thread only
    int ticksGot_ = 0;              // program thread only

    std::mutex stopMutex_;
    std::condition_variable stopSignal_;
    bool stopping_ = false;
    std::thread thread_;
};
