/* Plays through the sound device (SDL's dummy driver on a machine without
 * one) and waits for a sample and a stream to end in real time. */
#include "korvo_audio.h"

void __MAIN(void) {
    krStr* r = S("report");
    int blip = _floadsound(S("blip.wav"));
    int ch = _fplaysound(blip);
    r = note(r, "blip", _fchannelplaying(ch));
    while (_fchannelplaying(ch)) {
    }
    int tune = _fplaymusic(S("tune.ogg"));
    r = note(r, "tune", _fchannelplaying(tune));
    while (_fchannelplaying(tune)) {
    }
    r = note(r, "ended", _fchannelplaying(ch) + _fchannelplaying(tune));
    _fruntimeerror(r);
}
