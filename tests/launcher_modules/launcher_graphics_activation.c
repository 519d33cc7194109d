/* A full screen under the driver the test names (useTestGfxDriver) that
 * takes events while the test moves the focus away from it and back; the
 * test looks at each step. Each step is announced by creating the file
 * <dir>/shownN and goes on once the test created <dir>/goN. */
#include "korvo_graphics.h"
#include "test_steps.h"

static void stepTakingEvents(const char* shown, const char* go) {
    _fclosefile(_fwritefile(stepFile(shown)));
    int until = _fmillisecs() + 120000;
    while (_ffiletype(stepFile(go)) != 1 && _fmillisecs() < until) _fwaitevent(20);
}

void __MAIN(void) {
    stepDir = argument(0);
    useTestGfxDriver();
    _fapptitle(R(_fgetenv(T("KORVO_TEST_TITLE"))));
    _fgraphics(640, 480, 32, 1);
    _fclscolor(0, 255, 0);
    _fcls();
    _fflip(0);
    stepTakingEvents("/shown1", "/go1");
    stepTakingEvents("/shown2", "/go2");
    printInt("width=", _fgraphicswidth());
    _fendgraphics();
}
