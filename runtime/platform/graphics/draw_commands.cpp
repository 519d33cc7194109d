// Drawing commands on the current buffer, colours, fonts and text, movies.
#include "runtime/core/lang/krstr.h"
#include "runtime/platform/graphics/graphics2d_binding.h"
#include "runtime/platform/graphics/gxmovie.h"
#include "shared/run/command_thunk.h"

namespace {

using Cmd = MainGraphics2DCommands;
GraphicsState& g = graphicsState;

// A font the device owns, or null (after "Font does not exist" in debug runs).
gxFont* fontArg(int handle) {
    return g.gfx->fonts().check(handle, "Font does not exist");
}

int loadFont(krStr* name, int height, int bold, int italic, int underline) {
    const std::string face = krStr::take(name);
    const int flags = (bold ? 1 : 0) + (italic ? 2 : 0) + (underline ? 4 : 0);
    return static_cast<int>(reinterpret_cast<intptr_t>(g.gfx->loadFont(face, height, flags)));
}

void setFont(int handle) {
    gxFont* font = fontArg(handle);
    if (!font) return;
    g.font = font;
    g.buffer->setFont(font);
}

void freeFont(int handle) {
    gxFont* font = fontArg(handle);
    if (!font) return;
    if (font == g.font) {
        g.font = g.gfx->getDefaultFont();
        g.buffer->setFont(g.font);
    }
    g.gfx->freeFont(font);
}

int openMovie(krStr* file) {
    return static_cast<int>(reinterpret_cast<intptr_t>(g.gfx->openMovie(krStr::take(file))));
}

// A movie the device opened, or null (after "Movie does not exist" in debug
// runs): a closed movie's handle is never used.
gxMovie* movieArg(int handle) {
    return g.gfx->movies().check(handle, "Movie does not exist");
}

int drawMovie(int handle, int x, int y, int w, int h) {
    int playing = 0;
    if (gxMovie* movie = movieArg(handle)) {
        if (w < 0) w = movie->getWidth();
        if (h < 0) h = movie->getHeight();
        playing = movie->draw(g.buffer, x, y, w, h) ? 1 : 0;
    }
    if (!activeGxRuntime->idle()) runtimeEndQuietly();
    return playing;
}

int movieWidth(int handle) {
    gxMovie* movie = movieArg(handle);
    return movie ? movie->getWidth() : 0;
}

int movieHeight(int handle) {
    gxMovie* movie = movieArg(handle);
    return movie ? movie->getHeight() : 0;
}

int moviePlaying(int handle) {
    gxMovie* movie = movieArg(handle);
    return movie && movie->isPlaying() ? 1 : 0;
}

void closeMovie(int handle) {
    if (gxMovie* movie = movieArg(handle)) g.gfx->closeMovie(movie);
}

void showPointer() {
    activeGxRuntime->setPointerVisible(true);
}

void hidePointer() {
    activeGxRuntime->setPointerVisible(false);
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
    registerCommand<loadFont>(add, "%LoadFont$fontname%height=12%bold=0%italic=0%underline=0");
    registerCommand<freeFont>(add, "FreeFont%font");
    registerCommand<Cmd::fontWidth>(add, "%FontWidth");
    registerCommand<Cmd::fontHeight>(add, "%FontHeight");
    registerCommand<Cmd::stringWidth>(add, "%StringWidth$string");
    registerCommand<Cmd::stringHeight>(add, "%StringHeight$string");
    registerCommand<openMovie>(add, "%OpenMovie$file");
    registerCommand<drawMovie>(add, "%DrawMovie%movie%x=0%y=0%w=-1%h=-1");
    registerCommand<movieWidth>(add, "%MovieWidth%movie");
    registerCommand<movieHeight>(add, "%MovieHeight%movie");
    registerCommand<moviePlaying>(add, "%MoviePlaying%movie");
    registerCommand<closeMovie>(add, "CloseMovie%movie");
    registerCommand<showPointer>(add, "ShowPointer");
    registerCommand<hidePointer>(add, "HidePointer");
}
