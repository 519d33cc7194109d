/* Plays a 1 kHz tone (22050 Hz file) in segments of 200 ms, one setting
 * each, for the test to measure in the capture. */
#include "korvo_audio.h"

static int segment(int channel) {
    waitBlocks(20);
    _fstopchannel(channel);
    return channel;
}

void __MAIN(void) {
    int tone = _floadsound(S("tone.wav"));
    if (!tone) _fruntimeerror(S("tone.wav did not load"));
    int ch;

    segment(_fplaysound(tone));                                   /* 0: as loaded */
    ch = _fplaysound(tone); _fchannelpitch(ch, 11025); segment(ch); /* 1: half rate */
    ch = _fplaysound(tone); _fchannelvolume(ch, 0.5f); segment(ch); /* 2: half volume */
    ch = _fplaysound(tone); _fchannelpan(ch, -1.0f); segment(ch);   /* 3: left */
    ch = _fplaysound(tone); _fchannelpan(ch, 1.0f); segment(ch);    /* 4: right */

    ch = _fplaysound(tone); _fsoundvolume(tone, 0.25f); segment(ch); /* 5: playing sound unchanged */
    segment(_fplaysound(tone));                                      /* 6: quarter volume */

    _fsoundvolume(tone, 9.0f);  /* clamped to 1 */
    _fsoundpan(tone, 4.0f);     /* clamped to right */
    _fsoundpitch(tone, 44100);
    segment(_fplaysound(tone)); /* 7: full, right, 2 kHz */

    ch = _fplaysound(tone); _fchannelvolume(ch, 5.0f); _fchannelpan(ch, -7.0f);
    _fchannelpitch(ch, 22050); segment(ch); /* 8: clamped: full, left, 1 kHz */

    ch = _fplaysound(tone); _fchannelvolume(ch, -2.0f); segment(ch); /* 9: silent */
}
