/* Pixel commands on a 32-bit buffer, and the gamma ramps. */
#include "gfx_pixel_probe.h"

void __MAIN(void) {
    krStr* s = probe(S(""), 32);
    _fsetgamma(1, 2, 3, 300.0f, -5.0f, 100.6f);
    s = addInt(s, " gr=", (int)_fgammared(1));
    s = addInt(s, " gg=", (int)_fgammagreen(2));
    s = addInt(s, " gb=", (int)(_fgammablue(3) * 10.0f));
    s = addInt(s, " g9=", (int)_fgammared(9));
    _fruntimeerror(s);
}
