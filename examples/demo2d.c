/* The 2D demo: two animated, masked sprites slide towards each other over a
 * backdrop of primitives, pass partly over each other and go back; while
 * they touch pixel-exactly a red frame and "HIT!" appear. The title is drawn in a loaded font.
 *
 * When its window shows on a display it runs until Escape is pressed or the
 * window is closed. Otherwise it draws a fixed number of frames, writes the
 * last one to a BMP file and prints the file's path on standard output: the
 * file is the program's first argument, or demo2d.bmp in the current
 * directory. */
#include "demo_support.h"

#define WIDTH 640
#define HEIGHT 480
#define FRAMES 4
#define HEADLESS_FRAMES 90
#define KEY_ESCAPE 1

/* Four frames of a 32 x 32 ball on magenta (the mask colour); a dark spot
 * turns around the ball from frame to frame. */
static int makeBall(int red, int green, int blue) {
    int ball = _fcreateimage(32, 32, FRAMES);
    int f;
    for (f = 0; f < FRAMES; ++f) {
        _fsetbuffer(_fimagebuffer(ball, f));
        _fclscolor(255, 0, 255);
        _fcls();
        _fcolor(red, green, blue);
        _foval(0, 0, 32, 32, 1);
        _fcolor(red / 3, green / 3, blue / 3);
        _foval(f == 0 || f == 3 ? 8 : 16, f < 2 ? 8 : 16, 8, 8, 1);
    }
    _fmaskimage(ball, 255, 0, 255);
    _fmidhandle(ball);
    return ball;
}

static void drawBackdrop(void) {
    int i;
    _fclscolor(16, 24, 64);
    _fcls();
    _fcolor(40, 60, 140);
    for (i = 0; i < WIDTH; i += 40) _fline(i, 80, WIDTH - 1 - i, HEIGHT - 1);
    _fcolor(0, 200, 0);
    _frect(20, 400, 120, 60, 1);
    _fcolor(255, 255, 0);
    _frect(500, 400, 120, 60, 0);
    _foval(260, 380, 120, 80, 0);
}

/* Position along the track: there and back every 180 frames. */
static int track(int frame) {
    int t = frame % 180;
    return t < 90 ? t : 180 - t;
}

static void drawFrame(int frame, int red, int blue, int font) {
    int t = track(frame);
    int ax = 60 + t * 3, bx = WIDTH - 60 - t * 3, y = 240;
    int af = (frame / 6) % FRAMES, bf = (frame / 4) % FRAMES;
    drawBackdrop();
    _fsetfont(font);
    _fcolor(255, 255, 255);
    _ftext(WIDTH / 2, 30, S("Korvo Basic 2D"), 1, 1);
    if (_fimagescollide(red, ax, y, af, blue, bx, y, bf)) {
        _fcolor(255, 0, 0);
        _frect(0, 0, WIDTH, HEIGHT, 0);
        _frect(1, 1, WIDTH - 2, HEIGHT - 2, 0);
        _ftext(WIDTH / 2, 320, S("HIT!"), 1, 1);
    }
    _fdrawimage(red, ax, y, af);
    _fdrawimage(blue, bx, y, bf);
}

void __MAIN(void) {
    int headless;
    int red, blue, font, frame;
    krStr* path = 0;

    _fapptitle(S("Korvo Basic 2D demo"), S(""));
    _fgraphics(WIDTH, HEIGHT, 0, 2);
    headless = !windowShown();
    red = makeBall(230, 60, 40);
    blue = makeBall(60, 140, 240);
    font = _floadfont(S("Arial"), 32, 1, 0, 0);
    _fsetbuffer(_fbackbuffer());

    for (frame = 0; !headless || frame < HEADLESS_FRAMES; ++frame) {
        drawFrame(frame, red, blue, font);
        if (!headless && _fkeyhit(KEY_ESCAPE)) break;
        _fflip(1);
    }
    if (!headless) return;

    /* Flip may leave an older frame in the back buffer: the last frame is
     * drawn once more and saved from there. */
    drawFrame(HEADLESS_FRAMES - 1, red, blue, font);
    __krStrStore(&path, programArgument());
    if (isEmpty(__krStrLoad(&path))) __krStrStore(&path, __krStrConcat(_fcurrentdir(), S("demo2d.bmp")));
    if (!_fsavebuffer(_fbackbuffer(), __krStrLoad(&path)))
        cannotWrite(__krStrLoad(&path));
    printLine(__krStrConcat(S("Frame written to "), __krStrLoad(&path)));
}
