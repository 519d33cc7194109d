/* Under the capture output: tone.avi (25 frames a second for 1 s, with a
 * 1 kHz sound track) drawn one frame per 40 ms of captured sound until it
 * ends, then silent.avi (no sound track) likewise. Reports the frames that
 * each one presented. */
#include "korvo_audio.h"
#include "korvo_graphics.h"

static int playAll(const char* file) {
    int m = _fopenmovie(S(file));
    int frames = 0;
    while (frames < 100 && _fdrawmovie(m, 0, 0, -1, -1)) {
        ++frames;
        waitBlocks(4);
    }
    _fclosemovie(m);
    return frames;
}

void __MAIN(void) {
    krStr* r = S("report");
    _fgraphics(160, 120, 32, 2);
    _fsetbuffer(_fbackbuffer());
    r = note(r, "tone", playAll("tone.avi"));
    waitBlocks(20);
    r = note(r, "silent", playAll("silent.avi"));
    _fruntimeerror(r);
}
