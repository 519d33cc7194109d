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

class Win32GLCanvasDriver final : public KRCanvasDriver {
public:
    Win32GLCanvasDriver() { init("Win32GLCanvasDriver", "Canvas", "OpenGL"); }
    KRCanvas* createCanvas(KRGroup* group, int32_t style) override { return new Win32GLCanvas(group, style); }
};

}  // namespace

KRModule& win32GLCanvasDriverModule() {
    static Win32GLCanvasDriver driver;
    return driver;
}
