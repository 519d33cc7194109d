/* Plays and stops a CD track 300 times on a drive that never answers, and
 * counts the threads that the process gained. Ends with a report as a
 * runtime error. */
#include "korvo_audio.h"
#include "process_entries.h"

void __MAIN(void) {
    krStr* r = S("report");
    int i, same = 1;
    /* The audio device opens on first use and stays open: open it before
     * counting, so that only what the plays keep shows. The drive's thread
     * may have started by then, or not. */
    int cd = _fplaycdtrack(1, 1);
    _fstopchannel(cd);
    int threads = countEntries("/proc/self/task");
    for (i = 0; i < 300; ++i) {
        same &= _fplaycdtrack(1, 2) == cd;
        _fdelay(10); /* the drive is being opened */
        _fstopchannel(cd);
    }
    r = note(r, "cd", cd != 0);
    r = note(r, "same", same);
    r = note(r, "threads", countEntries("/proc/self/task") - threads);
    _fruntimeerror(r);
}
