#pragma once
// The display's frames as a clock: frame n begins at exactly n / hz seconds
// of the monotonic clock, in whole nanoseconds. Waiting for the next frame
// ends at a boundary that is really ahead, so N waits take N frames; no
// rounding to milliseconds can put a boundary behind the caller.
#include <cstdint>

namespace host {

// Nanoseconds of the monotonic clock.
int64_t monotonicNs();
// Sleeps until the monotonic clock reaches `ns`.
void sleepUntilNs(int64_t ns);

class FrameClock {
public:
    // Rates below 1 Hz run at 60 Hz.
    explicit FrameClock(int hz);

    int hz() const { return hz_; }
    // The frame in progress at `ns`.
    int64_t frameAt(int64_t ns) const;
    // The first nanosecond of `frame`.
    int64_t frameStart(int64_t frame) const;
    int64_t frame() const { return frameAt(monotonicNs()); }
    // Which of `parts` equal parts of its frame `ns` falls in (0 .. parts-1):
    // the scan line of a picture of `parts` lines.
    int64_t partAt(int64_t ns, int64_t parts) const;
    // Sleeps until the next frame begins; its number.
    int64_t waitForNextFrame() const;

private:
    int hz_;
};

}  // namespace host
