/* Titled KORVO_TEST_TITLE, it makes the file KORVO_TEST_READY and computes,
 * without drawing or waiting, until the file KORVO_TEST_GO exists (at most a
 * minute); then it fills the window it started with in green and waits in
 * Delay until the window is closed. */
#include "korvo_core.h"
#include "korvo_graphics.h"
#include "korvo_io.h"

void __MAIN(void) {
    const int start = _fmillisecs();
    _fapptitle(_fgetenv(S("KORVO_TEST_TITLE")), S(""));
    _fclosefile(_fwritefile(_fgetenv(S("KORVO_TEST_READY"))));
    while (!_ffiletype(_fgetenv(S("KORVO_TEST_GO")))) {
        if (_fmillisecs() - start > 60000) _fruntimeerror(S("no go file came"));
    }
    _fclscolor(0, 255, 0);
    _fcls();
    _fdelay(120000);
    _fruntimeerror(S("the delay ran out"));
}
