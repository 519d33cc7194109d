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

// Escape and the close box reach the dialog as a delete event: the dialog's
// own handler answers it, then GTK would destroy the window while its caller
// still has to read the answer. Handled after the dialog's own handler, the
// window stays alive until its caller destroys it.
gboolean keepDialog(GtkWidget*, GdkEvent*, gpointer) {
    return TRUE;
}

struct LaterAnswer {
    std::function<void(int)> answered;
    bool given = false;

    void give(int response) {
        if (given) return;
        given = true;
        answered(response);
    }
};

void respondedLater(GtkWidget* dialog, gint response, LaterAnswer* answer) {
    answer->give(response);
    gtk_widget_destroy(dialog);
}

void destroyedUnanswered(GtkWidget*, LaterAnswer* answer) {
    answer->give(GTK_RESPONSE_DELETE_EVENT);
}

void freeLaterAnswer(gpointer answer, GClosure*) {
    delete static_cast<LaterAnswer*>(answer);
}

void keepAbove(GtkWidget* dialog) {
    gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
    gtk_window_set_keep_above(GTK_WINDOW(dialog), TRUE);
    g_signal_connect(dialog, "delete-event", G_CALLBACK(keepDialog), nullptr);
}

}  // namespace

void setModalWaiter(ModalWaiter waiter) {
    modalWaiter = waiter;
}

int runModalDialog(GtkWidget* dialog) {
    Answer answer;
    const gulong handler = g_signal_connect(dialog, "response", G_CALLBACK(responded), &answer);
    keepAbove(dialog);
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

void showDialog(GtkWidget* dialog, std::function<void(int response)> answered) {
    auto* answer = new LaterAnswer{std::move(answered)};
    g_signal_connect(dialog, "response", G_CALLBACK(respondedLater), answer);
    g_signal_connect_data(dialog, "destroy", G_CALLBACK(destroyedUnanswered), answer, freeLaterAnswer,
                          GConnectFlags(0));
    keepAbove(dialog);
    gtk_widget_show_all(dialog);
}

}  // namespace host::gui
