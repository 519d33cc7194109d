#pragma once
// The windows whose focus changes make the application's activation.
#include <gtk/gtk.h>

namespace host::gui {

// Watches a top-level window's focus changes for the application's activation.
void watchApplicationFocus(GtkWidget* window);

}  // namespace host::gui
