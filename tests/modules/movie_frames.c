/* Plays four.avi, a movie of four solid 64 x 48 frames (red, green, blue,
 * white), one frame per DrawMovie, on a 160 x 120 back buffer:
 *   frame 1 at its own size at (0, 0), read at (10, 10);
 *   frame 2 stretched to 128 x 96 at (0, 0), read at (100, 80);
 *   frame 3 at (150, 0), which leaves the buffer: nothing is drawn;
 *   frame 4 at its own size, which shows that frame 3 was used up;
 *   a fifth DrawMovie after the end draws nothing.
 * Then the files that are no movie, and the commands on the closed handle.
 * The mode's depth is KORVO_TEST_DEPTH, 32 when it is not set.
 * Ends with a report of what it saw. */
#include "korvo_core.h"
#include "korvo_graphics.h"

static krStr* draw(krStr* r, int movie, const char* label, int x, int y, int w, int h, int px, int py) {
    _fcls();
    r = addInt(r, " d=", _fdrawmovie(movie, x, y, w, h));
    return addHex(r, label, _freadpixel(px, py, 0));
}

void __MAIN(void) {
    krStr* r = S("report");
    int depth = __krStrToInt(_fgetenv(S("KORVO_TEST_DEPTH")));
    _fgraphics(160, 120, depth ? depth : 32, 2);
    _fsetbuffer(_fbackbuffer());
    _fclscolor(0, 0, 0);
    int m = _fopenmovie(S("four.avi"));
    r = addInt(r, " w=", _fmoviewidth(m));
    r = addInt(r, " h=", _fmovieheight(m));
    r = draw(r, m, " f1=", 0, 0, -1, -1, 10, 10);
    r = draw(r, m, " big=", 0, 0, 128, 96, 100, 80);
    r = draw(r, m, " out=", 150, 0, -1, -1, 155, 10);
    r = draw(r, m, " f4=", 0, 0, -1, -1, 10, 10);
    r = addInt(r, " playing=", _fmovieplaying(m));
    r = draw(r, m, " after=", 0, 0, -1, -1, 10, 10);
    r = addInt(r, " playing=", _fmovieplaying(m));

    r = addInt(r, " bad=", _fopenmovie(S("empty.avi")) + _fopenmovie(S("junk.avi")) + _fopenmovie(S("cut.avi")) +
                              _fopenmovie(S("notes.txt")) + _fopenmovie(S("huge.y4m")) +
                              _fopenmovie(S("tone.wma")) + _fopenmovie(S("missing.avi")));

    /* Without the debug flag a closed handle does nothing and answers 0. */
    _fclosemovie(m);
    r = addInt(r, " closed=", _fdrawmovie(m, 0, 0, -1, -1) + _fmoviewidth(m) + _fmovieheight(m) +
                                  _fmovieplaying(m));
    _fclosemovie(m);
    _fruntimeerror(r);
}
