/* Plays the movie that KORVO_TEST_MOVIE names, one frame per DrawMovie, at
 * its own size on a 640 x 480 back buffer, and reports its size, the frames
 * it presented and how many points of an 8 x 8 grid over the picture were
 * not black in the middle frame of the first 40. */
#include "korvo_core.h"
#include "korvo_graphics.h"

void __MAIN(void) {
    krStr* r = S("report");
    int frames = 0, lit = 0, x, y;
    _fgraphics(640, 480, 32, 2);
    _fsetbuffer(_fbackbuffer());
    int m = _fopenmovie(_fgetenv(S("KORVO_TEST_MOVIE")));
    int w = _fmoviewidth(m), h = _fmovieheight(m);
    r = addInt(r, " w=", w);
    r = addInt(r, " h=", h);
    while (frames < 2000 && _fdrawmovie(m, 0, 0, -1, -1)) {
        ++frames;
        if (frames != 20) continue;
        for (y = 0; y < 8; ++y)
            for (x = 0; x < 8; ++x) lit += (_freadpixel(w * x / 8 + 4, h * y / 8 + 4, 0) & 0xFFFFFF) != 0;
    }
    r = addInt(r, " frames=", frames);
    r = addInt(r, " lit=", lit);
    r = addInt(r, " playing=", _fmovieplaying(m));
    _fclosemovie(m);
    _fruntimeerror(r);
}
