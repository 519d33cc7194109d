/* Graphics3D with a mode that does not exist. */
#include "korvo_graphics.h"

void __MAIN(void) {
    _fgraphics3d(640, 480, 0, 4);
    _fruntimeerror(S("not reached"));
}
