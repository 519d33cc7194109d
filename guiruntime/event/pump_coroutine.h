#pragma once
// Two contexts on one thread: the program on the thread's own stack and the
// message pump on a stack of its own. Switching saves the callee-saved
// registers and the x87 control word on the current stack and resumes the
// other context where it last switched away.
#include <cstddef>

class PumpCoroutine {
public:
    enum Context { kProgram = 0, kPump = 1 };

    // The pump's stack is mapped with an inaccessible guard page below it, so
    // a runaway pump faults instead of overwriting other memory. `entry`
    // runs on it at the first switch to the pump and must never return.
    PumpCoroutine(void (*entry)(), size_t stackBytes);
    ~PumpCoroutine();

    // Switches to the other context; returns when it switches back.
    void switchOver();
    Context current() const { return current_; }

    PumpCoroutine(const PumpCoroutine&) = delete;
    PumpCoroutine& operator=(const PumpCoroutine&) = delete;

private:
    void* savedSp_[2] = {nullptr, nullptr};
    Context current_ = kProgram;
    void* mapping_ = nullptr;
    size_t mappingBytes_ = 0;
};
