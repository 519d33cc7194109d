// Drawing commands on the current buffer, colours, the current font and text.
#include "runtime/core/lang/krstr.h"
#include "shared/run/errors.h"
#include "runtime/platform/graphics/graphics_state.h"
#include "runtime/platform/graphics/gxcanvas.h"
#include "runtime/platform/graphics/gxfont.h"
#include "runtime/platform/graphics/gxgraphics.h"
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

void setFont(int handle) {
    gxFont* font = g.gfx->fonts().check(handle, "Font does not exist");
    if (!font) return;
    g.font = font;
    g.buffer->setFont(font);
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
    linkFontCommands(add);
    linkMovieCommands(add);
    registerCommand<showPointer>(add, "ShowPointer");
    registerCommand<hidePointer>(add, "HidePointer");
}
