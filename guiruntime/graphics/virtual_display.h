#pragma once
// The display as the DirectDraw configuration sees it: a mode list of its
// own and a current mode, while the real display mode never changes; a mode
// change loses every video surface. The vertical blank follows a 60 Hz clock.
#include <cstdint>
#include <vector>

struct DisplayMode {
    int32_t width, height, format;
};

namespace virtual_display {

// The desktop's size (the real display's, 1024 x 768 without one).
int32_t desktopWidth();
int32_t desktopHeight();
// The format of the current mode: 4 at the desktop.
int32_t currentFormat();
const std::vector<DisplayMode>& modes();

// Takes the mode w x h at a bit count of 16, 24 or 32; false when no mode of
// the list matches. Surfaces made before are lost.
bool setMode(int32_t width, int32_t height, int32_t bits);
void restoreMode();
bool modeSet();

// The 60 Hz clock: the frame in progress, whether it is in its blank, the
// scan line (0 .. the mode's height + the blank's lines).
bool inVerticalBlank();
int32_t scanLine();
// Waits until the blank in progress, if any, ends; then until the next begins.
void waitForBlankEnd();
void waitForBlankStart();

}  // namespace virtual_display
