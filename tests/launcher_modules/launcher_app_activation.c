/* A gadget window that takes records while the test gives the focus to
 * another client's window and back; it prints the ids of the activation
 * records it got. Step 1 starts once the window is shown, step 2 once the
 * other window had the focus, step 3 once the window has it back. With
 * auto-suspend on, the program waits while the application is inactive. */
#include "test_steps.h"

static void takeRecords(const char* shown, const char* go) {
    _fclosefile(_fwritefile(stepFile(shown)));
    int until = _fmillisecs() + 120000;
    while (_ffiletype(stepFile(go)) != 1 && _fmillisecs() < until) {
        int id = _fwaitevent(20);
        if (id == 0x2001 || id == 0x2002) printInt("record=", id);
    }
}

void __MAIN(void) {
    stepDir = argument(0);
    int window = _fcreatewindow(R(_fgetenv(T("KORVO_TEST_TITLE"))), 40, 30, 200, 120, 0, 1);
    _factivategadget(window);
    _fautosuspend(1);
    takeRecords("/shown1", "/go1");
    takeRecords("/shown2", "/go2");
    takeRecords("/shown3", "/go3");
}
