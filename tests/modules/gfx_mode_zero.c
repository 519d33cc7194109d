/* Graphics with a mode that cannot be set. */
#include "korvo_graphics.h"

void __MAIN(void) {
    _fgraphics(0, 0, 0, 2);
    _fruntimeerror(S("not reached"));
}
