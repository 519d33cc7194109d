// Canvases of the "Native" configuration: a DIB shown in a child window.
#include "guiruntime/graphics/native/gdi_graphics.h"
#include "guiruntime/graphics/window_canvas.h"

namespace {

class Win32GDICanvas final : public Win32Canvas {
public:
    using Win32Canvas::Win32Canvas;
    void flip(bool) override {
        presentGraphics();
    }

protected:
    KRGraphics* makeGraphics(int32_t w, int32_t h) override { return new Win32GDIGraphics(w, h, 24); }
};

}  // namespace

KRModule& win32GDICanvasDriverModule() {
    static Win32CanvasDriver<Win32GDICanvas> driver("Win32GDICanvasDriver", "Native");
    return driver;
}
