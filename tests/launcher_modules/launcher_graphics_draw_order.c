/* Drawing that follows DrawImage and DrawBlock on the back buffer, without a
 * display, under the driver the test names (useTestGfxDriver): each line
 * gives the colour of one pixel where a later drawing meets an earlier image,
 * as the program drew them in order. */
#include "korvo_graphics.h"

#define RED 0xFF0000
#define GREEN 0x00FF00
#define BLUE 0x0000FF

static void printPixel(const char* label, int x, int y) {
    printInt(label, _freadpixel(x, y, 0) & 0xFFFFFF);
}

/* An image of w x h: a black (masked) ring one pixel wide round `color`. */
static int framedImage(int w, int h, int r, int g, int b) {
    int image = _fcreateimage(w, h, 1, 2);
    _fsetbuffer(_fimagebuffer(image, 0));
    _fcolor(r, g, b);
    _frect(1, 1, w - 2, h - 2, 1);
    _fsetbuffer(_fbackbuffer());
    return image;
}

static int redInBox(int x0, int y0, int x1, int y1) {
    int n = 0;
    _flockbuffer(0);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if ((_freadpixelfast(x, y, 0) & 0xFFFFFF) == RED) ++n;
    _funlockbuffer(0);
    return n;
}

void __MAIN(void) {
    useTestGfxDriver();
    _fgraphics(100, 80, 32, 2);
    /* Text once, so that what a font needs for drawing is made before. */
    _ftext(0, 0, T("W"), 0, 0);
    _fclscolor(0, 255, 0);
    _fcls();
    int blue = framedImage(8, 8, 0, 0, 255);
    int changing = framedImage(8, 8, 0, 0, 255);
    int white = framedImage(40, 20, 255, 255, 255);
    /* Set once, so that no change of colour comes between the drawings. */
    _fcolor(255, 0, 0);

    /* A rectangle over an image. */
    _fdrawimage(blue, 10, 10, 0);
    _frect(12, 12, 2, 2, 1);
    printPixel("rect_over_image=", 12, 12);
    printPixel("image_beside_rect=", 15, 15);

    /* A viewport set after an image cuts only what follows. */
    _fdrawimage(blue, 30, 10, 0);
    _fviewport(0, 0, 5, 5);
    _fdrawimage(blue, 40, 10, 0);
    printPixel("image_before_viewport=", 31, 11);
    printPixel("image_after_viewport=", 41, 11);
    _fviewport(0, 0, 100, 80);

    /* The same image masked, then as a block: the block shows its ring. */
    _fdrawimage(blue, 50, 10, 0);
    _fdrawblock(blue, 60, 10, 0);
    printPixel("image_ring=", 50, 10);
    printPixel("block_ring=", 60, 10);

    /* An image masked anew between two draws: each shows its own mask. */
    _fdrawimage(changing, 70, 10, 0);
    _fmaskimage(changing, 0, 0, 255);
    _fdrawimage(changing, 80, 10, 0);
    printPixel("before_mask_change=", 71, 11);
    printPixel("after_mask_change=", 81, 11);
    printPixel("ring_after_mask_change=", 80, 10);

    /* Text over a block of white. */
    _fdrawblock(white, 30, 30, 0);
    _ftext(31, 31, T("WW"), 0, 0);
    printInt("text_over_image=", redInBox(30, 30, 70, 50) > 10);
    _fendgraphics();
    printInt("done=", 1);
}
