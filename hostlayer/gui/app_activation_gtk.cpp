#include "hostlayer/gui/app_activation.h"

#include "hostlayer/gui/app_activation_gtk.h"

namespace host::gui {

namespace {

// The focus passing between two of the application's windows leaves one
// and enters the other a moment apart: the whole is looked at once the
// window system has settled.
constexpr guint kSettleMs = 60;

std::function<void(bool)> onActivation;
bool active = false;
guint pendingCheck = 0;

bool anyWindowActive() {
    GList* windows = gtk_window_list_toplevels();
    bool any = false;
    for (GList* w = windows; w && !any; w = w->next) any = gtk_window_is_active(GTK_WINDOW(w->data));
    g_list_free(windows);
    return any;
}

gboolean checkActivation(gpointer) {
    pendingCheck = 0;
    const bool now = anyWindowActive();
    if (now != active) {
        active = now;
        if (auto tell = onActivation) tell(now);
    }
    return G_SOURCE_REMOVE;
}

gboolean focusChanged(GtkWidget*, GdkEventFocus*, gpointer) {
    if (!pendingCheck) pendingCheck = g_timeout_add(kSettleMs, checkActivation, nullptr);
    return FALSE;
}

}  // namespace

void setApplicationActivation(std::function<void(bool)> onChange) {
    onActivation = std::move(onChange);
}

void watchApplicationFocus(GtkWidget* window) {
    g_signal_connect(window, "focus-in-event", G_CALLBACK(focusChanged), nullptr);
    g_signal_connect(window, "focus-out-event", G_CALLBACK(focusChanged), nullptr);
}

}  // namespace host::gui
