/* Creates the file that KORVO_TEST_READY names once it runs, then waits two
 * minutes in Delay. */
#include "korvo.h"

void __MAIN(void) {
    _fclosefile(_fwritefile(_fgetenv(S("KORVO_TEST_READY"))));
    _fdelay(120000);
}
