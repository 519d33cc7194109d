/* Text in several faces, styles and colours, some of it cut at the screen's
 * edges and at a viewport, drawn twice (the second time from glyphs drawn
 * before); prints how many pixels are lit and a hash of the whole screen
 * after each drawing. The driver is the one the test names
 * (useTestGfxDriver). */
#include "korvo_graphics.h"

enum { kWidth = 220, kHeight = 100 };

static int plain, bold, italic, mono;

static void drawText(void) {
    _fcls();
    _fcolor(255, 255, 160);
    _fsetfont(plain);
    _ftext(2, 2, T("Ag W\x80 \xff\x85 jy|"), 0, 0);
    _fcolor(40, 200, 255);
    _fsetfont(bold);
    _ftext(-5, 24, T("Bold, cut at the left"), 0, 0);
    _fviewport(0, 0, 150, kHeight);
    _fcolor(255, 80, 80);
    _fsetfont(italic);
    _ftext(10, 44, T("Italic underlined, cut"), 0, 0);
    _fviewport(0, 0, kWidth, kHeight);
    _fcolor(200, 200, 200);
    _fsetfont(mono);
    _ftext(kWidth / 2, 78, T("Centred\ttext"), 1, 1);
    _ftext(150, kHeight - 6, T("past the bottom"), 0, 0);
}

static void printPixels(void) {
    unsigned hash = 2166136261u;
    int lit = 0;
    _flockbuffer(0);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const unsigned rgb = (unsigned)_freadpixelfast(x, y, 0) & 0xFFFFFF;
            lit += rgb != 0;
            hash = (hash ^ rgb) * 16777619u;
        }
    _funlockbuffer(0);
    printInt("lit=", lit);
    printInt("hash=", (int)hash);
}

void __MAIN(void) {
    useTestGfxDriver();
    _fgraphics(kWidth, kHeight, 32, 2);
    _fclscolor(0, 0, 0);
    plain = _floadfont(T("Arial"), 18, 0, 0, 0);
    bold = _floadfont(T("Arial"), 16, 1, 0, 0);
    italic = _floadfont(T("Times New Roman"), 20, 0, 1, 1);
    mono = _floadfont(T("Courier New"), -13, 0, 0, 0);
    drawText();
    printPixels();
    drawText();
    printPixels();
    _fendgraphics();
}
