/* ChannelPlaying through pause, end and stop; stale channel handles; bad
 * handles and files. Ends with a report as a runtime error. */
#include "korvo_audio.h"

void __MAIN(void) {
    krStr* r = S("report");
    int blip = _floadsound(S("blip.wav")); /* 100 ms */
    int tone = _floadsound(S("tone.wav")); /* 1 s */
    r = note(r, "loaded", blip != 0 && tone != 0);

    /* Paused for longer than the sound lasts, it still plays. */
    int ch = _fplaysound(blip);
    r = note(r, "start", _fchannelplaying(ch));
    _fpausechannel(ch);
    waitBlocks(30);
    r = note(r, "paused", _fchannelplaying(ch));
    _fresumechannel(ch);
    r = note(r, "rest", blocksUntilSilent(ch, 100));
    r = note(r, "ended", _fchannelplaying(ch));

    ch = _fplaysound(tone);
    _fstopchannel(ch);
    r = note(r, "stopped", _fchannelplaying(ch));

    /* The blip ends; the tone takes over its voice. The old handle must not
     * reach the tone. Capture: 20 blocks of full tone from here. */
    int old = _fplaysound(blip);
    blocksUntilSilent(old, 100);
    int now = _fplaysound(tone);
    _fchannelvolume(old, 0.0f);
    _fchannelpitch(old, 5000);
    _fpausechannel(old);
    _fstopchannel(old);
    r = note(r, "old", _fchannelplaying(old));
    waitBlocks(19);
    r = note(r, "new", _fchannelplaying(now));
    _fstopchannel(now);

    /* Freeing a playing sound stops it. */
    int doomed = _floadsound(S("tone.wav"));
    ch = _fplaysound(doomed);
    _ffreesound(doomed);
    r = note(r, "freed", _fchannelplaying(ch));
    _ffreesound(doomed); /* no debug flag: ignored */

    /* Zero and unknown handles do nothing. */
    r = note(r, "zero", _fplaysound(0) + _fchannelplaying(0));
    _fstopchannel(0);
    _fstopchannel(0x1234);
    _fchannelvolume(0x1234, 1.0f);
    _ffreesound(0x1234);
    _fsoundpitch(0x1234, 100);
    r = note(r, "unknown", _fchannelplaying(0x1234) + _fplaysound(0x1234));

    /* Files that do not load. */
    r = note(r, "bad", _floadsound(S("empty.wav")) + _floadsound(S("cut.wav")) +
                           _floadsound(S("junk.wav")) + _floadsound(S("missing.wav")) +
                           _floadsound(S("cut.flac")) + _floadsound(S(".")) +
                           _fload3dsound(S("cut.wav")));
    r = note(r, "flac", _floadsound(S("tone.flac")) != 0);
    r = note(r, "ogg3d", _fload3dsound(S("tune.ogg")) != 0);

    /* The CD channel answers (the test machines have no CD drive). */
    int cd = _fplaycdtrack(1, 2);
    _fstopchannel(cd);
    r = note(r, "cd", cd != 0);
    _fruntimeerror(r);
}
