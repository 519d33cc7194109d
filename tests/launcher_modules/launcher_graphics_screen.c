/* A windowed screen, then a canvas in a window, on the display, under the
 * driver the test names (useTestGfxDriver); the test looks at each step. Each step is announced by creating the file
 * <dir>/shownN and goes on once the test created <dir>/goN. */
#include "korvo_graphics.h"
#include "test_steps.h"

void __MAIN(void) {
    stepDir = argument(0);
    useTestGfxDriver();
    KRString* title = R(_fgetenv(T("KORVO_TEST_TITLE")));
    _fapptitle(title);
    _fgraphics(640, 480, 32, 2);
    int green = _fcreateimage(20, 20, 1, 2);
    _fsetbuffer(_fimagebuffer(green, 0));
    _fcolor(0, 255, 0);
    _frect(0, 0, 20, 20, 1);
    _fsetbuffer(_fbackbuffer());
    _fclscolor(0, 0, 255);
    _fcls();
    _fcolor(255, 0, 0);
    _frect(0, 0, 320, 480, 1);
    /* An image drawn last shows with the Flip as well. */
    _fdrawblock(green, 400, 200, 0);
    _fflip(0);
    step("/shown1", "/go1");

    /* Red 255 shows as 128 once the ramp is applied. */
    _fsetgamma(255, 255, 255, 128, 128, 128);
    _fupdategamma(0);
    _fflip(0);
    step("/shown2", "/go2");
    _fendgraphics();

    int window = _fcreatewindow(R(__krStrConcat(title, T(" canvas"))), 100, 100, 300, 200, 0, 1);
    int canvas = _fcreatecanvas(10, 10, 200, 100, window, 0);
    printInt("same_buffer=", _fcanvasbuffer(canvas) == _fcanvasbuffer(canvas));
    _fsetbuffer(_fcanvasbuffer(canvas));
    _fcolor(0, 255, 0);
    _frect(0, 0, 100, 100, 1);
    _fflipcanvas(canvas, 0);
    /* The window reaches the screen while events are taken. */
    int shown = _fmillisecs() + 1500;
    while (_fmillisecs() < shown) _fwaitevent(50);
    step("/shown3", "/go3");
    int deadline = _fmillisecs() + 60000;
    while (_fmillisecs() < deadline) {
        if (_fwaitevent(100) == 0x201 && _feventsource() == canvas) {
            printInt("click_x=", _feventx());
            printInt("click_y=", _feventy());
            break;
        }
    }
}
