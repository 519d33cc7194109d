/* Plays a CD track and stops it, then plays one that End stops: neither
 * may wait for a drive that never answers. */
#include "korvo_audio.h"

void __MAIN(void) {
    int cd = _fplaycdtrack(1, 1);
    _fdelay(100); /* the drive is being opened */
    _fstopchannel(cd);
    _fplaycdtrack(1, 2);
    _fdelay(100);
    _fend();
}
