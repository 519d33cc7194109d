/* Opens, draws and closes a movie with a sound track 200 times, then plays
 * and stops a MIDI song 200 times, and compares the open file descriptors
 * and the threads of the process before and after each. */
#include "korvo_audio.h"
#include "korvo_graphics.h"
#include "korvo_io.h"
#include "process_entries.h"

void __MAIN(void) {
    krStr* r = S("report");
    int i, opened = 0, played = 0;
    _fgraphics(160, 120, 32, 2);
    _fsetbuffer(_fbackbuffer());
    /* The audio device opens on first use and stays open: open it before
     * counting, so that only what the players keep shows. */
    _fstopchannel(_fplaymusic(S("song.mid")));
    int fds = countEntries("/proc/self/fd"), threads = countEntries("/proc/self/task");
    for (i = 0; i < 200; ++i) {
        int m = _fopenmovie(S("tone.avi"));
        opened += m != 0;
        _fdrawmovie(m, 0, 0, -1, -1);
        _fclosemovie(m);
    }
    r = note(r, "opened", opened);
    r = note(r, "fds", countEntries("/proc/self/fd") - fds);
    r = note(r, "threads", countEntries("/proc/self/task") - threads);
    for (i = 0; i < 200; ++i) {
        int c = _fplaymusic(S("song.mid"));
        played += _fchannelplaying(c);
        _fstopchannel(c);
    }
    r = note(r, "played", played);
    r = note(r, "fds", countEntries("/proc/self/fd") - fds);
    r = note(r, "threads", countEntries("/proc/self/task") - threads);
    _fruntimeerror(r);
}
