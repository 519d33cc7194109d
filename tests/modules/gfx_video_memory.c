/* Video memory figures and the scan line of a mode. */
#include "korvo_graphics.h"

void __MAIN(void) {
    krStr* s = S("");
    int total, avail, line, i, inRange = 1;
    _fgraphics(320, 200, 32, 2);
    total = _ftotalvidmem();
    avail = _favailvidmem();
    for (i = 0; i < 50; ++i) {
        line = _fscanline();
        if (line < 0 || line >= 200) inRange = 0;
    }
    s = addInt(s, "total=", total >= 16 * 1024 * 1024);
    s = addInt(s, " avail=", avail > 0 && avail <= total);
    s = addInt(s, " scanline=", inRange);
    _fruntimeerror(s);
}
