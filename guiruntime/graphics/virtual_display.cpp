/*
 * Imitates a 60 Hz display on top of the host's desktop. Setting a mode only records it here and
 * makes the video surfaces lost; the beam position and the blank are computed from the monotonic
 * clock, so nothing has to run between calls.
 */
#include "guiruntime/graphics/virtual_display.h"

#include "hostlayer/base/frame_clock.h"
#include "hostlayer/gui/screen_window.h"
#include "hostlayer/surface/video_surface.h"

namespace virtual_display {
namespace {

const host::FrameClock clock(60);
// The blank takes the last 5% of a frame, as 25 of 500 lines would.
constexpr int64_t kBlankNs = 1000000000 / 60 / 20;

// The size is 0 while no mode is set, so readers of the height must look at the changed flag
// first.
DisplayMode current{0, 0, 4};
bool changed = false;

void desktopSize(int32_t* w, int32_t* h) {
    // Asked once and kept, so the mode list and the desktop size agree for the whole run.
    static int32_t width = 0, height = 0;
    if (!width) {
        int x = 0, y = 0;
        if (!host::gui::screenSize(&x, &y) || x <= 0 || y <= 0) x = 1024, y = 768;
        width = x, height = y;
    }
    *w = width, *h = height;
}

// The blank of the frame in progress at `ns` begins here.
int64_t blankStart(int64_t ns) {
    // A frame lasts about 16.67 ms and the blank 0.83 ms, so it begins some 15.83 ms into the
    // frame.
    return clock.frameStart(clock.frameAt(ns) + 1) - kBlankNs;
}

}  // namespace

int32_t desktopWidth() {
    int32_t w, h;
    desktopSize(&w, &h);
    return w;
}

int32_t desktopHeight() {
    int32_t w, h;
    desktopSize(&w, &h);
    return h;
}

int32_t currentFormat() {
    return current.format;
}

const std::vector<DisplayMode>& modes() {
    static std::vector<DisplayMode> list;
    if (list.empty()) {
        static const int32_t sizes[][2] = {{320, 200}, {320, 240}, {400, 300}, {512, 384}, {640, 400},
                                           {640, 480}, {800, 600}, {1024, 768}, {1152, 864}, {1280, 960},
                                           {1280, 1024}, {1600, 1200}, {1920, 1080}, {1920, 1200}};
        // Format 1 modes come before format 4, and sizes beyond the desktop are left out. A
        // desktop of 1024 x 768 gets 8 sizes in each format, 16 modes in all.
        for (int32_t format : {1, 4})
            for (const auto& s : sizes)
                if (s[0] <= desktopWidth() && s[1] <= desktopHeight()) list.push_back({s[0], s[1], format});
    }
    return list;
}

bool setMode(int32_t width, int32_t height, int32_t bits) {
    for (const DisplayMode& m : modes()) {
        const int32_t modeBits = m.format == 1 ? 16 : 32;
        // A request for 24 bits is met by a 32-bit mode.
        if (m.width == width && m.height == height && (modeBits == bits || (bits == 24 && modeBits == 32))) {
            current = m;
            changed = true;
            host::loseVideoSurfaces();
            return true;
        }
    }
    return false;
}

void restoreMode() {
    if (!changed) return;
    changed = false;
    current = {0, 0, 4};
    host::loseVideoSurfaces();
}

bool modeSet() {
    return changed;
}

bool inVerticalBlank() {
    const int64_t now = host::monotonicNs();
    return now >= blankStart(now);
}

int32_t scanLine() {
    // The blank adds a twentieth to the visible lines: a height of 480 counts as 504 lines per
    // frame.
    const int64_t lines = (changed ? current.height : desktopHeight()) * 21 / 20;
    return static_cast<int32_t>(clock.partAt(host::monotonicNs(), lines));
}

void waitForBlankEnd() {
    const int64_t now = host::monotonicNs();
    if (now >= blankStart(now)) host::sleepUntilNs(clock.frameStart(clock.frameAt(now) + 1));
}

void waitForBlankStart() {
    const int64_t now = host::monotonicNs();
    int64_t start = blankStart(now);
    // Within a blank the wait goes on to the next frame's, so repeated calls advance by a frame
    // each instead of returning at once.
    if (start <= now) start = blankStart(clock.frameStart(clock.frameAt(now) + 1));
    host::sleepUntilNs(start);
}

}  // namespace virtual_display
