#pragma once

// The desktop a program may show itself on, as the environment names it.
namespace host {

// True while DISPLAY or WAYLAND_DISPLAY names a display.
bool displayNamed();

// The display named could not be opened: says so once on stderr and takes the
// names out of the environment, so that the rest of the process (other
// window layers, the program's GetEnv, processes it starts) carries on
// without a display, as when none was named.
void giveUpNamedDisplay();

}  // namespace host
