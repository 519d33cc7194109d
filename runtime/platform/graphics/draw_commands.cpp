// Drawing commands on the current buffer, colours, the current font and text.
#include "runtime/core/lang/krstr.h"
#include "runtime/platform/graphics/graphics2d_binding.h"
#include "shared/run/command_thunk.h"

namespace {

using Cmd = MainGraphics2DCommands;
GraphicsState& g = graphicsState;

void setFont(int handle) {
    gxFont* font = g.gfx->fonts().check(handle, "Font does not exist");
    if (!font) return;
    g.font = font;
    g.buffer->setFont(font);
}

void showPointer() {
    graphicsHost().setPointerVisible(true);
}

void hidePointer() {
    graphicsHost().setPointerVisible(false);
}

}  // namespace

void linkDrawCommands(SymbolAdder add) {
    registerCommand<Cmd::origin>(add, "Origin%x%y");
    registerCommand<Cmd::viewport>(add, "Viewport%x%y%width%height");
    registerCommand<Cmd::color>(add, "Color%red%green%blue");
    registerCommand<Cmd::getColor>(add, "GetColor%x%y");
    registerCommand<Cmd::colorComponent<16>>(add, "%ColorRed");
    registerCommand<Cmd::colorComponent<8>>(add, "%ColorGreen");
    registerCommand<Cmd::colorComponent<0>>(add, "%ColorBlue");
    registerCommand<Cmd::clsColor>(add, "ClsColor%red%green%blue");
    registerCommand<setFont>(add, "SetFont%font");
    registerCommand<Cmd::cls>(add, "Cls");
    registerCommand<Cmd::plot>(add, "Plot%x%y");
    registerCommand<Cmd::line>(add, "Line%x1%y1%x2%y2");
    registerCommand<Cmd::rect>(add, "Rect%x%y%width%height%solid=1");
    registerCommand<Cmd::oval>(add, "Oval%x%y%width%height%solid=1");
    registerCommand<Cmd::text>(add, "Text%x%y$text%centre_x=0%centre_y=0");
    registerCommand<Cmd::copyRect>(add,
                              "CopyRect%source_x%source_y%width%height%dest_x%dest_y%src_buffer=0%dest_buffer=0");
    linkFontCommands(add);
    linkMovieCommands(add);
    registerCommand<showPointer>(add, "ShowPointer");
    registerCommand<hidePointer>(add, "HidePointer");
}
