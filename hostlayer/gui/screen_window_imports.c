// The GDK, GTK and cairo functions that screen windows and canvases call
// beyond those of the gadgets; bound on first use like the rest
// (hostlayer/base/lazy_import.h).
#include "hostlayer/base/lazy_import.h"

KORVO_LAZY_LIBRARY(cairo, KORVO_SONAME_cairo)
KORVO_LAZY_IMPORT(cairo, cairo_destroy)
KORVO_LAZY_IMPORT(cairo, cairo_paint)
KORVO_LAZY_IMPORT(cairo, cairo_set_operator)
KORVO_LAZY_IMPORT(cairo, cairo_set_source_surface)

KORVO_LAZY_LIBRARY(gdk, KORVO_SONAME_gdk)
KORVO_LAZY_IMPORT(gdk, gdk_cairo_create)
KORVO_LAZY_IMPORT(gdk, gdk_cursor_new_for_display)
KORVO_LAZY_IMPORT(gdk, gdk_device_get_position)
KORVO_LAZY_IMPORT(gdk, gdk_device_warp)
KORVO_LAZY_IMPORT(gdk, gdk_display_get_default_seat)
KORVO_LAZY_IMPORT(gdk, gdk_display_sync)
KORVO_LAZY_IMPORT(gdk, gdk_screen_get_height)
KORVO_LAZY_IMPORT(gdk, gdk_screen_get_width)
KORVO_LAZY_IMPORT(gdk, gdk_seat_get_pointer)
KORVO_LAZY_IMPORT(gdk, gdk_window_get_origin)

KORVO_LAZY_LIBRARY(gtk, KORVO_SONAME_gtk)
KORVO_LAZY_IMPORT(gtk, gtk_drawing_area_new)
KORVO_LAZY_IMPORT(gtk, gtk_widget_get_display)
KORVO_LAZY_IMPORT(gtk, gtk_widget_get_screen)
KORVO_LAZY_IMPORT(gtk, gtk_widget_get_toplevel)
KORVO_LAZY_IMPORT(gtk, gtk_widget_has_focus)
KORVO_LAZY_IMPORT(gtk, gtk_widget_is_drawable)
KORVO_LAZY_IMPORT(gdk, gdk_window_get_state)
