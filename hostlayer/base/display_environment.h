#pragma once
// The desktop a program may show itself on, as the environment names it.
#include <string>

namespace host {

// True while DISPLAY or WAYLAND_DISPLAY names a display.
bool displayNamed();

// The display named could not be opened: says so once on stderr and takes the
// names out of the environment, so that the rest of the process (other
// window layers, the program's GetEnv, processes it starts) carries on
// without a display, as when none was named.
void giveUpNamedDisplay();

// What stood for a display when there is none, for messages: "DISPLAY is
// not set", "DISPLAY is empty" or "The display NAME cannot be opened".
std::string missingDisplay();

// A window is made where no display can show it: says once on stderr that
// the program runs without a display, and what it tried. An empty DISPLAY
// asks for such a run, and is taken without a word.
void sayRunningWithoutDisplay();

}  // namespace host
