/* The drawing of the 2D driver on a windowed screen (no display needed):
 * each line counts the pixels of one colour in a region after one drawing.
 * The driver is the one the test names (useTestGfxDriver). */
#include "korvo_graphics.h"

#define RED 0xFFFF0000
#define BLACK 0xFF000000

static int countIn(int x0, int y0, int x1, int y1, int color) {
    int n = 0;
    _flockbuffer(0);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (_freadpixelfast(x, y, 0) == color) ++n;
    _funlockbuffer(0);
    return n;
}

static int count(int color) {
    return countIn(0, 0, 100, 80, color);
}

static void clear(void) {
    _fviewport(0, 0, 100, 80);
    _fcls();
}

/* Lit pixels that have no mirror image across the box's middle lines. */
static int asymmetric(int x, int y, int w, int h) {
    int n = 0;
    _flockbuffer(0);
    for (int yy = 0; yy < 80; ++yy)
        for (int xx = 0; xx < 100; ++xx) {
            if (_freadpixelfast(xx, yy, 0) != (int)RED) continue;
            if (xx < x || xx >= x + w || yy < y || yy >= y + h) ++n;
            else if (_freadpixelfast(2 * x + w - 1 - xx, yy, 0) != (int)RED) ++n;
            else if (_freadpixelfast(xx, 2 * y + h - 1 - yy, 0) != (int)RED) ++n;
        }
    _funlockbuffer(0);
    return n;
}

/* The corners of the box around every red pixel, each as x * 1000 + y. */
static void printBox(const char* topLeft, const char* bottomRight) {
    int x0 = 100, y0 = 80, x1 = -1, y1 = -1;
    _flockbuffer(0);
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 100; ++x)
            if (_freadpixelfast(x, y, 0) == (int)RED) {
                if (x < x0) x0 = x;
                if (y < y0) y0 = y;
                if (x > x1) x1 = x;
                if (y > y1) y1 = y;
            }
    _funlockbuffer(0);
    printInt(topLeft, x0 * 1000 + y0);
    printInt(bottomRight, x1 * 1000 + y1);
}

void __MAIN(void) {
    useTestGfxDriver();
    _fgraphics(100, 80, 32, 2);
    _fcolor(255, 0, 0);
    printInt("format=", _fgraphicsformat());

    clear(), _frect(10, 10, 5, 4, 1);
    printInt("solid=", count(RED));
    printInt("solid_inside=", countIn(10, 10, 15, 14, RED));
    clear(), _frect(10, 10, 5, 4, 0);
    printInt("outline=", count(RED));
    printBox("outline_top_left=", "outline_bottom_right=");
    clear(), _frect(10, 10, 0, 4, 1);
    printInt("zero_width=", count(RED));
    clear(), _frect(10, 10, 1, 6, 0);
    printInt("one_wide_outline=", count(RED));
    clear(), _frect(-5, -5, 10, 10, 1);
    printInt("rect_clipped=", count(RED));
    clear(), _fviewport(10, 10, 20, 20), _frect(0, 0, 100, 80, 1);
    printInt("viewport_rect=", count(RED));

    clear(), _fline(5, 5, 5, 5);
    printInt("point_line=", count(RED));
    clear(), _fline(0, 0, 9, 3);
    printInt("shallow_line=", count(RED));
    printInt("shallow_end=", _freadpixel(9, 3, 0) == (int)RED);
    clear(), _fline(2, 0, 5, 12);
    printInt("steep_line=", count(RED));
    clear(), _fviewport(10, 10, 50, 40), _fline(-20, 30, 200, 30);
    printInt("cut_line=", count(RED));
    printInt("cut_line_inside=", countIn(10, 30, 60, 31, RED));
    clear(), _fviewport(10, 10, 50, 40), _fline(0, 0, 5, 70);
    printInt("outside_line=", count(RED));
    clear(), _fviewport(10, 10, 50, 40), _fline(0, 0, 79, 79);
    printInt("diagonal_cut=", count(RED));
    /* A slope whose end points the viewport cuts: the tens tell (52, 43),
     * a pixel of the whole line, the units (52, 44), one of the line
     * between the cut end points. */
    clear(), _fviewport(50, 10, 40, 40), _fline(45, 48, 95, 14);
    printInt("cut_slope=", 10 * (_freadpixel(52, 43, 0) == (int)RED) + (_freadpixel(52, 44, 0) == (int)RED));

    clear(), _foval(0, 0, 1, 1, 1);
    printInt("tiny_oval=", count(RED));
    printInt("tiny_oval_at_origin=", _freadpixel(0, 0, 0) == (int)RED);
    clear(), _foval(20, 20, 31, 21, 1);
    printInt("oval_asymmetric=", asymmetric(20, 20, 31, 21));
    printInt("oval_some=", count(RED) > 300);
    printBox("oval_top_left=", "oval_bottom_right=");
    clear(), _foval(20, 20, 31, 21, 0);
    printInt("outline_oval_asymmetric=", asymmetric(20, 20, 31, 21));
    printInt("outline_oval_some=", count(RED) > 40);

    clear(), _fviewport(30, 30, 20, 10), _ftext(22, 26, T("WWWWWW"), 0, 0);
    printInt("text_outside_viewport=", count(RED) - countIn(30, 30, 50, 40, RED));
    printInt("text_inside=", countIn(30, 30, 50, 40, RED) > 10);
    clear(), _ftext(5, 5, T("Hg"), 0, 0);
    int textW = _fstringwidth(T("Hg")), textH = _fstringheight(T("Hg"));
    printInt("text_outside_box=", count(RED) - countIn(5, 5, 5 + textW, 5 + textH, RED));
    printInt("text_in_box=", countIn(5, 5, 5 + textW, 5 + textH, RED) > 10);

    /* A 20 x 20 image whose column c holds red c * 10: blitted at x = -10,
     * column 0 of the buffer shows column 10. */
    int image = _fcreateimage(20, 20, 1, 2);
    int previous = _fsetbuffer(_fimagebuffer(image, 0));
    for (int c = 0; c < 20; ++c) {
        _fcolor(c * 10, 0, 0);
        _frect(c, 0, 1, 20, 1);
    }
    _fsetbuffer(previous);
    clear(), _fdrawblock(image, -10, 0, 0);
    printInt("blit_column0=", _freadpixel(0, 5, 0) & 0xFFFFFF);
    printInt("blit_column9=", _freadpixel(9, 5, 0) & 0xFFFFFF);
    printInt("blit_column10=", _freadpixel(10, 5, 0) & 0xFFFFFF);
    _fendgraphics();
}
