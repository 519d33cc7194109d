// The display's frames: VWait and ScanLine by a clock at the display's
// refresh rate, which the window system gives once the display connection is
// up; until then a 60 Hz clock stands in.
#include "runtime/platform/gxruntime/gxruntime.h"

#include <algorithm>

#include "hostlayer/base/frame_clock.h"

const host::FrameClock& gxRuntime::frameClock() const {
    static const host::FrameClock sixty(60);
    if (!window_) return sixty;
    static const host::FrameClock display(host::displayRefreshRate());
    return display;
}

void gxRuntime::vwait() {
    // The window system tells us nothing of the display's beam: wait for the
    // next frame of a clock at its refresh rate.
    frameClock().waitForNextFrame();
}

int gxRuntime::scanLine(int height) const {
    const int64_t line = frameClock().partAt(host::monotonicNs(), height);
    return std::min(height - 1, std::max(0, static_cast<int>(line)));
}
