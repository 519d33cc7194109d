/* Modes, drivers and buffers without a display. Argument 0 is a folder for
 * files; argument 1 picks an error case instead ("mode", "driver", "flags",
 * "unlocked"). The driver is the one the test names (useTestGfxDriver). */
#include "korvo_graphics.h"

static int same(KRString* a, const char* b) {
    return __krStrCompare(a, T(b)) == 0;
}

void __MAIN(void) {
    KRString* dir = argument(0);
    KRString* error = argument(1);
    /* There is no desktop screen under "OpenGL": the commands that need a
     * screen end the program without a graphics mode. */
    int driver = useTestGfxDriver();
    if (same(error, "mode")) printInt("mode=", _fgfxmodewidth(_fcountgfxmodes() + 1));
    if (same(error, "driver")) printText("driver=", R(_fgfxdrivername(4)));
    if (same(error, "flags")) _fgraphics(100, 80, 0, 4);
    if (same(error, "unlocked")) printInt("pitch=", _flockedpitch(_fdesktopbuffer()));

    printInt("drivers=", _fcountgfxdrivers());
    printText("driver3=", R(_fgfxdrivername(3)));
    printInt("any_mode=", _fgfxmodeexists(0, 0, 0, 0));
    printInt("mode_640x480x16=", _fgfxmodeexists(640, 480, 16, 0));
    printInt("first_mode_depth=", _fgfxmodedepth(1));
    if (driver != 2) printInt("desktop_gamma=", _fgammared(77));

    _fgraphics(120, 90, 32, 2);
    printInt("width=", _fgraphicswidth());
    printInt("depth=", _fgraphicsdepth());
    printInt("back_is_current=", _fbackbuffer() == _fgraphicsbuffer());
    _fcolor(255, 0, 0);
    printInt("color_red=", _fcolorred());
    _fclscolor(1, 2, 3);
    printInt("outside_read=", _freadpixel(-1, 5, 0));
    _fviewport(-10, -10, 50, 50);
    _fcls();
    printInt("viewport_cleared=", _freadpixel(49, 49, 0) & 0xFFFFFF);
    printInt("viewport_kept=", _freadpixel(50, 50, 0) & 0xFFFFFF);
    _fviewport(0, 0, 120, 90);

    /* Locks nest. */
    _flockbuffer(0);
    _flockbuffer(0);
    _funlockbuffer(0);
    printInt("still_locked_pitch=", _flockedpitch(0));
    _funlockbuffer(0);

    /* A 3 x 2 buffer saves as a 78-byte BMP; loaded into an 8 x 4 buffer it
     * is scaled to fill it. */
    int small = _fcreateimage(3, 2, 1, 2);
    _fsetbuffer(_fimagebuffer(small, 0));
    _fcolor(0, 255, 0);
    _frect(0, 0, 3, 2, 1);
    KRString* file = R(__krStrConcat(dir, T("/small.bmp")));
    printInt("saved=", _fsavebuffer(0, file));
    printInt("file_size=", _ffilesize(file));
    printInt("saved_to_full_device=", _fsavebuffer(0, T("/dev/full")));
    int wide = _fcreateimage(8, 4, 1, 2);
    printInt("loaded=", _floadbuffer(_fimagebuffer(wide, 0), file));
    _fsetbuffer(_fimagebuffer(wide, 0));
    printInt("scaled_corner=", _freadpixel(4, 2, 0) & 0xFFFFFF);
    printInt("missing_file=", _floadbuffer(0, T("/nonexistent/x.bmp")));

    /* CopyRect partly outside both buffers copies what lies inside both. */
    _fsetbuffer(_fbackbuffer());
    _fclscolor(0, 0, 0);
    _fcls();
    _fcopyrect(-1, 0, 8, 4, 116, 88, _fimagebuffer(wide, 0), 0);
    printInt("copied_inside=", _freadpixel(117, 89, 0) == _freadpixel(0, 1, _fimagebuffer(wide, 0)));
    printInt("copied_first=", _freadpixel(116, 88, 0) & 0xFFFFFF);

    /* A video-memory image loses its surface at a display mode change; a
     * lock held across it stays usable, and the next lock gets a new one. */
    int video = _fcreateimage(4, 4, 1, 2);
    int videoBuffer = _fimagebuffer(video, 0);
    _fwritepixel(1, 1, 0xFFFFFFFF, videoBuffer);
    _flockbuffer(videoBuffer);
    _fgraphics(640, 480, 16, 1);
    printInt("full_format=", _fgraphicsformat());
    _fdrawblock(video, 0, 0, 0);
    _fwritepixelfast(2, 2, 0xFFFFFFFF, videoBuffer);
    printInt("held_lock_reads=", _freadpixelfast(2, 2, videoBuffer) & 0xFFFFFF);
    _funlockbuffer(videoBuffer);
    printInt("content_after_loss=", _freadpixel(1, 1, videoBuffer) & 0xFFFFFF);
    _fwritepixel(1, 1, 0xFF00FF00, videoBuffer);
    printInt("new_surface_works=", _freadpixel(1, 1, videoBuffer) & 0xFFFFFF);
    _fendgraphics();
    printInt("buffer_after_end=", _fgraphicsbuffer());
    if (driver != 2) printInt("desktop_format_after_end=", _fgraphicsformat());

    /* Video memory is the machine's. */
    printInt("video_total=", _ftotalvidmem());
    int avail = _favailvidmem();
    printInt("video_avail_in_range=", avail > 0 && avail <= _ftotalvidmem());

    /* VWait 3 takes three ticks of the 60 Hz clock. */
    _fvwait(0);
    int start = _fmillisecs();
    _fvwait(30);
    printInt("vwait_ms=", _fmillisecs() - start);

    /* SetGfxDriver restarts the graphics modules: a fresh mode works. */
    _fsetgfxdriver(driver);
    printInt("buffer_after_driver=", _fgraphicsbuffer());
    printInt("freed_image_width=", _fimagewidth(wide));
    _fgraphics(50, 40, 0, 2);
    _fwritepixel(3, 3, 0xFF123456, 0);
    printInt("after_restart=", _freadpixel(3, 3, 0) & 0xFFFFFF);
}
