#pragma once
// The client area of screen windows and canvases: a drawing area with a
// backing picture, pushed to the X window at once, that reports its keys and
// pointer and shows a pointer shape of its own.
#include <cstdint>
#include <functional>

#include "hostlayer/gui/native_gadgets.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;
typedef struct _GdkWindow GdkWindow;

namespace host {
class Surface;
}

namespace host::gui {

class BackingPicture {
public:
    BackingPicture() = default;
    ~BackingPicture();
    BackingPicture(const BackingPicture&) = delete;
    BackingPicture& operator=(const BackingPicture&) = delete;

    int width = 0, height = 0;

    // Takes the picture, stretched by nearest pixel to width x height and
    // converted from its layout. Given the window it goes to, the picture is
    // kept in an image made for that window (memory shared with the X server
    // where it offers that), so that showing it copies nothing more.
    void take(GdkWindow* window, const Surface& picture);
    // Forgets the picture, as when the size changes.
    void clear();
    void paint(cairo_t* cr) const;
    // Paints into the window now and waits until the X server has it.
    void show(GdkWindow* window) const;

private:
    cairo_surface_t* image_ = nullptr;  // width x height, 0x00RRGGBB
    bool madeForWindow_ = false;
};

class PictureArea {
public:
    // Without a display there is no widget. With focusOnClick a button
    // pressed over the area gives it the keyboard focus.
    explicit PictureArea(bool focusOnClick);
    ~PictureArea();

    _GtkWidget* widget() const { return widget_; }
    BackingPicture picture;

    // Keys while the area has the focus (true: taken), and the pointer over
    // it. Either may switch to the program, which may free the area.
    std::function<bool(const KeyInput&)> onKey;
    std::function<void(const PointerInput&)> onPointer;

    // 0 hidden, 1 the default arrow, 2 busy, 3 west-east, 4 north-south,
    // 5 north-west to south-east, 6 cross hairs; kept until the area is on
    // the screen.
    void setPointerShape(int shape);
    // Moves the pointer to (x, y) of the area.
    void warpPointer(int x, int y);
    // The area's top-left corner on the display.
    bool origin(int* x, int* y) const;

    PictureArea(const PictureArea&) = delete;
    PictureArea& operator=(const PictureArea&) = delete;

private:
    void showPointerShape();
    _GtkWidget* widget_ = nullptr;
    bool focusOnClick_;
    int pointerShape_ = 1;
    friend struct PictureAreaSignals;
};

}  // namespace host::gui
