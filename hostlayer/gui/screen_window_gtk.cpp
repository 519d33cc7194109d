/*
 * Keeps a top-level GTK window around one picture area, whose backing picture also holds the
 * client size. Creation settles that size first and makes the widgets only if GTK starts, so an
 * object without a window is still valid and reports its size. Presenting bypasses GTK's draw
 * cycle: the picture goes into the backing image and from there straight into the area's
 * GdkWindow. Several calls end by flushing the display, because the program may not return to an
 * event loop soon.
 */
#include <gtk/gtk.h>

#include "hostlayer/base/fpu_guard.h"
#include "hostlayer/gui/app_activation_gtk.h"
#include "hostlayer/gui/gtk_startup.h"
#include "hostlayer/gui/native_parent_gtk.h"
#include "hostlayer/gui/picture_gtk.h"
#include "hostlayer/gui/screen_window.h"

namespace host::gui {

struct ScreenWindow::Native {
    // Null when no window could be made; otherwise it holds a reference taken in create and
    // dropped in the destructor.
    GtkWidget* window = nullptr;
    PictureArea area{false};  // the client area, as shown
    NativeParent owner{nullptr};
    std::function<void(bool)> onActivation;

    // TRUE stops GTK's default handling, which would destroy the window.
    static gboolean deleteEvent(GtkWidget*, GdkEvent*, Native*) {
        return TRUE;  // a screen window is never closed by the user
    }
    // Serves both focus signals, told apart by event->in. FALSE lets GTK continue with its own
    // focus handling.
    static gboolean focusChange(GtkWidget*, GdkEventFocus* event, Native* n) {
        if (n->onActivation) n->onActivation(event->in != 0);
        return FALSE;
    }
};

bool screenSize(int* width, int* height) {
    if (!startGtk()) return false;
    DefaultFpuControl fpu;
    GdkScreen* screen = gdk_screen_get_default();
    if (!screen) return false;
    // The root window covers the whole screen, every monitor of it.
    GdkWindow* root = gdk_screen_get_root_window(screen);
    *width = gdk_window_get_width(root);
    *height = gdk_window_get_height(root);
    return true;
}

std::unique_ptr<ScreenWindow> ScreenWindow::create(bool fullScreen, int x, int y, int width, int height) {
    // The constructor is private, so std::make_unique could not call it.
    std::unique_ptr<ScreenWindow> w(new ScreenWindow);
    w->native_ = std::make_unique<Native>();
    Native& n = *w->native_;
    if (fullScreen) {
        // Full screen ignores the position and size passed in.
        x = y = 0;
        if (!screenSize(&width, &height)) width = height = 0;
    }
    BackingPicture& picture = n.area.picture;
    // Negative sizes become 0, for example -5 by 200 gives 0 by 200, and then present and shows
    // treat the window as having nothing to draw.
    picture.width = width > 0 ? width : 0;
    picture.height = height > 0 ? height : 0;
    if (!startGtkForWindow()) return w;
    GtkWidget* area = n.area.widget();
    if (!area) return w;
    DefaultFpuControl fpu;
    n.window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    // GTK keeps its own reference to a top-level window until it is destroyed. This second one
    // keeps the pointer valid through gtk_widget_destroy.
    g_object_ref_sink(n.window);
    gtk_window_set_resizable(GTK_WINDOW(n.window), FALSE);
    if (fullScreen) gtk_window_set_decorated(GTK_WINDOW(n.window), FALSE);
    // A window that cannot be resized takes its size from what its content requests, so this sets
    // the client area.
    gtk_widget_set_size_request(area, picture.width, picture.height);
    gtk_container_add(GTK_CONTAINER(n.window), area);
    // The client area takes the window's keys.
    gtk_widget_grab_focus(area);
    // The handlers keep the address of the Native, which lives on the heap and does not move when
    // the unique_ptr to the ScreenWindow does.
    g_signal_connect(n.window, "delete-event", G_CALLBACK(Native::deleteEvent), &n);
    g_signal_connect(n.window, "focus-in-event", G_CALLBACK(Native::focusChange), &n);
    g_signal_connect(n.window, "focus-out-event", G_CALLBACK(Native::focusChange), &n);
    watchApplicationFocus(n.window);
    gtk_window_move(GTK_WINDOW(n.window), x, y);
    gtk_widget_show_all(n.window);
    gdk_display_flush(gdk_display_get_default());
    return w;
}

ScreenWindow::~ScreenWindow() {
    native_->onActivation = nullptr;  // the owner is going: losing the focus now tells no one
    if (!native_->window) return;
    DefaultFpuControl fpu;
    // Must happen while native_ still exists, since signals raised by the destruction receive a
    // pointer to it.
    gtk_widget_destroy(native_->window);
    g_object_unref(native_->window);
    gdk_display_flush(gdk_display_get_default());
}

// The result points into this object, so it must not be used after the ScreenWindow is gone.
NativeParent* ScreenWindow::asOwner() {
    if (!native_->window) return nullptr;
    native_->owner.placer = native_->window;
    return &native_->owner;
}

void ScreenWindow::setTitle(const std::string& text) {
    if (!native_->window) return;
    DefaultFpuControl fpu;
    gtk_window_set_title(GTK_WINDOW(native_->window), toUtf8(text).c_str());
}

void ScreenWindow::present(const Surface& shown) {
    Native& n = *native_;
    BackingPicture& picture = n.area.picture;
    if (!n.window || picture.width <= 0 || picture.height <= 0) return;
    DefaultFpuControl fpu;
    // Null until the area is realized; the picture is taken all the same and only the drawing is
    // skipped.
    GdkWindow* target = gtk_widget_get_window(n.area.widget());
    picture.take(target, shown);
    if (target) picture.show(target);
}

// Uses the same conditions as the early return in present; change both together.
bool ScreenWindow::shows() const {
    const BackingPicture& picture = native_->area.picture;
    return native_->window && picture.width > 0 && picture.height > 0;
}

bool ScreenWindow::clientOrigin(int* x, int* y) const {
    return native_->area.origin(x, y);
}

void ScreenWindow::clientSize(int* width, int* height) const {
    *width = native_->area.picture.width;
    *height = native_->area.picture.height;
}

// Replaces both handlers at once, so a caller changing one must pass the other again.
void ScreenWindow::setInput(std::function<bool(const KeyInput&)> onKey,
                            std::function<void(const PointerInput&)> onPointer) {
    native_->area.onKey = std::move(onKey);
    native_->area.onPointer = std::move(onPointer);
}

void ScreenWindow::setPointerShape(int shape) {
    native_->area.setPointerShape(shape);
}

void ScreenWindow::movePointer(int x, int y) {
    native_->area.warpPointer(x, y);
}

void ScreenWindow::setActivation(std::function<void(bool)> onActivation) {
    native_->onActivation = std::move(onActivation);
}

void ScreenWindow::minimize() {
    if (!native_->window) return;
    DefaultFpuControl fpu;
    gtk_window_iconify(GTK_WINDOW(native_->window));
    // Sends the request now instead of leaving it in the output buffer until the next flush.
    gdk_display_flush(gdk_display_get_default());
}

bool displayPointer(int* x, int* y) {
    // On failure x and y are left as they were.
    if (!startGtk()) return false;
    DefaultFpuControl fpu;
    GdkDisplay* display = gdk_display_get_default();
    gdk_device_get_position(gdk_seat_get_pointer(gdk_display_get_default_seat(display)), nullptr, x, y);
    return true;
}

void moveDisplayPointer(int x, int y) {
    if (!startGtk()) return;
    DefaultFpuControl fpu;
    GdkDisplay* display = gdk_display_get_default();
    gdk_device_warp(gdk_seat_get_pointer(gdk_display_get_default_seat(display)), gdk_screen_get_default(), x, y);
    gdk_display_flush(display);
}

}  // namespace host::gui
