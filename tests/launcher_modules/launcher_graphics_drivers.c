/* What differs between the graphics drivers, without a display: the
 * desktop screen, pictures too wide for a texture, and the screen's
 * frame buffer under "OpenGL". The driver is the one the test names
 * (useTestGfxDriver); argument 0 "desktop" asks for a desktop buffer at once,
 * "negative" for a screen of a negative size. */
#include "korvo_graphics.h"

void __MAIN(void) {
    int driver = useTestGfxDriver();
    if (__krStrCompare(argument(0), T("desktop")) == 0) printInt("desktop_buffer=", _fdesktopbuffer() != 0);
    if (__krStrCompare(argument(0), T("negative")) == 0) _fgraphics(-5, -5, 0, 2);

    /* "Native" has a desktop screen without a graphics, "OpenGL" none. */
    if (driver == 1) printInt("width_without_mode=", _fgraphicswidth());
    if (driver == 2) printInt("desktop_buffer=", _fdesktopbuffer());
    _fendgraphics();

    _fgraphics(64, 48, 0, 2);
    /* Text that begins left of the screen still shows its part inside, and
     * pixels written after it read back. */
    _fcolor(255, 255, 255);
    _ftext(-3, 0, T("WWW"), 0, 0);
    _fwritepixel(60, 40, 0xFF123456, 0);
    printInt("pixel_after_text=", _freadpixel(60, 40, 0) & 0xFFFFFF);
    int lit = 0;
    for (int x = 0; x < 20; ++x)
        for (int y = 0; y < 20; ++y) lit += (_freadpixel(x, y, 0) & 0xFFFFFF) == 0xFFFFFF;
    printInt("text_from_outside=", lit > 5);

    /* A picture wider than any texture is still drawn, by software (the
     * surfaces of "DirectDraw" end at 16384 pixels). */
    if (driver == 3) {
        _fendgraphics();
        printInt("done=", 1);
        return;
    }
    int wide = _fcreateimage(20000, 2, 1, 0);
    int previous = _fsetbuffer(_fimagebuffer(wide, 0));
    _fcolor(0, 200, 0);
    _frect(0, 0, 20000, 2, 1);
    _fcolor(0, 0, 200);
    _frect(19990, 0, 10, 2, 1);
    _fsetbuffer(previous);
    _fdrawblock(wide, -19980, 10, 0);
    printInt("wide_green=", _freadpixel(5, 10, 0) & 0xFFFFFF);
    printInt("wide_blue=", _freadpixel(15, 11, 0) & 0xFFFFFF);
    printInt("wide_beyond=", _freadpixel(25, 10, 0) & 0xFFFFFF);
    _fendgraphics();
    _fendgraphics();
    printInt("done=", 1);
}
