/* A window with a push button and a checked check box, shown for a moment
 * while the program waits for its records. */
#include "korvo_launcher.h"

void __MAIN(void) {
    int window = _fcreatewindow(R(_fgetenv(T("KORVO_TEST_TITLE"))), 40, 30, 240, 120, 0, 1);
    int box = _fcreatebutton(T("Sound"), 10, 40, 120, 24, window, 2);
    int deadline = _fmillisecs() + 3000;
    _fcreatebutton(T("Start"), 10, 10, 120, 24, window, 1);
    _fsetbuttonstate(box, 1);
    while (_fmillisecs() < deadline) _fwaitevent(50);
    printInt("shown=", 1);
}
