/* Under the capture output: PlayMusic of a MIDI song (one note, A4 played
 * by a flute for 1 s), of a .wma tone, of a headerless .raw tone and of an
 * .mp3 tone, each stopped by StopChannel after 50 blocks (500 ms) and
 * followed by 10 quiet blocks; then the .wma tone named .asf, an MP3 cut
 * short (it plays, and loads as a sound, what is there), and damaged files. */
#include "korvo_audio.h"

static krStr* play(krStr* r, const char* label, const char* file) {
    int c = _fplaymusic(S(file));
    r = note(r, label, c != 0);
    waitBlocks(50);
    _fstopchannel(c);
    waitBlocks(10);
    return r;
}

void __MAIN(void) {
    krStr* r = S("report");
    r = play(r, "mid", "song.mid");
    r = play(r, "wma", "tone.wma");
    r = play(r, "raw", "tone.raw");
    r = play(r, "mp3", "tone.mp3");
    r = note(r, "asf", _fplaymusic(S("tone.asf")) != 0);
    r = note(r, "cut", (_fplaymusic(S("cut.mp3")) != 0) + (_floadsound(S("cut.mp3")) != 0));
    r = note(r, "bad", _fplaymusic(S("junk.mid")) + _fplaymusic(S("cut.mid")) + _fplaymusic(S("junk.wma")) +
                           _fplaymusic(S("cut.wma")) + _fplaymusic(S("empty.wma")) + _fplaymusic(S("empty.raw")));
    _fruntimeerror(r);
}
