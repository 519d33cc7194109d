/* Graphics with a mode that cannot be set. */
#include "korvo_graphics.h"

void __MAIN(void) {
    _fgraphics(640, 480, 0, 7);
    _fruntimeerror(S("not reached"));
}
