/* Pixel commands on a 16-bit buffer. */
#include "gfx_pixel_probe.h"

void __MAIN(void) {
    _fruntimeerror(probe(S(""), 16));
}
