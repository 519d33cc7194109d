/* Plays a CD track from a drive that never answers, then streams music
 * beside it for 3 s. Ends with a report as a runtime error. */
#include "korvo_audio.h"

void __MAIN(void) {
    krStr* r = S("report");
    int cd = _fplaycdtrack(1, 2);
    int music = _fplaymusic(S("music.wav"));
    waitBlocks(300);
    r = note(r, "cd", cd != 0);
    r = note(r, "music", music != 0);
    _fstopchannel(cd);
    _fruntimeerror(r);
}
