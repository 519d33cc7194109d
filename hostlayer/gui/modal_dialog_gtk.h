#pragma once
// Shows a dialog above every window and waits, through the modal waiter,
// until it answers.
#include <gtk/gtk.h>

namespace host::gui {

// The response id, GTK_RESPONSE_DELETE_EVENT when closed without a button.
int runModalDialog(GtkWidget* dialog);
// Destroys the dialog once its answer is read.
void destroyDialog(GtkWidget* dialog);

}  // namespace host::gui
