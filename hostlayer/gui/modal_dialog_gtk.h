#pragma once
// Shows a dialog above every window and waits, through the modal waiter,
// until it answers; or, for a dialog raised while the message pump
// dispatches, shows it and returns, its answer coming back later.
#include <gtk/gtk.h>

#include <functional>

namespace host::gui {

// The response id, GTK_RESPONSE_DELETE_EVENT when closed without a button.
int runModalDialog(GtkWidget* dialog);
// Destroys the dialog once its answer is read.
void destroyDialog(GtkWidget* dialog);

// Shows the dialog and returns at once. Its answer, or
// GTK_RESPONSE_DELETE_EVENT when it goes without one (destroyed with its
// owner), reaches `answered` once; then the dialog is destroyed.
void showDialog(GtkWidget* dialog, std::function<void(int response)> answered);

}  // namespace host::gui
