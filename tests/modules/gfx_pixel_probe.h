/* Pixel commands on a 32 x 16 window of one depth; the values read back
 * follow the layout's conversion rules. */
#ifndef GFX_PIXEL_PROBE_H
#define GFX_PIXEL_PROBE_H

#include "korvo_graphics.h"

static krStr* probe(krStr* s, int depth) {
    int x;
    _fgraphics(32, 16, depth, 2);
    s = addInt(s, "[d=", _fgraphicsdepth());
    s = addInt(s, " w=", _fgraphicswidth());
    s = addInt(s, " h=", _fgraphicsheight());

    _fwritepixel(1, 1, 0x12345678, 0);
    s = addHex(s, " wp=", _freadpixel(1, 1, 0));
    s = addHex(s, " out=", _freadpixel(-1, 1, 0)); /* outside: the mask colour */

    _fwritepixelfast(2, 1, 0x87654321, 0); /* not locked: ignored */
    s = addHex(s, " unlocked=", _freadpixel(2, 1, 0));
    _flockbuffer(0);
    _fwritepixelfast(2, 1, 0x87654321, 0);
    _fwritepixelfast(-1, 0, -1, 0);
    _fwritepixelfast(32, 0, -1, 0);
    _fwritepixelfast(0, 16, -1, 0);
    _fwritepixelfast(31, -1, -1, 0);
    s = addHex(s, " fast=", _freadpixelfast(2, 1, 0));
    s = addHex(s, " far=", _freadpixelfast(5000, 5000, 0));
    s = addHex(s, " again=", _freadpixelfast(2, 1, 0)); /* reads go on reading */
    _funlockbuffer(0);
    s = addHex(s, " stale=", _freadpixelfast(2, 1, 0)); /* unlocked: 0 */
    s = addHex(s, " corner=", _freadpixel(31, 15, 0));

    _fclscolor(0x12, 0x34, 0x56);
    _fcls();
    s = addHex(s, " cls=", _freadpixel(31, 15, 0));

    /* A row 0,1,2,3 of blues copied one to the right onto itself. */
    for (x = 0; x < 5; ++x) _fwritepixel(x, 3, 0xFF000000 | (x * 0x30), 0);
    _fcopyrect(0, 3, 4, 1, 1, 3, 0, 0);
    s = addHex(s, " cr0=", _freadpixel(0, 3, 0));
    s = addHex(s, " cr2=", _freadpixel(2, 3, 0));
    s = addHex(s, " cr4=", _freadpixel(4, 3, 0));

    _fcopypixel(4, 3, 0, 9, 9, 0);
    s = addHex(s, " cp=", _freadpixel(9, 9, 0));
    return __krStrConcat(s, S("]"));
}

#endif
