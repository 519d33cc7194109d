/* Joins the game "Liar" at the address in KORVO_TEST_HOST, reports what
 * JoinNetGame answered, and leaves. */
#include "korvo_core.h"
#include "korvo_io.h"

void __MAIN(void) {
    io_report_open();
    io_say("join", _fjoinnetgame(S("Liar"), _fgetenv(S("KORVO_TEST_HOST"))));
    _fstopnetgame();
    io_report_close();
}
