#include <gtk/gtk.h>

#include <cstring>
#include <vector>

#include "hostlayer/base/fpu_guard.h"
#include "hostlayer/gui/gtk_startup.h"
#include "hostlayer/gui/picture_gtk.h"
#include "hostlayer/gui/screen_window.h"

namespace host::gui {

void BackingPicture::take(const uint32_t* rows, int rowsWidth, int rowsHeight, int pitch) {
    pixels.resize(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        const int sy = static_cast<int>(int64_t{y} * rowsHeight / height);
        const auto* row = reinterpret_cast<const uint32_t*>(reinterpret_cast<const uint8_t*>(rows) +
                                                            static_cast<intptr_t>(sy) * pitch);
        uint32_t* out = &pixels[static_cast<size_t>(y) * width];
        if (rowsWidth == width) {
            std::memcpy(out, row, static_cast<size_t>(width) * 4);
            continue;
        }
        for (int x = 0; x < width; ++x) out[x] = row[int64_t{x} * rowsWidth / width];
    }
}

void BackingPicture::paint(cairo_t* cr) const {
    if (pixels.empty()) return;
    cairo_surface_t* image = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(const_cast<uint32_t*>(pixels.data())), CAIRO_FORMAT_RGB24, width, height,
        width * 4);
    cairo_set_source_surface(cr, image, 0, 0);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_surface_destroy(image);
}

void BackingPicture::show(GdkWindow* window) const {
    cairo_t* cr = gdk_cairo_create(window);
    paint(cr);
    cairo_destroy(cr);
    gdk_display_sync(gdk_display_get_default());
}

struct ScreenWindow::Native {
    GtkWidget* window = nullptr;
    GtkWidget* area = nullptr;
    BackingPicture picture;  // the client area, as shown
    int pointerX = 0, pointerY = 0;

    static gboolean draw(GtkWidget*, cairo_t* cr, Native* n) {
        n->picture.paint(cr);
        return TRUE;
    }
    static gboolean motion(GtkWidget*, GdkEventMotion* event, Native* n) {
        n->pointerX = static_cast<int>(event->x);
        n->pointerY = static_cast<int>(event->y);
        return FALSE;
    }
    static gboolean deleteEvent(GtkWidget*, GdkEvent*, Native*) {
        return TRUE;  // a screen window is never closed by the user
    }
};

bool screenSize(int* width, int* height) {
    if (!startGtk()) return false;
    DefaultFpuControl fpu;
    GdkScreen* screen = gdk_screen_get_default();
    if (!screen) return false;
    *width = gdk_screen_get_width(screen);
    *height = gdk_screen_get_height(screen);
    return true;
}

std::unique_ptr<ScreenWindow> ScreenWindow::create(bool fullScreen, int x, int y, int width, int height) {
    std::unique_ptr<ScreenWindow> w(new ScreenWindow);
    w->native_ = std::make_unique<Native>();
    Native& n = *w->native_;
    if (fullScreen) {
        x = y = 0;
        if (!screenSize(&width, &height)) width = height = 0;
    }
    n.picture.width = width > 0 ? width : 0;
    n.picture.height = height > 0 ? height : 0;
    if (!startGtk()) return w;
    DefaultFpuControl fpu;
    n.window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    g_object_ref_sink(n.window);
    gtk_window_set_resizable(GTK_WINDOW(n.window), FALSE);
    if (fullScreen) gtk_window_set_decorated(GTK_WINDOW(n.window), FALSE);
    n.area = gtk_drawing_area_new();
    gtk_widget_set_size_request(n.area, n.picture.width, n.picture.height);
    gtk_widget_add_events(n.area, GDK_POINTER_MOTION_MASK);
    gtk_container_add(GTK_CONTAINER(n.window), n.area);
    g_signal_connect(n.area, "draw", G_CALLBACK(Native::draw), &n);
    g_signal_connect(n.area, "motion-notify-event", G_CALLBACK(Native::motion), &n);
    g_signal_connect(n.window, "delete-event", G_CALLBACK(Native::deleteEvent), &n);
    gtk_window_move(GTK_WINDOW(n.window), x, y);
    gtk_widget_show_all(n.window);
    gdk_display_flush(gdk_display_get_default());
    return w;
}

ScreenWindow::~ScreenWindow() {
    if (!native_->window) return;
    DefaultFpuControl fpu;
    gtk_widget_destroy(native_->window);
    g_object_unref(native_->window);
    gdk_display_flush(gdk_display_get_default());
}

void ScreenWindow::setTitle(const std::string& text) {
    if (!native_->window) return;
    DefaultFpuControl fpu;
    gtk_window_set_title(GTK_WINDOW(native_->window), toUtf8(text).c_str());
}

void ScreenWindow::present(const uint32_t* pixels, int width, int height, int pitch) {
    Native& n = *native_;
    if (!n.window || n.picture.width <= 0 || n.picture.height <= 0 || width <= 0 || height <= 0) return;
    n.picture.take(pixels, width, height, pitch);
    DefaultFpuControl fpu;
    if (GdkWindow* target = gtk_widget_get_window(n.area)) n.picture.show(target);
}

bool ScreenWindow::clientOrigin(int* x, int* y) const {
    if (!native_->area) return false;
    DefaultFpuControl fpu;
    GdkWindow* target = gtk_widget_get_window(native_->area);
    if (!target) return false;
    gdk_window_get_origin(target, x, y);
    return true;
}

void ScreenWindow::clientSize(int* width, int* height) const {
    *width = native_->picture.width;
    *height = native_->picture.height;
}

void ScreenWindow::pointer(int* x, int* y) const {
    *x = native_->pointerX;
    *y = native_->pointerY;
}

void ScreenWindow::showPointer(bool visible) {
    if (!native_->area) return;
    DefaultFpuControl fpu;
    GdkWindow* target = gtk_widget_get_window(native_->area);
    if (!target) return;
    GdkCursor* cursor = visible ? nullptr : gdk_cursor_new_for_display(gdk_display_get_default(), GDK_BLANK_CURSOR);
    gdk_window_set_cursor(target, cursor);
    if (cursor) g_object_unref(cursor);
}

void ScreenWindow::movePointer(int x, int y) {
    native_->pointerX = x;
    native_->pointerY = y;
    int ox, oy;
    if (!clientOrigin(&ox, &oy)) return;
    DefaultFpuControl fpu;
    GdkDisplay* display = gdk_display_get_default();
    GdkDevice* device = gdk_seat_get_pointer(gdk_display_get_default_seat(display));
    gdk_device_warp(device, gdk_screen_get_default(), ox + x, oy + y);
}

}  // namespace host::gui
