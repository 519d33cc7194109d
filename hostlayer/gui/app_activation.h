#pragma once
// Whether the application as a whole has the focus: the window system's focus
// moving from one of its windows to another is no change, moving to another
// application's window (or back) is.
#include <functional>

namespace host::gui {

// Told false when the application loses the focus and true when it gets it
// back; null stops telling.
void setApplicationActivation(std::function<void(bool active)> onChange);

}  // namespace host::gui
