#pragma once
// The client area of a group on the GTK side (the placer its children join),
// and what the controls share.
#include <gtk/gtk.h>

namespace host::gui {

class NativeParent {
public:
    explicit NativeParent(GtkWidget* placer) : placer(placer) {}
    GtkWidget* placer;
};

// A framed area that scrolls `child`, which it shows.
inline GtkWidget* newScrolledFrame(GtkWidget* child, GtkPolicyType horizontal, GtkPolicyType vertical) {
    GtkWidget* frame = gtk_scrolled_window_new(nullptr, nullptr);
    gtk_scrolled_window_set_shadow_type(GTK_SCROLLED_WINDOW(frame), GTK_SHADOW_IN);
    gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(frame), horizontal, vertical);
    gtk_container_add(GTK_CONTAINER(frame), child);
    gtk_widget_show(child);
    return frame;
}

// Counts a change that the program made, so that its signals are not taken
// for the user's.
class QuietChange {
public:
    explicit QuietChange(int& depth) : depth_(depth) { ++depth_; }
    ~QuietChange() { --depth_; }
    QuietChange(const QuietChange&) = delete;
    QuietChange& operator=(const QuietChange&) = delete;

private:
    int& depth_;
};

}  // namespace host::gui
