/* Graphics with a mode that cannot be set. */
#include "korvo_graphics.h"

void __MAIN(void) {
    _fgraphics(100000, 100000, 0, 2);
    _fruntimeerror(S("not reached"));
}
