#include <gtk/gtk.h>

#include "hostlayer/base/fpu_guard.h"
#include "hostlayer/gui/gtk_startup.h"
#include "hostlayer/gui/native_canvas.h"
#include "hostlayer/gui/picture_gtk.h"

namespace host::gui {

struct CanvasSignals {
    static gboolean draw(GtkWidget*, cairo_t* cr, NativeCanvas* c) {
        c->picture_->paint(cr);
        return TRUE;
    }
    static void send(NativeCanvas* c, PointerInput p) {
        if (auto onPointer = c->onPointer) onPointer(p);
    }
    static gboolean button(GtkWidget*, GdkEventButton* event, NativeCanvas* c) {
        if (event->type != GDK_BUTTON_PRESS && event->type != GDK_BUTTON_RELEASE) return FALSE;
        PointerInput p;
        p.kind = event->type == GDK_BUTTON_PRESS ? PointerInput::Press : PointerInput::Release;
        p.button = event->button == 1 ? 1 : event->button == 3 ? 2 : event->button == 2 ? 3 : 0;
        p.x = static_cast<int>(event->x), p.y = static_cast<int>(event->y);
        if (p.button) send(c, p);
        return TRUE;
    }
    static gboolean motion(GtkWidget*, GdkEventMotion* event, NativeCanvas* c) {
        PointerInput p;
        p.kind = PointerInput::Move;
        p.x = static_cast<int>(event->x), p.y = static_cast<int>(event->y);
        send(c, p);
        return TRUE;
    }
};

NativeCanvas::NativeCanvas(GtkWidget* widget, NativeParent* parent)
    : NativeGadget(widget, parent), picture_(std::make_unique<BackingPicture>()) {}

NativeCanvas::~NativeCanvas() = default;

std::unique_ptr<NativeCanvas> NativeCanvas::create(NativeParent* parent) {
    GtkWidget* area = nullptr;
    if (startGtk()) {
        DefaultFpuControl fpu;
        area = gtk_drawing_area_new();
        gtk_widget_add_events(area, GDK_POINTER_MOTION_MASK | GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK);
    }
    std::unique_ptr<NativeCanvas> canvas(new NativeCanvas(area, parent));
    if (area) {
        DefaultFpuControl fpu;
        g_signal_connect(area, "draw", G_CALLBACK(CanvasSignals::draw), canvas.get());
        g_signal_connect(area, "button-press-event", G_CALLBACK(CanvasSignals::button), canvas.get());
        g_signal_connect(area, "button-release-event", G_CALLBACK(CanvasSignals::button), canvas.get());
        g_signal_connect(area, "motion-notify-event", G_CALLBACK(CanvasSignals::motion), canvas.get());
    }
    return canvas;
}

void NativeCanvas::place(int x, int y, int width, int height) {
    picture_->width = width < 0 ? 0 : width;
    picture_->height = height < 0 ? 0 : height;
    picture_->pixels.clear();
    NativeGadget::place(x, y, width, height);
}

void NativeCanvas::present(const uint32_t* pixels, int width, int height, int pitch) {
    if (!widget_ || picture_->width <= 0 || picture_->height <= 0 || width <= 0 || height <= 0) return;
    DefaultFpuControl fpu;
    GdkWindow* target = gtk_widget_get_window(widget_);
    // A minimised window shows nothing; one not yet on the screen paints the
    // picture when it gets there.
    if (target && gtk_widget_is_drawable(widget_) &&
        (gdk_window_get_state(gtk_widget_get_window(gtk_widget_get_toplevel(widget_))) & GDK_WINDOW_STATE_ICONIFIED))
        return;
    picture_->take(pixels, width, height, pitch);
    if (target && gtk_widget_is_drawable(widget_)) picture_->show(target);
}

}  // namespace host::gui
