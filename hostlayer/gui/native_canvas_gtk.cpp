#include <gtk/gtk.h>

#include <cstring>

#include "hostlayer/base/fpu_guard.h"
#include "hostlayer/gui/gtk_startup.h"
#include "hostlayer/gui/native_canvas.h"

namespace host::gui {

struct CanvasSignals {
    static void paint(NativeCanvas* c, cairo_t* cr) {
        if (c->backing_.empty()) return;
        cairo_surface_t* image =
            cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(c->backing_.data()),
                                                CAIRO_FORMAT_RGB24, c->width_, c->height_, c->width_ * 4);
        cairo_set_source_surface(cr, image, 0, 0);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_paint(cr);
        cairo_surface_destroy(image);
    }
    static gboolean draw(GtkWidget*, cairo_t* cr, NativeCanvas* c) {
        paint(c, cr);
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
    width_ = width < 0 ? 0 : width;
    height_ = height < 0 ? 0 : height;
    backing_.clear();
    NativeGadget::place(x, y, width, height);
}

void NativeCanvas::present(const uint32_t* pixels, int width, int height, int pitch) {
    if (!widget_ || width_ <= 0 || height_ <= 0 || width <= 0 || height <= 0) return;
    DefaultFpuControl fpu;
    GdkWindow* target = gtk_widget_get_window(widget_);
    if (!target || !gtk_widget_is_drawable(widget_)) return;
    if (gdk_window_get_state(gtk_widget_get_window(gtk_widget_get_toplevel(widget_))) & GDK_WINDOW_STATE_ICONIFIED)
        return;
    backing_.resize(static_cast<size_t>(width_) * height_);
    for (int y = 0; y < height_; ++y) {
        const int sy = static_cast<int>(int64_t{y} * height / height_);
        const auto* row = reinterpret_cast<const uint32_t*>(reinterpret_cast<const uint8_t*>(pixels) +
                                                            static_cast<intptr_t>(sy) * pitch);
        uint32_t* out = &backing_[static_cast<size_t>(y) * width_];
        if (width == width_) std::memcpy(out, row, static_cast<size_t>(width) * 4);
        else
            for (int x = 0; x < width_; ++x) out[x] = row[int64_t{x} * width / width_];
    }
    cairo_t* cr = gdk_cairo_create(target);
    CanvasSignals::paint(this, cr);
    cairo_destroy(cr);
    gdk_display_sync(gdk_display_get_default());
}

}  // namespace host::gui
