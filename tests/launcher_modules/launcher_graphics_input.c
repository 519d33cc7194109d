/* Keys, buttons and pointer shapes of a windowed screen, then of a canvas in
 * a window, on the display. Each step is announced by creating the file
 * <dir>/shownN and goes on once the test created <dir>/goN, after it looked
 * at the pointer and typed or clicked. */
#include "korvo_graphics.h"
#include "test_steps.h"

static int deadline;

/* A step that takes events while it waits (they stay queued), so that the
 * pointer's shape follows the pointer; then a minute for what the test did
 * to arrive. */
static void stepThenWait(const char* shown, const char* go) {
    _fclosefile(_fwritefile(stepFile(shown)));
    int until = _fmillisecs() + 120000;
    while (_ffiletype(stepFile(go)) != 1 && _fmillisecs() < until) {
        _fpeekevent();
        _fdelay(20);
    }
    deadline = _fmillisecs() + 60000;
}

static int timedOut(void) {
    return _fmillisecs() > deadline;
}

/* Waits for the next key-down record; its source, or -1 when none came. */
static int nextKeyDownSource(void) {
    while (!timedOut())
        if (_fwaitevent(100) == 0x101) return _feventsource();
    return -1;
}

void __MAIN(void) {
    stepDir = argument(0);
    KRString* title = R(_fgetenv(T("KORVO_TEST_TITLE")));
    _fapptitle(title);

    /* A windowed screen: the pointer hidden over it; a typed "a" and a
     * click at 100, 50. */
    _fgraphics(320, 240, 32, 2);
    _fcls();
    _fflip(0);
    _fhidepointer(0);
    stepThenWait("/shown1", "/go1");
    while (!_fkeyhit(30) && !timedOut()) _fwaitevent(50);
    printInt("screen_key=", _fgetkey());
    while (!_fmousehit(1) && !timedOut()) _fwaitevent(50);
    printInt("screen_click_x=", _fmousex(0));
    printInt("screen_click_y=", _fmousey(0));
    _fmovemouse(10, 20, 0);
    _fshowpointer(0);
    stepThenWait("/shown2", "/go2");
    _fendgraphics();

    /* A canvas with its pointer hidden and the keyboard focus. */
    int window = _fcreatewindow(R(__krStrConcat(title, T(" canvas"))), 100, 100, 300, 200, 0, 1);
    int canvas = _fcreatecanvas(10, 10, 200, 100, window, 0);
    _fhidepointer(canvas);
    _factivategadget(canvas);
    int shown = _fmillisecs() + 1500;
    while (_fmillisecs() < shown) _fwaitevent(50);
    stepThenWait("/shown3", "/go3");
    printInt("activated_canvas_key=", nextKeyDownSource() == canvas);
    printInt("key_data=", _feventdata());
    while (_fwaitevent(100) != 0x103 && !timedOut()) {}
    printInt("char_from_canvas=", _feventsource() == canvas);
    printInt("char_data=", _feventdata());

    /* The window takes the focus back; a click on the canvas gives it the
     * focus again. */
    _factivategadget(window);
    stepThenWait("/shown4", "/go4");
    printInt("clicked_canvas_key=", nextKeyDownSource() == canvas);
    _fmovemouse(20, 10, canvas);
    stepThenWait("/shown5", "/go5");

    /* A full screen stretched over the display: a click a quarter of the
     * way in lands on the graphics' pixel a quarter of the way in. */
    _fmousehit(1);
    _fgraphics(320, 240, 0, 1);
    stepThenWait("/shown6", "/go6");
    while (!_fmousehit(1) && !timedOut()) _fwaitevent(50);
    printInt("full_click_x=", _fmousex(0));
    printInt("full_click_y=", _fmousey(0));
}
