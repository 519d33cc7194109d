/*
 * Keeps a program's picture in a cairo image and puts it on the screen, and hands the keys and
 * pointer events of a GTK drawing area to callbacks. The owner sets the backing picture's width
 * and height, then calls take, which scales and converts the pixels into the image. From there the
 * image reaches the window in two ways: show draws it at once, and the draw signal paints it again
 * whenever GTK asks. The pointer shape is remembered and applied once the widget has a window.
 * Without a display there is no widget, and the area's methods do nothing.
 */
#include <gtk/gtk.h>

#include <memory>

#include "hostlayer/base/fpu_guard.h"
#include "hostlayer/gui/gtk_startup.h"
#include "hostlayer/gui/input_gtk.h"
#include "hostlayer/gui/picture_gtk.h"
#include "hostlayer/surface/surface.h"

namespace host::gui {

namespace {

// The shape is the index into the table: 3 gives "ew-resize". Shape 1 and numbers outside 0 to 6
// give null, meaning no named cursor.
const char* cursorNameOf(int shape) {
    static const char* const names[] = {"none", nullptr, "wait", "ew-resize", "ns-resize", "nwse-resize",
                                        "crosshair"};
    return shape >= 0 && shape <= 6 ? names[shape] : nullptr;
}

}  // namespace

BackingPicture::~BackingPicture() {
    clear();
}

void BackingPicture::clear() {
    if (image_) cairo_surface_destroy(image_);
    image_ = nullptr;
    madeForWindow_ = false;
}

// The image is reused while its size fits. It is made anew when the size has changed, or when a
// window is given for the first time and the image was made without one.
void BackingPicture::take(GdkWindow* window, const Surface& picture) {
    if (image_ && (cairo_image_surface_get_width(image_) != width || cairo_image_surface_get_height(image_) != height ||
                   (window && !madeForWindow_)))
        clear();
    if (!image_ && window) {
        image_ = gdk_window_create_similar_image_surface(window, CAIRO_FORMAT_RGB24, width, height, 1);
        madeForWindow_ = true;
        // If the window's image fails or offers no direct access to its pixels, clear() drops it
        // and the plain image below takes its place.
        if (cairo_surface_status(image_) != CAIRO_STATUS_SUCCESS || !cairo_image_surface_get_data(image_)) clear();
    }
    if (!image_) image_ = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    if (cairo_surface_status(image_) != CAIRO_STATUS_SUCCESS) return clear();
    // The pixels are written past cairo: it must finish its own drawing before that, and be told
    // of the change afterwards through cairo_surface_mark_dirty.
    cairo_surface_flush(image_);
    const std::unique_ptr<Surface> shown = Surface::view(cairo_image_surface_get_data(image_), width, height,
                                                         cairo_image_surface_get_stride(image_), PixelLayout::x8r8g8b8());
    // 32-bit RGB pixels copy as they are, whatever their top byte holds.
    const PixelLayout& layout = picture.layout();
    // Set only for 32-bit pictures that have an alpha mask and red, green and blue in the image's
    // own places. The view covers the same memory without the alpha; it is only read, which is why
    // the const_cast does no harm.
    std::unique_ptr<Surface> rgb;
    if (layout.depth == 32 && layout.amask && layout.rmask == 0xFF0000 && layout.gmask == 0xFF00 &&
        layout.bmask == 0xFF)
        rgb = Surface::view(const_cast<uint8_t*>(picture.row(0)), picture.width(), picture.height(), picture.pitch(),
                            PixelLayout::x8r8g8b8());
    if (shown) shown->blit(shown->bounds(), rgb ? *rgb : picture, picture.bounds());
    cairo_surface_mark_dirty(image_);
}

void BackingPicture::paint(cairo_t* cr) const {
    if (!image_) return;
    cairo_set_source_surface(cr, image_, 0, 0);
    // SOURCE replaces what is in the window instead of blending with it.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
}

void BackingPicture::show(GdkWindow* window) const {
    // The frame spans the whole window, so the picture appears in one step and without waiting for
    // a draw signal.
    const cairo_rectangle_int_t whole{0, 0, gdk_window_get_width(window), gdk_window_get_height(window)};
    cairo_region_t* region = cairo_region_create_rectangle(&whole);
    GdkDrawingContext* frame = gdk_window_begin_draw_frame(window, region);
    if (frame) {
        paint(gdk_drawing_context_get_cairo_context(frame));
        gdk_window_end_draw_frame(window, frame);
    }
    cairo_region_destroy(region);
    gdk_display_sync(gdk_display_get_default());
}

// Handlers that GTK calls with the area as their data. The callbacks may free the area, so each is
// copied first and the area is not touched after the call.
struct PictureAreaSignals {
    static gboolean draw(GtkWidget*, cairo_t* cr, PictureArea* a) {
        a->picture.paint(cr);
        // TRUE ends the signal, so nothing else draws over the picture.
        return TRUE;
    }
    // Only now does the widget have a window that can take a cursor, so a shape set earlier is
    // applied here.
    static void realize(GtkWidget*, PictureArea* a) { a->showPointerShape(); }
    static gboolean key(GtkWidget*, GdkEventKey* event, PictureArea* a) {
        const KeyInput key = keyInputOf(event);
        auto onKey = a->onKey;
        return onKey && onKey(key) ? TRUE : FALSE;
    }
    static gboolean pointer(GtkWidget* widget, GdkEvent* event, PictureArea* a) {
        // Taken before the press is reported, so the callback already finds the focus in the area.
        if (event->type == GDK_BUTTON_PRESS && a->focusOnClick_ && !gtk_widget_has_focus(widget))
            gtk_widget_grab_focus(widget);
        PointerInput p;
        // Events that give no pointer input are still taken and go no further.
        if (!pointerInputOf(event, &p)) return TRUE;
        if (auto onPointer = a->onPointer) onPointer(p);
        return TRUE;
    }
};

PictureArea::PictureArea(bool focusOnClick) : focusOnClick_(focusOnClick) {
    if (!startGtk()) return;
    DefaultFpuControl fpu;
    widget_ = gtk_drawing_area_new();
    // Turns the floating reference into one of our own, so the widget lives until the destructor
    // even if its container drops it.
    g_object_ref_sink(widget_);
    // A drawing area takes no focus by default and gets input events only if they are asked for;
    // both are needed before the signals below arrive.
    gtk_widget_set_can_focus(widget_, TRUE);
    gtk_widget_add_events(widget_, GDK_POINTER_MOTION_MASK | GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK |
                                       GDK_SCROLL_MASK | GDK_ENTER_NOTIFY_MASK | GDK_LEAVE_NOTIFY_MASK |
                                       GDK_KEY_PRESS_MASK | GDK_KEY_RELEASE_MASK | GDK_FOCUS_CHANGE_MASK);
    g_signal_connect(widget_, "draw", G_CALLBACK(PictureAreaSignals::draw), this);
    g_signal_connect(widget_, "realize", G_CALLBACK(PictureAreaSignals::realize), this);
    for (const char* name : {"key-press-event", "key-release-event"})
        g_signal_connect(widget_, name, G_CALLBACK(PictureAreaSignals::key), this);
    for (const char* name : {"button-press-event", "button-release-event", "motion-notify-event",
                             "enter-notify-event", "leave-notify-event", "scroll-event"})
        g_signal_connect(widget_, name, G_CALLBACK(PictureAreaSignals::pointer), this);
}

PictureArea::~PictureArea() {
    if (!widget_) return;
    DefaultFpuControl fpu;
    // A container may keep the widget for longer, so the handlers go before the reference does.
    g_signal_handlers_disconnect_matched(widget_, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, this);
    g_object_unref(widget_);
}

void PictureArea::setPointerShape(int shape) {
    if (shape == pointerShape_) return;
    // Stored even while there is no window; the realize handler shows it then.
    pointerShape_ = shape;
    showPointerShape();
}

void PictureArea::showPointerShape() {
    if (!widget_) return;
    DefaultFpuControl fpu;
    if (GdkWindow* window = gtk_widget_get_window(widget_)) {
        setCursorNamed(window, cursorNameOf(pointerShape_));
        gdk_display_flush(gdk_window_get_display(window));
    }
}

// Returns false and leaves x and y alone until the widget has a window.
bool PictureArea::origin(int* x, int* y) const {
    if (!widget_) return false;
    DefaultFpuControl fpu;
    GdkWindow* window = gtk_widget_get_window(widget_);
    if (!window) return false;
    gdk_window_get_origin(window, x, y);
    return true;
}

void PictureArea::warpPointer(int x, int y) {
    int ox, oy;
    if (!origin(&ox, &oy)) return;
    DefaultFpuControl fpu;
    GdkDisplay* display = gtk_widget_get_display(widget_);
    GdkDevice* device = gdk_seat_get_pointer(gdk_display_get_default_seat(display));
    // The device moves in display coordinates: with the area's corner at (300, 200), the point
    // (10, 5) becomes (310, 205).
    gdk_device_warp(device, gtk_widget_get_screen(widget_), ox + x, oy + y);
    gdk_display_flush(display);
}

}  // namespace host::gui
