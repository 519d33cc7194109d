#pragma once
// A GTK container that puts each child exactly at the rectangle it is given,
// whatever the child would like: the gadget model computes every rectangle.
#include <gtk/gtk.h>

namespace host::gui {

GtkWidget* newPlacer();
// Adds `child` at (0, 0) with no size.
void placerAdd(GtkWidget* placer, GtkWidget* child);
// `rect` is in the placer's own coordinates.
void placerMove(GtkWidget* placer, GtkWidget* child, const GdkRectangle& rect);

}  // namespace host::gui
