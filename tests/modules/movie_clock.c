/* silent.avi (10 frames, 25 a second) drawn by the movie's clock: first as
 * fast as the program can, then after a delay of 250 ms. Reports the
 * frames presented and the milliseconds the first run took. */
#include "korvo_core.h"
#include "korvo_graphics.h"

static int playAll(int m) {
    int frames = 0;
    while (frames < 100 && _fdrawmovie(m, 0, 0, -1, -1)) ++frames;
    _fclosemovie(m);
    return frames;
}

void __MAIN(void) {
    krStr* r = S("report");
    _fgraphics(160, 120, 32, 2);
    _fsetbuffer(_fbackbuffer());
    int m = _fopenmovie(S("silent.avi"));
    int start = _fmillisecs();
    r = addInt(r, " fast=", playAll(m));
    r = addInt(r, " ms=", _fmillisecs() - start);
    m = _fopenmovie(S("silent.avi"));
    _fdelay(250);
    r = addInt(r, " late=", playAll(m));
    _fruntimeerror(r);
}
