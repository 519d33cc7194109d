/* Under the capture output: PlayMusic of a MIDI song of five tracks, each on
 * a channel and instrument of its own, one after another (track k from
 * block 50 k for 40 blocks); stopped after 250 blocks. */
#include "korvo_audio.h"

void __MAIN(void) {
    int c = _fplaymusic(S("tracks.mid"));
    waitBlocks(250);
    _fstopchannel(c);
    _fruntimeerror(note(S("report"), "song", c != 0));
}
