// Drawing commands on the current buffer, colours, the current font and text.
#include "runtime/core/lang/krstr.h"
#include "runtime/platform/graphics/graphics2d_binding.h"
#include "shared/run/command_thunk.h"

namespace {

GraphicsState& g = graphicsState;

void showPointer() {
    graphicsHost().setPointerVisible(true);
}

void hidePointer() {
    graphicsHost().setPointerVisible(false);
}

}  // namespace

// A handle that the check turns down leaves the current font unchanged. Otherwise the font is set
// in the shared state and on the current buffer; both must be updated, or the two would disagree
// about which font is in use.
void MainGraphics2D::setFont(int handle) {
    gxFont* font = g.gfx->fonts().check(handle, "Font does not exist");
    if (!font) return;
    g.font = font;
    g.buffer->setFont(font);
}

// Links the font and movie commands as well, so whoever calls this must not link those again.
void linkDrawCommands(SymbolAdder add) {
    using G = Graphics2DGroup;
    registerGraphics2D<MainGraphics2D>(
        add, {G::originViewport, G::color, G::getColor, G::clsColor, G::setFont, G::shapes, G::copyRect});
    linkFontCommands(add);
    linkMovieCommands(add);
    registerCommand<showPointer>(add, "ShowPointer");
    registerCommand<hidePointer>(add, "HidePointer");
}
