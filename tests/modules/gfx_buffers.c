/* Loads in.tga into a 48 x 48 back buffer, saves it as out.bmp, saves a 5 x 3
 * picture as small.bmp, and reports what the commands answered. */
#include "korvo_graphics.h"

void __MAIN(void) {
    krStr* s = S("");
    int x, y, loaded;
    _fgraphics(48, 48, 32, 0);
    /* Both comparisons fold into one flag, so a 0 does not tell which of the two failed. */
    s = addInt(s, "front=", _fgraphicsbuffer() == _ffrontbuffer() && _ffrontbuffer() != _fbackbuffer());
    s = addInt(s, " load=", _floadbuffer(_fbackbuffer(), S("in.tga")));
    s = addInt(s, " corrupt=", _floadbuffer(_fbackbuffer(), S("corrupt.png")));
    s = addInt(s, " missing=", _floadbuffer(_fbackbuffer(), S("missing.png")));
    s = addInt(s, " save=", _fsavebuffer(_fbackbuffer(), S("out.bmp")));
    s = addInt(s, " nodir=", _fsavebuffer(_fbackbuffer(), S("no/such/dir/x.bmp")));
    /* Sampled before Flip, so the same value can be sought on the front buffer both before and
       after the flip. */
    loaded = _freadpixel(20, 20, _fbackbuffer());
    s = addInt(s, " shown=", _freadpixel(20, 20, _ffrontbuffer()) == loaded);
    _fflip(0);
    s = addInt(s, " flipped=", _freadpixel(20, 20, _ffrontbuffer()) == loaded);

    _fgraphics(5, 3, 16, 2);
    s = addInt(s, " window=", _fgraphicsbuffer() == _ffrontbuffer());
    /* Each pixel encodes its place: red is 50 per column, green 100 per row, blue fixed at 0x40,
       so (4, 2) is written as 0xC8C840. No channel passes 200, so none spills into its neighbour. */
    for (y = 0; y < 3; ++y)
        for (x = 0; x < 5; ++x) _fwritepixel(x, y, (x * 50) << 16 | (y * 100) << 8 | 0x40, 0);
    s = addInt(s, " small=", _fsavebuffer(_ffrontbuffer(), S("small.bmp")));
    _fendgraphics();
    s = addInt(s, " end=", _fgraphicswidth());
    _fruntimeerror(s);
}
