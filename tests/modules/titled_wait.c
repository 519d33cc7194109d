/* Takes the title from KORVO_TEST_TITLE and waits two minutes in Delay. */
#include "korvo_core.h"

void __MAIN(void) {
    _fapptitle(_fgetenv(S("KORVO_TEST_TITLE")), S(""));
    _fdelay(120000);
    _fruntimeerror(S("the delay ran out"));
}
