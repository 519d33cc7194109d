/* CD audio from the drive that KORVO_CD_DEVICE names: the three play modes,
 * stop, pause and volume, and tracks that are not there. The disc's tracks
 * last 40 blocks of 10 ms each. Ends with a report as a runtime error. */
#include "korvo_audio.h"

void __MAIN(void) {
    krStr* r = S("report");

    /* Blocks 0-60: track 1 once, then nothing. */
    int cd = _fplaycdtrack(1, 1);
    waitBlocks(60);

    /* 60-170: track 2 looped for two and a half plays, stopped, silence. */
    int same = _fplaycdtrack(2, 2) == cd;
    waitBlocks(100);
    _fstopchannel(cd);
    waitBlocks(10);

    /* 170-270: track 2 continuing into track 3, then the disc ends. */
    same &= _fplaycdtrack(2, 3) == cd;
    waitBlocks(100);

    /* 270-340: track 1 looped: paused for 20 blocks, half volume, stopped. */
    _fplaycdtrack(1, 2);
    waitBlocks(10);
    _fpausechannel(cd);
    waitBlocks(20);
    _fresumechannel(cd);
    waitBlocks(10);
    _fchannelvolume(cd, 0.5f);
    waitBlocks(20);
    _fstopchannel(cd);
    waitBlocks(10);

    /* 340-360: the volume stays with the CD for the next track. */
    _fplaycdtrack(3, 1);
    waitBlocks(20);
    _fchannelvolume(cd, 1.0f);

    /* 360-380: tracks that are not on the disc play nothing, and a new play
     * stops the one before. */
    same &= _fplaycdtrack(4, 1) == cd;
    same &= _fplaycdtrack(0, 2) == cd;
    same &= _fplaycdtrack(-1, 3) == cd;
    waitBlocks(20);

    r = note(r, "cd", cd != 0);
    r = note(r, "same", same);
    r = note(r, "playing", _fchannelplaying(cd));
    _fstopchannel(cd);
    _fruntimeerror(r);
}
