/* The sound commands, by their link names, and helpers for test programs
 * that play sound under the capture output. */
#ifndef KORVO_AUDIO_H
#define KORVO_AUDIO_H

#include "korvo.h"

int KR_CALL _floadsound(krStr* filename);
int KR_CALL _fload3dsound(krStr* filename);
void KR_CALL _ffreesound(int sound);
void KR_CALL _floopsound(int sound);
void KR_CALL _fsoundpitch(int sound, int pitch);
void KR_CALL _fsoundvolume(int sound, float volume);
void KR_CALL _fsoundpan(int sound, float pan);
int KR_CALL _fplaysound(int sound);
int KR_CALL _fplaymusic(krStr* midifile);
int KR_CALL _fplaycdtrack(int track, int mode);
void KR_CALL _fstopchannel(int channel);
void KR_CALL _fpausechannel(int channel);
void KR_CALL _fresumechannel(int channel);
void KR_CALL _fchannelpitch(int channel, int pitch);
void KR_CALL _fchannelvolume(int channel, float volume);
void KR_CALL _fchannelpan(int channel, float pan);
int KR_CALL _fchannelplaying(int channel);

/* Under the capture output every ChannelPlaying question lets 10 ms of
 * sound pass, so this waits `blocks` times 10 ms. */
static void waitBlocks(int blocks) {
    for (int i = 0; i < blocks; ++i) _fchannelplaying(0);
}

/* Polls a channel until it stops; the number of 10 ms blocks it took. */
static int blocksUntilSilent(int channel, int limit) {
    int n = 0;
    while (n < limit && _fchannelplaying(channel)) ++n;
    return n;
}

/* Appends " label=value" to a report that the program ends with. */
static krStr* note(krStr* report, const char* label, int value) {
    report = __krStrConcat(report, S(" "));
    report = __krStrConcat(report, S(label));
    report = __krStrConcat(report, S("="));
    return __krStrConcat(report, __krStrFromInt(value));
}

#endif
