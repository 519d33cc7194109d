/* Pixel commands on a 24-bit buffer. */
#include "gfx_pixel_probe.h"

void __MAIN(void) {
    _fruntimeerror(probe(S(""), 24));
}
