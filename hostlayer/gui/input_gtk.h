#pragma once
// Keys and pointer actions of GDK events as the gadgets report them.
#include <gtk/gtk.h>

#include "hostlayer/gui/native_gadgets.h"

namespace host::gui {

KeyInput keyInputOf(const GdkEventKey* event);

// Presses and releases of the three buttons (double clicks are not new
// presses), motion, crossing and wheel turns, at the event's position in its
// widget's window; false for other events.
bool pointerInputOf(const GdkEvent* event, PointerInput* out);

// Shows the cursor of that CSS name over the window: "none" hides the
// pointer, null gives the default one.
void setCursorNamed(GdkWindow* window, const char* name);

}  // namespace host::gui
