/* A window with a label, a button and a text field on the display, then the
 * keys typed into it: Shift held and released, characters up to "!", a click,
 * and a resize by the user that the text field follows. The test takes a
 * screenshot, types, clicks and resizes. */
#include "korvo_launcher.h"

static int deadline;

static int resized;

static int timedOut(void) {
    return _fmillisecs() > deadline;
}

/* Lets the window's records in; notes a size change whenever it comes. */
static void pump(void) {
    if (_fwaitevent(20) == 0x802) resized = 1;
}

void __MAIN(void) {
    KRString* title = R(_fgetenv(T("KORVO_TEST_TITLE")));
    int window = _fcreatewindow(title, 40, 30, 320, 200, 0, 1);
    _fcreatelabel(T("Label"), 10, 10, 120, 24, window, 0);
    _fcreatebutton(T("Button"), 10, 50, 120, 32, window, 1);
    int field = _fcreatetextfield(150, 10, 150, 30, window, 0);
    _fsetgadgettext(field, T("Text"));
    _fsetgadgetlayout(field, 1, 1, 1, 0);
    _factivategadget(window);

    deadline = _fmillisecs() + 120000;
    while (!_fkeydown(42) && !timedOut()) pump();
    printInt("held=", _fkeydown(42));
    while (_fkeydown(42) && !timedOut()) pump();
    printInt("released=", !_fkeydown(42));
    printInt("hits=", _fkeyhit(42));
    while (!timedOut()) {
        int c = _fgetkey();
        if (!c) {
            pump();
            continue;
        }
        printInt("key=", c);
        if (c == '!') break;
    }
    while (!_fmousehit(1) && !timedOut()) pump();
    printInt("clicked=", !timedOut());
    while (!resized && !timedOut()) pump();
    printInt("client=", _fclientwidth(window));
    printInt("client=", _fclientheight(window));
    printInt("field=", _fgadgetwidth(field));
}
