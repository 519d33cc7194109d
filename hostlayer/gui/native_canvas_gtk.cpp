/*
 * Joins the gadget interface to a PictureArea, which supplies the widget, the backing picture and
 * the input callbacks. The size that place stores decides whether present does anything, so a
 * picture is taken only after a non-empty placement. Pointer shape, pointer moves and input
 * callbacks pass straight to the area.
 */
#include <gtk/gtk.h>

#include "hostlayer/base/fpu_guard.h"
#include "hostlayer/gui/native_canvas.h"
#include "hostlayer/gui/picture_gtk.h"

namespace host::gui {

// The base class is initialised before the member, so area->widget() is read before the pointer is
// moved away.
NativeCanvas::NativeCanvas(std::unique_ptr<PictureArea> area, NativeParent* parent)
    : NativeGadget(area->widget(), parent), area_(std::move(area)) {}

// Defined here, where PictureArea is a complete type, as unique_ptr needs to delete it.
NativeCanvas::~NativeCanvas() = default;

std::unique_ptr<NativeCanvas> NativeCanvas::create(NativeParent* parent) {
    return std::unique_ptr<NativeCanvas>(new NativeCanvas(std::make_unique<PictureArea>(true), parent));
}

void NativeCanvas::place(int x, int y, int width, int height) {
    BackingPicture& picture = area_->picture;
    // A negative size is stored as 0, which makes present return early.
    picture.width = width < 0 ? 0 : width;
    picture.height = height < 0 ? 0 : height;
    picture.clear();
    NativeGadget::place(x, y, width, height);
}

void NativeCanvas::present(const Surface& shown) {
    BackingPicture& picture = area_->picture;
    if (!widget_ || picture.width <= 0 || picture.height <= 0) return;
    DefaultFpuControl fpu;
    GdkWindow* target = gtk_widget_get_window(widget_);
    // A minimised window shows nothing; one not yet on the screen paints the
    // picture when it gets there.
    if (target && gtk_widget_is_drawable(widget_) &&
        (gdk_window_get_state(gtk_widget_get_window(gtk_widget_get_toplevel(widget_))) & GDK_WINDOW_STATE_ICONIFIED))
        return;
    const bool drawable = target && gtk_widget_is_drawable(widget_);
    // Without a drawable window the picture is still taken, with a null target, but not shown.
    picture.take(drawable ? target : nullptr, shown);
    if (drawable) picture.show(target);
}

void NativeCanvas::setPointerShape(int shape) {
    area_->setPointerShape(shape);
}

void NativeCanvas::movePointer(int x, int y) {
    area_->warpPointer(x, y);
}

void NativeCanvas::setInput(std::function<bool(const KeyInput&)> onKey,
                            std::function<void(const PointerInput&)> onPointer) {
    area_->onKey = std::move(onKey);
    area_->onPointer = std::move(onPointer);
}

}  // namespace host::gui
