// Canvases of the DirectDraw configuration: a child gadget that shows a
// DirectDraw graphics, with its driver and the canvas commands.
#include "guiruntime/graphics/directdraw/win32dd_graphics.h"
#include "guiruntime/graphics/k2d_buffer.h"
#include "guiruntime/graphics/krcanvas.h"
#include "guiruntime/graphics/window_canvas.h"
#include "shared/run/command_thunk.h"

namespace {

// Made once at the size of the moment; later flips stretch it.
class Win32DDCanvas final : public Win32Canvas {
public:
    using Win32Canvas::Win32Canvas;
    // The wait flag is not used, so FlipCanvas presents at once with or without vwait.
    void flip(bool) override {
        auto* g = static_cast<Win32DDGraphics*>(graphics_.get());
        // A missing or lost surface is passed over; nothing is made again here.
        if (g && g->surface()) presentGraphics();
    }

protected:
    KRGraphics* makeGraphics(int32_t w, int32_t h) override {
        return new Win32DDGraphics(w, h, Win32DDGraphics::kVideo);
    }
};

// The shape must be set before graphics() is first asked for, because the picture is made at the
// canvas's size of that moment and is not resized later.
int createCanvas(int x, int y, int width, int height, int groupHandle, int style) {
    KRGroup* group = castHandle<KRGroup>(groupHandle, "Group Gadget");
    // The group is cast before this test, so its handle is looked at even when no driver is
    // current.
    if (!currentCanvasDriver()) return 0;
    KRCanvas* canvas = currentCanvasDriver()->createCanvas(group, style);
    canvas->setShape(x, y, width, height);
    canvas->setVisible(true);
    canvas->captureLayoutBasis();
    KRGraphics* g = canvas->graphics();
    // The buffer hangs on the canvas as a dependant, which is where canvasBuffer finds it again.
    canvas->addDependant(new K2DBuffer(g));
    // Opaque black is drawn, shown and drawn again, so both the window and the buffer the program
    // gets start out black.
    g->fill(0, 0, g->width, g->height, 0xFF000000);
    canvas->flip(false);
    g->fill(0, 0, g->width, g->height, 0xFF000000);
    return handleOf(canvas);
}

int canvasBuffer(int handle) {
    return castCanvas(handle, "Canvas Gadget")->findDependant(bufferQueryId());
}

void flipCanvas(int handle, int vwait) {
    castCanvas(handle, "Canvas Gadget")->flip(vwait != 0);
}

}  // namespace

KRModule& win32DDCanvasDriverModule() {
    static Win32CanvasDriver<Win32DDCanvas> driver("Win32DDCanvasDriver", "DirectDraw");
    return driver;
}

void registerCanvasCommands(SymbolAdder add) {
    registerCommand<createCanvas>(add, "%CreateCanvas%x%y%width%height%group%style=0");
    registerCommand<canvasBuffer>(add, "%CanvasBuffer%canvas");
    registerCommand<flipCanvas>(add, "FlipCanvas%canvas%vwait=0");
}
