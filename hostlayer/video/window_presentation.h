#pragma once
// Showing a graphics mode in the runtime window: the window takes the shape
// of the mode (a resizable window, a fixed one centred on the desktop, or a
// borderless window covering the desktop) and pictures are copied into it,
// converted from the surface's layout and stretched to the client size.
#include <cstdint>
#include <memory>

#include "hostlayer/surface/surface.h"

namespace host {

class RuntimeWindow;

enum class WindowShape {
    Scaled,      // resizable; the picture fills the client area
    Fixed,       // client area of the picture's size, centred
    FullScreen,  // borderless and desktop-sized; the picture is stretched
};

struct DesktopSize {
    int width = 0, height = 0, depth = 0;
};

// The size and depth of the desktop (the dummy driver's virtual screen when
// there is no display).
DesktopSize desktopSize();

// The display's refresh rate in Hz; 0 when there is no display or it does
// not tell.
int displayRefreshRate();

class WindowPresentation {
public:
    // Shapes and shows the window for a picture of width x height; null when
    // the window cannot take the shape.
    static std::unique_ptr<WindowPresentation> open(RuntimeWindow& window, WindowShape shape, int width, int height);
    // Hides the window and gives it back its plain form.
    ~WindowPresentation();
    WindowPresentation(const WindowPresentation&) = delete;
    WindowPresentation& operator=(const WindowPresentation&) = delete;

    WindowShape shape() const { return shape_; }
    // The client area's present size.
    void clientSize(int* width, int* height) const;

    // Moves the picture's pixels into the window's own, for a fixed window
    // that shows a picture of the client area's size and layout as it is:
    // drawing into it then needs no copy to be shown. False when the window
    // cannot take it (the picture stays as it was). The picture keeps
    // working after the window changes its pixels (it moves into memory of
    // its own then) and when the presentation goes.
    bool showDirectly(const std::shared_ptr<Surface>& picture);

    // Shows the picture: the one shown directly as it is; any other picture is
    // copied into the client area, through the gamma ramp when one is
    // given.
    void present(const Surface& picture, const GammaRamp* gamma);

private:
    WindowPresentation(RuntimeWindow& window, WindowShape shape) : window_(window), shape_(shape) {}
    // Shows the direct surface; false when the window changed its pixels,
    // after which the surface keeps a copy of its own.
    bool presentDirect();

    RuntimeWindow& window_;
    WindowShape shape_;
    std::weak_ptr<Surface> direct_;
    const Surface* directPicture_ = nullptr;
};

}  // namespace host
