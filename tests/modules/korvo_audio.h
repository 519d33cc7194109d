/* Helpers for test programs that play sound under the capture output. */
#ifndef KORVO_AUDIO_H
#define KORVO_AUDIO_H

#include "korvo.h"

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
