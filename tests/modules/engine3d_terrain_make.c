/* Makes one terrain, as the command line says: a number is the side given
 * to CreateTerrain, anything else a height image for LoadTerrain. Ends
 * with a runtime error that reports the side, the sum of the heights in
 * bytes and a sum weighted by grid position, and for sides up to 4 every
 * height byte, z-major. */
#include "korvo_core.h"
#include "korvo_graphics.h"

static int heightByte(int terrain, int x, int z) {
    return (int)(_fterrainheight(terrain, x, z) * 255.0f + 0.5f);
}

void __MAIN(void) {
    krStr* arg = 0;
    krStr* s;
    int terrain, side, x, z, sum = 0, weighted = 0;

    __krStrStore(&arg, _fcommandline());
    _fgraphics3d(64, 48, 32, 2);
    if (__krStrToInt(__krStrLoad(&arg)) != 0 || __krStrCompare(__krStrLoad(&arg), S("0")) == 0)
        terrain = _fcreateterrain(__krStrToInt(__krStrLoad(&arg)), 0);
    else
        terrain = _floadterrain(__krStrLoad(&arg), 0);
    side = _fterrainsize(terrain);
    for (z = 0; z < side; ++z)
        for (x = 0; x < side; ++x) {
            sum += heightByte(terrain, x, z);
            weighted += heightByte(terrain, x, z) * ((x * 7 + z * 13) % 101);
        }
    s = addInt(S(""), "size=", side);
    s = addInt(s, " sum=", sum);
    s = addInt(s, " weighted=", weighted);
    if (side <= 4) {
        s = __krStrConcat(s, S(" bytes="));
        for (z = 0; z < side; ++z)
            for (x = 0; x < side; ++x) s = addInt(s, x + z ? "," : "", heightByte(terrain, x, z));
    }
    _fruntimeerror(s);
}
