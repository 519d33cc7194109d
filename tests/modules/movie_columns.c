/* Plays the movie that KORVO_TEST_MOVIE names, four solid frames (red,
 * green, blue, white), one frame per DrawMovie at its own size, under modes
 * of depth 32, 24 and 16. Reports, for each depth, the frames drawn, how
 * many columns of them were not wholly the frame's colour, and the first
 * such column (-1 for none). */
#include "korvo_core.h"
#include "korvo_graphics.h"

static const int colours[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};

/* Whether each channel is within the codec's (and a 16-bit layout's) error. */
static int near(int pixel, int rgb) {
    for (int shift = 0; shift <= 16; shift += 8) {
        int d = ((pixel >> shift) & 255) - ((rgb >> shift) & 255);
        if (d > 48 || d < -48) return 0;
    }
    return 1;
}

static krStr* play(krStr* r, int depth) {
    int frames = 0, bad = 0, first = -1;
    _fgraphics(880, 32, depth, 2);
    _fsetbuffer(_fbackbuffer());
    _fclscolor(0, 0, 0);
    int m = _fopenmovie(_fgetenv(S("KORVO_TEST_MOVIE")));
    int w = _fmoviewidth(m), h = _fmovieheight(m);
    for (;;) {
        _fcls();
        if (frames == 8 || !_fdrawmovie(m, 0, 0, -1, -1)) break;
        for (int x = 0; x < w; ++x) {
            int y = 0;
            while (y < h && near(_freadpixel(x, y, 0), colours[frames % 4])) ++y;
            if (y == h) continue;
            ++bad;
            if (first < 0) first = x;
        }
        ++frames;
    }
    _fclosemovie(m);
    r = addInt(r, " w=", w);
    r = addInt(r, " frames=", frames);
    r = addInt(r, " bad=", bad);
    return addInt(r, " first=", first);
}

void __MAIN(void) {
    krStr* r = S("report");
    for (int depth = 32; depth >= 16; depth -= 8) r = play(r, depth);
    _fruntimeerror(r);
}
