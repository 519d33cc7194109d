#pragma once
// The backing picture of screen windows and canvases: rows stretched to the
// widget's size, painted and pushed to the X window at once.
#include <cstdint>
#include <vector>

typedef struct _cairo cairo_t;
typedef struct _GdkWindow GdkWindow;

namespace host::gui {

struct BackingPicture {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;  // 0x00RRGGBB

    // Takes the picture's rows, stretched by nearest pixel to width x height.
    void take(const uint32_t* rows, int rowsWidth, int rowsHeight, int pitch);
    void paint(cairo_t* cr) const;
    // Paints into the window now and waits until the X server has it.
    void show(GdkWindow* window) const;
};

}  // namespace host::gui
