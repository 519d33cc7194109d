/* Buffer files named with backslashes and in another case than on disk. */
#include "korvo_graphics.h"

void __MAIN(void) {
    krStr* s = S("load=");
    _fgraphics(8, 8, 32, 2);
    s = addInt(s, "", _floadbuffer(_ffrontbuffer(), S("PICS\\In.TGA")));
    s = addInt(s, " save=", _fsavebuffer(_ffrontbuffer(), S("pics\\Out.bmp")));
    _fruntimeerror(s);
}
