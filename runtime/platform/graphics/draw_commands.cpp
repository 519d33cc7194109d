// Drawing commands on the current buffer, colours, fonts and text, movies.
#include "runtime/core/lang/krstr.h"
#include "shared/run/errors.h"
#include "runtime/platform/graphics/graphics_state.h"
#include "runtime/platform/graphics/gxcanvas.h"
#include "runtime/platform/graphics/gxfont.h"
#include "runtime/platform/graphics/gxgraphics.h"
#include "runtime/platform/graphics/gxmovie.h"
#include "runtime/platform/gxruntime/gxruntime.h"
#include "shared/run/command_thunk.h"

namespace {

GraphicsState& g = graphicsState;

// The channels are not masked: a value above 255 carries into the next one.
uint32_t compose(int red, int green, int blue) {
    return static_cast<uint32_t>(((red << 8 | green) << 8) | blue);
}

void origin(int x, int y) {
    g.buffer->setOrigin(x, y);
}

void viewport(int x, int y, int w, int h) {
    g.buffer->setViewport(x, y, w, h);
}

void color(int red, int green, int blue) {
    g.color = compose(red, green, blue);
    g.buffer->setColor(g.color);
}

void getColor(int x, int y) {
    g.color = g.buffer->getPixel(x, y);
    g.buffer->setColor(g.color);
}

int colorRed() {
    return (g.buffer->getColor() >> 16) & 255;
}

int colorGreen() {
    return (g.buffer->getColor() >> 8) & 255;
}

int colorBlue() {
    return g.buffer->getColor() & 255;
}

void clsColor(int red, int green, int blue) {
    g.clsColor = compose(red, green, blue);
    g.buffer->setClsColor(g.clsColor);
}

void cls() {
    g.buffer->cls();
}

void plot(int x, int y) {
    g.buffer->plot(x, y);
}

void line(int x1, int y1, int x2, int y2) {
    g.buffer->line(x1, y1, x2, y2);
}

void rect(int x, int y, int w, int h, int solid) {
    g.buffer->rect(x, y, w, h, solid != 0);
}

void oval(int x, int y, int w, int h, int solid) {
    g.buffer->oval(x, y, w, h, solid != 0);
}

void text(int x, int y, krStr* str, int centreX, int centreY) {
    const std::string s = krStr::take(str);
    if (centreX) x -= g.font->getWidth(s) / 2;
    if (centreY) y -= g.font->getHeight() / 2;
    g.buffer->text(x, y, s);
}

void copyRect(int sx, int sy, int w, int h, int dx, int dy, int srcBuffer, int destBuffer) {
    gxCanvas* src = bufferArg(srcBuffer);
    gxCanvas* dest = bufferArg(destBuffer);
    if (src && dest) dest->blit(dx, dy, src, sx, sy, w, h, true);
}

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

int fontWidth() {
    return g.font->getMaxWidth();
}

int fontHeight() {
    return g.font->getHeight();
}

int stringWidth(krStr* str) {
    return g.font->getWidth(krStr::take(str));
}

int stringHeight(krStr* str) {
    krStr::take(str);
    return g.font->getHeight();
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
    registerCommand<origin>(add, "Origin%x%y");
    registerCommand<viewport>(add, "Viewport%x%y%width%height");
    registerCommand<color>(add, "Color%red%green%blue");
    registerCommand<getColor>(add, "GetColor%x%y");
    registerCommand<colorRed>(add, "%ColorRed");
    registerCommand<colorGreen>(add, "%ColorGreen");
    registerCommand<colorBlue>(add, "%ColorBlue");
    registerCommand<clsColor>(add, "ClsColor%red%green%blue");
    registerCommand<setFont>(add, "SetFont%font");
    registerCommand<cls>(add, "Cls");
    registerCommand<plot>(add, "Plot%x%y");
    registerCommand<line>(add, "Line%x1%y1%x2%y2");
    registerCommand<rect>(add, "Rect%x%y%width%height%solid=1");
    registerCommand<oval>(add, "Oval%x%y%width%height%solid=1");
    registerCommand<text>(add, "Text%x%y$text%centre_x=0%centre_y=0");
    registerCommand<copyRect>(add,
                              "CopyRect%source_x%source_y%width%height%dest_x%dest_y%src_buffer=0%dest_buffer=0");
    registerCommand<loadFont>(add, "%LoadFont$fontname%height=12%bold=0%italic=0%underline=0");
    registerCommand<freeFont>(add, "FreeFont%font");
    registerCommand<fontWidth>(add, "%FontWidth");
    registerCommand<fontHeight>(add, "%FontHeight");
    registerCommand<stringWidth>(add, "%StringWidth$string");
    registerCommand<stringHeight>(add, "%StringHeight$string");
    registerCommand<openMovie>(add, "%OpenMovie$file");
    registerCommand<drawMovie>(add, "%DrawMovie%movie%x=0%y=0%w=-1%h=-1");
    registerCommand<movieWidth>(add, "%MovieWidth%movie");
    registerCommand<movieHeight>(add, "%MovieHeight%movie");
    registerCommand<moviePlaying>(add, "%MoviePlaying%movie");
    registerCommand<closeMovie>(add, "CloseMovie%movie");
    registerCommand<showPointer>(add, "ShowPointer");
    registerCommand<hidePointer>(add, "HidePointer");
}
