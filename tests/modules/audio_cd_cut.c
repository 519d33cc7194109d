/* CD audio from an image that ends halfway through track 2: track 1 goes on
 * into what there is of track 2, then track 2 plays looped. Ends with a
 * report as a runtime error. */
#include "korvo_audio.h"

void __MAIN(void) {
    /* Blocks 0-100: track 1 (40 blocks), track 2's first half (20), nothing. */
    int cd = _fplaycdtrack(1, 3);
    waitBlocks(100);

    /* 100-160: track 2 looped, a pass for each 20 blocks. */
    _fplaycdtrack(2, 2);
    waitBlocks(60);
    _fstopchannel(cd);
    _fruntimeerror(note(S("report"), "cd", cd != 0));
}
