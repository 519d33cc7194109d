/* Sound under the capture output, where each ChannelPlaying lets 10 ms pass
 * (one block). The argument picks the part: "levels" plays tone.wav in
 * segments of 20 blocks with the settings that the tests measure, then
 * checks handles; "music" plays songs, streams and a MIDI song and prints
 * the block at which each starts; "formats" streams a file of each kind
 * for 50 blocks, then 10 quiet ones; "silent" runs without an output. */
#include "korvo_launcher.h"

static int blocks;

/* ChannelPlaying, counted: every call lets one block pass. */
static int playing(int channel) {
    ++blocks;
    return _fchannelplaying(channel);
}

static void wait_blocks(int n) {
    int i;
    for (i = 0; i < n; ++i) playing(0);
}

/* Plays `sound` for one segment of 20 blocks; gives its channel, stopped. */
static int segment(int sound) {
    int c = _fplaysound(sound, 0);
    wait_blocks(20);
    _fstopchannel(c);
    return c;
}

static void levels(void) {
    int s = _floadsound(T("tone.wav")), b, t, c, text = (int)T("not a sound");
    segment(s);                 /* 0: defaults */
    _fsoundvolume(s, 0.5f);
    segment(s);                 /* 1 */
    _fsoundvolume(s, 1.0f);
    _fsoundpan(s, -1.0f);
    segment(s);                 /* 2 */
    _fsoundpan(s, 0.0f);
    segment(s);                 /* 3 */
    _fsoundpan(s, 1.0f);
    segment(s);                 /* 4 */
    _fsoundpan(s, 0.5f);
    segment(s);                 /* 5 */
    _fsoundvolume(s, 9.0f);
    _fsoundpan(s, -7.0f);
    _fsoundpitch(s, 44100);
    segment(s);                 /* 6: clamped to full volume, hard left; 2 kHz */
    _fsoundpitch(s, 22050);
    _fsoundpan(s, 0.0f);
    c = _fplaysound(s, 0);      /* 7: silenced on its channel */
    _fchannelvolume(c, -2.0f);
    wait_blocks(20);
    _fchannelvolume(c, 5.0f);   /* 8: full again, hard right, 500 Hz */
    _fchannelpan(c, 7.0f);
    _fchannelpitch(c, 11025);
    wait_blocks(20);
    _fstopchannel(c);

    /* A channel kept after its sound ended names a voice given to the next
     * sound: nothing sent through it reaches that sound (9). */
    b = _fplaysound(_floadsound(T("blip.wav")), 0);
    wait_blocks(15);
    printInt("blip_ended=", playing(b));
    t = _fplaysound(s, 0);
    printInt("same_voice=", (t & 0x1FFF) == (b & 0x1FFF));
    printInt("new_id=", t != b);
    printInt("stale_at=", blocks);
    _fchannelvolume(b, 0.0f);
    _fchannelpan(b, 1.0f);
    _fpausechannel(b);
    _fstopchannel(b);
    wait_blocks(20);
    printInt("kept_playing=", playing(t));
    _fstopchannel(t);

    printInt("bad_handle=", _fplaysound(12345, 0));
    printInt("wrong_class=", _fplaysound(text, 0));
    _fsoundvolume(text, 0.0f);
    _ffreesound(text);
    printInt("string_alive=", _flen((KRString*)text));
    _ffreesound(s);
    printInt("freed=", _fplaysound(s, 0));
    _ffreesound(s);
    printInt("free_slot=", playing((int)0x80000FFF));
    printInt("not_a_song=", playing(-1));
    _fstopchannel(-1);
    _fpausechannel((int)0x80000000);
    printInt("cd=", _fplaycdtrack(1, 0));

    /* The loop flag stays with the sample for its later plays. */
    s = _floadsound(T("blip.wav"));
    c = _fplaysound(s, 1);
    wait_blocks(15);
    printInt("looped=", playing(c));
    _fstopchannel(c);
    c = _fplaysound(s, 0);
    wait_blocks(15);
    printInt("still_looping=", playing(c));
    _fstopchannel(c);
}

static void music(void) {
    int a, b, c, m, p;
    a = _fplaymusic(T("SONG.XM"), 0);
    printInt("song_at=", blocks);
    printInt("song_handle=", a == (int)0x80000000);
    wait_blocks(40);
    b = _fplaymusic(T("song.xm"), 0);
    printInt("replay_at=", blocks);
    printInt("same_handle=", a == b);
    wait_blocks(20);
    printInt("still_playing=", playing(a));
    wait_blocks(50);
    printInt("ended=", playing(a));

    a = _fplaymusic(T("song.xm"), 1);
    wait_blocks(60);
    printInt("looping=", playing(a));
    _fstopchannel(a);
    printInt("song_stopped=", playing(a));

    c = _fplaymusic(T("tone.wav"), 0);
    printInt("stream_at=", blocks);
    printInt("stream=", c > 0);
    wait_blocks(20);
    printInt("stream_playing=", playing(c));
    _fstopchannel(c);
    printInt("stream_stopped=", playing(c));
    printInt("item_wav=", _fplaymusic(T("level.item.wav"), 0));
    printInt("missing=", _fplaymusic(T("missing.ogg"), 0));

    p = _fplaymusic(T("tone.wav"), 2);
    printInt("paused_at=", blocks);
    wait_blocks(20);
    printInt("paused_playing=", playing(p));
    _fresumechannel(p);
    wait_blocks(20);
    _fstopchannel(p);

    m = _fplaymusic(T("song.mid"), 0);
    printInt("midi_at=", blocks);
    printInt("midi=", m < 0);
    wait_blocks(60);
    _fstopchannel(m);
    wait_blocks(10);
}

static void formats(void) {
    static const char* const files[] = {"tone.wma", "tone.asf", "tone.raw", "tone.mp3"};
    static const char* const labels[] = {"wma=", "asf=", "raw=", "mp3="};
    int i, c;
    for (i = 0; i < 4; ++i) {
        c = _fplaymusic(T(files[i]), 0);
        printInt(labels[i], c > 0);
        wait_blocks(50);
        _fstopchannel(c);
        wait_blocks(10);
    }
}

static void silent(void) {
    int s = _floadsound(T("tone.wav"));
    printInt("load=", s);
    printInt("play=", _fplaysound(s, 0));
    printInt("stream=", _fplaymusic(T("tone.wav"), 0));
    printInt("song=", _fplaymusic(T("song.mod"), 0));
    _fstopchannel(1);
    _fchannelvolume(1, 0.5f);
    printInt("playing=", playing(1));
    printInt("cd=", _fplaycdtrack(1, 0));
}

void __MAIN(void) {
    int part = _fasc(argument(0));
    if (part == 'l') levels();
    if (part == 'm') music();
    if (part == 'f') formats();
    if (part == 's') silent();
}
