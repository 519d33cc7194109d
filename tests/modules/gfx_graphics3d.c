/* Reports what Graphics3D opens: its size, the buffer it selects, and what
 * Graphics and EndGraphics open after it. */
#include "korvo_graphics.h"

static krStr* addMode(krStr* s) {
    s = addInt(s, " ", _fgraphicswidth());
    s = addInt(s, "x", _fgraphicsheight());
    return addInt(s, "x", _fgraphicsdepth());
}

void __MAIN(void) {
    krStr* s = S("window3d");
    _fgraphics3d(64, 48, 32, 2);
    s = addMode(s);
    s = addInt(s, " back=", _fgraphicsbuffer() == _fbackbuffer());
    _fgraphics3d(96, 64, 16, 1);
    s = addMode(__krStrConcat(s, S(" full3d")));
    s = addInt(s, " back=", _fgraphicsbuffer() == _fbackbuffer());
    _fgraphics(80, 60, 0, 2);
    s = addMode(__krStrConcat(s, S(" window")));
    s = addInt(s, " front=", _fgraphicsbuffer() == _ffrontbuffer());
    _fendgraphics();
    s = addMode(__krStrConcat(s, S(" end")));
    _fruntimeerror(s);
}
