/* Shows a 40 x 30 picture of four coloured quarters in the mode given by
   KORVO_TEST_MODE, titled KORVO_TEST_TITLE, until the window is closed:
   red top left, green top right, blue bottom left, white bottom right.
   With KORVO_TEST_GAMMA set, the gamma ramps take full channels to 127;
   with KORVO_TEST_FRONT set, it draws on the front buffer and never flips. */
#include "korvo_core.h"
#include "korvo_graphics.h"

static void quarter(int x0, int y0, int argb) {
    int x, y;
    for (y = y0; y < y0 + 15; ++y)
        for (x = x0; x < x0 + 20; ++x) _fwritepixel(x, y, argb, 0);
}

void __MAIN(void) {
    _fapptitle(_fgetenv(S("KORVO_TEST_TITLE")), S(""));
    _fgraphics(40, 30, 32, __krStrToInt(_fgetenv(S("KORVO_TEST_MODE"))));
    const int front = __krStrToInt(_fgetenv(S("KORVO_TEST_FRONT")));
    if (!front) _fsetbuffer(_fbackbuffer());
    _fclscolor(255, 0, 0);
    _fcls();
    quarter(20, 0, 0xFF00FF00);
    quarter(0, 15, 0xFF0000FF);
    quarter(20, 15, 0xFFFFFFFF);
    if (__krStrToInt(_fgetenv(S("KORVO_TEST_GAMMA")))) {
        _fsetgamma(255, 255, 255, 127.0f, 127.0f, 127.0f);
        _fupdategamma(0);
    }
    if (!front) _fflip(1);
    _fdelay(120000);
    _fruntimeerror(S("the delay ran out"));
}
