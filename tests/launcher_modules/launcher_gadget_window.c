/* A window with a label, a button and a text field on the display, then the
 * keys typed into it: Shift held and released, characters up to "!", and a
 * click. The test takes a screenshot and types. */
#include "korvo_launcher.h"

static int deadline;

static int timedOut(void) {
    return _fmillisecs() > deadline;
}

void __MAIN(void) {
    KRString* title = R(_fgetenv(T("KORVO_TEST_TITLE")));
    int window = _fcreatewindow(title, 40, 30, 320, 200, 0, 1);
    _fcreatelabel(T("Label"), 10, 10, 120, 24, window, 0);
    _fcreatebutton(T("Button"), 10, 50, 120, 32, window, 1);
    int field = _fcreatetextfield(150, 10, 150, 30, window, 0);
    _fsetgadgettext(field, T("Text"));
    _factivategadget(window);

    deadline = _fmillisecs() + 120000;
    while (!_fkeydown(42) && !timedOut()) _fwaitevent(20);
    printInt("held=", _fkeydown(42));
    while (_fkeydown(42) && !timedOut()) _fwaitevent(20);
    printInt("released=", !_fkeydown(42));
    printInt("hits=", _fkeyhit(42));
    while (!timedOut()) {
        int c = _fgetkey();
        if (!c) {
            _fwaitevent(20);
            continue;
        }
        printInt("key=", c);
        if (c == '!') break;
    }
    while (!_fmousehit(1) && !timedOut()) _fwaitevent(20);
    printInt("clicked=", !timedOut());
}
