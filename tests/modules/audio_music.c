/* PlayMusic of a tracker module and of an .ogg stream. */
#include "korvo_audio.h"

void __MAIN(void) {
    krStr* r = S("report");

    /* Capture blocks 0..59: the module (480 ms long, it loops). */
    int song = _fplaymusic(S("song.mod"));
    waitBlocks(59);
    r = note(r, "song", _fchannelplaying(song));
    _fstopchannel(song);
    r = note(r, "songstop", _fchannelplaying(song));

    /* Blocks 61..: the stream, 200 ms at 500 Hz then 200 ms at 1500 Hz. At
     * 100 ms it is played again and starts over. */
    int tune = _fplaymusic(S("tune.ogg"));
    waitBlocks(10);
    int again = _fplaymusic(S("tune.ogg"));
    r = note(r, "same", tune == again);
    r = note(r, "rest", blocksUntilSilent(tune, 200));
    r = note(r, "over", _fchannelplaying(tune));
    again = _fplaymusic(S("tune.ogg"));
    r = note(r, "replay", _fchannelplaying(again));
    _fstopchannel(again);

    /* Extensions are matched in lower case only: this one is a module. */
    r = note(r, "caps", _fplaymusic(S("TUNE.OGG")));
    r = note(r, "bad", _fplaymusic(S("empty.mod")) + _fplaymusic(S("junk.mod")) +
                           _fplaymusic(S("cut.mod")) + _fplaymusic(S("missing.ogg")) +
                           _fplaymusic(S("cut.ogg")) + _fplaymusic(S("empty.ogg")));
    _fruntimeerror(r);
}
