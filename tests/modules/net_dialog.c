/* Starts a game through the start dialog and reports the result; with no game
 * started, RecvNetMsg must then raise its error. */
#include "korvo_io.h"

void __MAIN(void) {
    int r = _fstartnetgame();
    io_report_open();
    io_say("dialog", r);
    io_report_close();
    if (r == 0) _frecvnetmsg();
}
