/* Movies without a display, run in the folder of the media fixtures. The
 * first argument picks the part:
 *   "frames DEPTH": four.avi (four solid 64 x 48 frames: red, green, blue,
 *     white) on a 160 x 120 back buffer, one frame per DrawMovie: at its own
 *     size, stretched, leaving the buffer (clipped, origin and viewport
 *     ignored), into an image; then after the end, files that are no movie,
 *     and OpenMovie under the other graphics configurations;
 *   "sound": tone.avi (1 kHz for 1 s, 25 frames) under the capture output,
 *     one frame per 4 blocks of 10 ms until it ends, closed; then opened
 *     again and closed after 30 blocks;
 *   "columns FILE": FILE, four solid frames (red, green, blue, white), one
 *     frame per DrawMovie at its own size under modes of depth 32, 24 and
 *     16; for each depth, the frames drawn, how many columns of them were
 *     not wholly the frame's colour, and the first such column (-1: none);
 *   "closed", "not_a_movie", "switched": a handle that is no (longer a)
 *     movie, which ends the program with an error. */
#include "korvo_graphics.h"

static int blocks;

/* Under the capture output each ChannelPlaying lets one block pass. */
static void wait_blocks(int n) {
    for (int i = 0; i < n; ++i, ++blocks) _fchannelplaying(0);
}

static int same(KRString* a, const char* b) {
    return __krStrCompare(a, T(b)) == 0;
}

static void printPixel(const char* label, int x, int y) {
    printInt(label, _freadpixel(x, y, 0) & 0xFFFFFF);
}

static void frames(int depth) {
    _fgraphics(160, 120, depth, 2);
    _fsetbuffer(_fbackbuffer());
    _fclscolor(0, 0, 0);
    int m = _fopenmovie(T("four.avi"));
    printInt("width=", _fmoviewidth(m));
    printInt("height=", _fmovieheight(m));
    printInt("playing=", _fmovieplaying(m));

    /* Late by several frames' time, the first draw still shows the first
     * frame: each draw takes the next one. */
    _fdelay(150);
    _fcls();
    printInt("drawn=", _fdrawmovie(m, 0, 0, -1, -1));
    printPixel("own_inside=", 63, 47);
    printPixel("own_right=", 64, 10);
    printPixel("own_below=", 10, 48);

    _fcls();
    printInt("drawn=", _fdrawmovie(m, 0, 0, 128, 96));
    printPixel("stretched_inside=", 127, 95);
    printPixel("stretched_right=", 128, 10);

    /* Past the bottom right corner, with an origin and a viewport that
     * would hide it. */
    _fcls();
    _forigin(5, 5);
    _fviewport(0, 0, 10, 10);
    printInt("drawn=", _fdrawmovie(m, 130, 100, -1, -1));
    _forigin(0, 0);
    _fviewport(0, 0, 160, 120);
    printPixel("clipped_inside=", 159, 119);
    printPixel("clipped_before=", 129, 110);

    /* Into an image whose video copy was made before: drawing the image
     * shows the new frame. */
    int image = _fcreateimage(64, 48, 1, 1);
    _fcls();
    _fdrawimage(image, 0, 0, 0);
    _fsetbuffer(_fimagebuffer(image, 0));
    printInt("drawn=", _fdrawmovie(m, 0, 0, -1, -1));
    _fsetbuffer(_fbackbuffer());
    _fcls();
    _fdrawimage(image, 0, 0, 0);
    printPixel("image_drawn=", 10, 10);

    _fcls();
    printInt("drawn=", _fdrawmovie(m, 0, 0, -1, -1));
    printPixel("after_end=", 10, 10);
    printInt("playing=", _fmovieplaying(m));
    _fclosemovie(m);
    _fclosemovie(0);

    const char* const bad[] = {"empty.avi", "junk.avi", "cut.avi", "notes.txt", "huge.y4m", "tone.wma", "missing.avi"};
    for (int i = 0; i < 7; ++i) printInt("bad=", _fopenmovie(T(bad[i])));

    /* Only the DirectDraw configuration (driver 3) plays movies. */
    for (int driver = 1; driver <= 3; ++driver) {
        _fsetgfxdriver(driver);
        int opened = _fopenmovie(T("four.avi"));
        printInt("opens_under_driver=", opened != 0);
        _fclosemovie(opened);
    }
}

/* Whether each channel is within the codec's (and a 16-bit layout's) error. */
static int near(int pixel, int rgb) {
    for (int shift = 0; shift <= 16; shift += 8) {
        int d = ((pixel >> shift) & 255) - ((rgb >> shift) & 255);
        if (d > 48 || d < -48) return 0;
    }
    return 1;
}

static void columns(KRString* file, int depth) {
    static const int colours[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
    int frames = 0, bad = 0, first = -1;
    _fgraphics(880, 32, depth, 2);
    _fsetbuffer(_fbackbuffer());
    _fclscolor(0, 0, 0);
    int m = _fopenmovie(file);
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
    printInt("width=", w);
    printInt("frames=", frames);
    printInt("bad=", bad);
    printInt("first=", first);
}

static void sound(void) {
    _fgraphics(160, 120, 32, 2);
    _fsetbuffer(_fbackbuffer());
    int m = _fopenmovie(T("tone.avi"));
    int drawn = 0;
    while (drawn < 100 && _fdrawmovie(m, 0, 0, -1, -1)) {
        ++drawn;
        wait_blocks(4);
    }
    printInt("frames=", drawn);
    printInt("first_close_at=", blocks);
    _fclosemovie(m);
    wait_blocks(20);
    printInt("reopen_at=", blocks);
    m = _fopenmovie(T("tone.avi"));
    wait_blocks(30);
    printInt("second_close_at=", blocks);
    _fclosemovie(m);
    wait_blocks(30);
}

void __MAIN(void) {
    KRString* part = argument(0);
    if (same(part, "frames")) {
        frames(__krStrToInt(argument(1)));
    } else if (same(part, "sound")) {
        sound();
    } else if (same(part, "columns")) {
        for (int depth = 32; depth >= 16; depth -= 8) columns(argument(1), depth);
    } else {
        int m = _fopenmovie(T("four.avi"));
        if (same(part, "closed")) {
            _fclosemovie(m);
            _fclosemovie(m);
        } else if (same(part, "not_a_movie")) {
            _fmoviewidth((int)T("four.avi"));
        } else if (same(part, "switched")) {
            _fsetgfxdriver(1);
            _fmovieplaying(m);
        }
        printInt("survived=", 1);
    }
}
