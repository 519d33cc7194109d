/* Frames of a game without a display: prints how far the process's resident
 * memory (KiB) grew over them, after a warm-up of a tenth as many. Argument 0
 * is the number of frames. The driver is the one the test names
 * (useTestGfxDriver). */
#include "korvo_graphics.h"

static int residentKiB(void) {
    int status = _freadfile(T("/proc/self/status"));
    int kib = 0;
    while (status && !_feof(status)) {
        KRString* line = _freadline(status);
        if (_finstr(line, T("VmRSS:"), 1) == 1) kib = __krStrToInt(_ftrim(_fmid(line, 7, -1)));
    }
    if (status) _fclosefile(status);
    return kib;
}

static int sprite;

static void frames(int count) {
    for (int i = 0; i < count; ++i) {
        _fcls();
        for (int s = 0; s < 100; ++s) _fdrawimage(sprite, (i * 7 + s * 13) % 600, (i * 3 + s * 29) % 440, 0);
        _ftext(8, 8, T("SCORE 0012450"), 0, 0);
        _fflip(0);
    }
}

void __MAIN(void) {
    const int count = __krStrToInt(argument(0));
    useTestGfxDriver();
    _fgraphics(640, 480, 32, 2);
    sprite = _fcreateimage(32, 32, 1, 0);
    int back = _fsetbuffer(_fimagebuffer(sprite, 0));
    _fcolor(255, 0, 255);
    _frect(0, 0, 32, 32, 1);
    _fcolor(48, 160, 240);
    _frect(4, 4, 24, 24, 1);
    _fmaskimage(sprite, 255, 0, 255);
    _fsetbuffer(back);

    frames(count / 10);
    const int before = residentKiB();
    frames(count);
    printInt("frames_growth_kib=", residentKiB() - before);
    _fendgraphics();
}
