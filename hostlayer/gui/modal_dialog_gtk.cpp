#include "hostlayer/gui/modal_dialog_gtk.h"

#include "hostlayer/gui/main_context.h"
#include "hostlayer/gui/modal_wait.h"

namespace host::gui {
namespace {

ModalWaiter modalWaiter = nullptr;

struct Answer {
    bool given = false;
    int response = GTK_RESPONSE_NONE;
};

void responded(GtkDialog*, gint response, Answer* answer) {
    answer->given = true;
    answer->response = response;
}

}  // namespace

void setModalWaiter(ModalWaiter waiter) {
    modalWaiter = waiter;
}

int runModalDialog(GtkWidget* dialog) {
    Answer answer;
    const gulong handler = g_signal_connect(dialog, "response", G_CALLBACK(responded), &answer);
    gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
    gtk_window_set_keep_above(GTK_WINDOW(dialog), TRUE);
    gtk_widget_show(dialog);
    while (!answer.given) {
        if (modalWaiter) {
            modalWaiter();
        } else {
            // Thread messages stay queued for the pump.
            waitMainContext(-1, false);
            dispatchReadySources();
        }
    }
    g_signal_handler_disconnect(dialog, handler);
    return answer.response;
}

void destroyDialog(GtkWidget* dialog) {
    gtk_widget_destroy(dialog);
    gdk_display_flush(gdk_display_get_default());
}

}  // namespace host::gui
