// Canvases of the "OpenGL" configuration: a context of the canvas's size in
// a child window, whose picture a flip presents.
#include "guiruntime/graphics/opengl/gl_graphics.h"
#include "guiruntime/graphics/window_canvas.h"

namespace {

class Win32GLCanvas final : public Win32Canvas {
public:
    using Win32Canvas::Win32Canvas;
    ~Win32GLCanvas() override {
        if (graphics_) static_cast<Win32GLGraphics*>(graphics_.get())->glContext->presenter = nullptr;
    }
    void flip(bool) override {
        if (graphics_) static_cast<Win32GLGraphics*>(graphics_.get())->glContext->swapBuffers();
    }

protected:
    KRGraphics* makeGraphics(int32_t w, int32_t h) override {
        auto context = adopted(new Win32GLContext(w, h));
        context->presenter = [this, w, h](host::gl::WindowContext& gl) {
            const std::vector<uint32_t>& rows = gl.picture();
            if (!rows.empty()) present(rows.data(), w, h, w * 4);
        };
        return new Win32GLGraphics(w, h, context);
    }
};

}  // namespace

KRModule& win32GLCanvasDriverModule() {
    static Win32CanvasDriver<Win32GLCanvas> driver("Win32GLCanvasDriver", "OpenGL");
    return driver;
}
