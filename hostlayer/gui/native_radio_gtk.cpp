// Radio groups: GTK keeps one member of a group checked, so each group has a
// hidden member that is checked while none of the shown ones is.
#include <gtk/gtk.h>

#include "hostlayer/base/fpu_guard.h"
#include "hostlayer/gui/native_gadgets.h"

namespace host::gui {

void NativeButton::joinRadioGroup(NativeButton* previous) {
    if (!widget_ || kind_ != Radio) return;
    DefaultFpuControl fpu;
    if (previous && previous->kind_ == Radio && previous->radioAnchor_) {
        radioAnchor_ = previous->radioAnchor_;
    } else {
        GtkWidget* anchor = gtk_radio_button_new(nullptr);
        g_object_ref_sink(anchor);
        radioAnchor_ = std::shared_ptr<GtkWidget>(anchor, [](GtkWidget* w) {
            DefaultFpuControl fpu;
            gtk_widget_destroy(w);
            g_object_unref(w);
        });
    }
    // Joining a group that has a checked member unchecks the one joining.
    gtk_radio_button_join_group(GTK_RADIO_BUTTON(widget_), GTK_RADIO_BUTTON(radioAnchor_.get()));
}

void NativeButton::uncheckRadio() {
    if (!radioAnchor_ || !gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(widget_))) return;
    DefaultFpuControl fpu;
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(radioAnchor_.get()), TRUE);
}

}  // namespace host::gui
