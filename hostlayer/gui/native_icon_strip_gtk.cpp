// Icon strips as one GDK pixbuf cut into icons.
#include <gtk/gtk.h>

#include "hostlayer/base/fpu_guard.h"
#include "hostlayer/gui/gtk_startup.h"
#include "hostlayer/gui/native_icon_strip.h"

namespace host::gui {

// Whole icons only: a 50 by 16 picture gives 3 icons, and its last 2 columns belong to none.
NativeIconStrip::NativeIconStrip(const uint32_t* argb, int width, int height, int pitch)
    : count_(height > 0 ? width / height : 0), size_(height) {
    // Without a display `count_` and `size_` still hold, but `strip_` stays null.
    if (count_ <= 0 || !startGtk()) return;
    DefaultFpuControl fpu;
    strip_ = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, width, height);
    guchar* pixels = gdk_pixbuf_get_pixels(strip_);
    const int stride = gdk_pixbuf_get_rowstride(strip_);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // `pitch` counts pixels while `stride` counts bytes, and rows may be padded.
            const uint32_t c = argb[y * pitch + x];
            guchar* p = pixels + y * stride + x * 4;
            // A pixbuf stores bytes as R, G, B, A: 0x80FF4000 becomes FF 40 00 80.
            p[0] = static_cast<guchar>(c >> 16), p[1] = static_cast<guchar>(c >> 8);
            p[2] = static_cast<guchar>(c), p[3] = static_cast<guchar>(c >> 24);
        }
    }
}

NativeIconStrip::~NativeIconStrip() {
    if (!strip_) return;
    DefaultFpuControl fpu;
    g_object_unref(strip_);
}

GdkPixbuf* NativeIconStrip::icon(int index) const {
    if (!strip_ || index < 0 || index >= count_) return nullptr;
    DefaultFpuControl fpu;
    // The icon shares the strip's pixels and keeps them alive, even after the strip object is
    // gone.
    return gdk_pixbuf_new_subpixbuf(strip_, index * size_, 0, size_, size_);
}

}  // namespace host::gui
