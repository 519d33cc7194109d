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
